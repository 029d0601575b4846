#include "setup_ui/KeyboardShortcutDialogModel.h"

namespace zv::setup {
namespace {

using Key = KeyboardShortcutDialogModel::Key;

// Letters are written in upper case: the lower-case letters are the special keys' codes.
std::vector<Key> Characters() {
  std::vector<Key> keys;
  for (char c = 'A'; c <= 'Z'; ++c) keys.push_back({std::string(1, c), std::string(1, c)});
  return keys;
}

std::vector<Key> Numbers() {
  std::vector<Key> keys;
  for (const char c : std::string("1234567890")) {
    keys.push_back({std::string(1, c), std::string(1, c)});
  }
  return keys;
}

std::vector<Key> Signs() {
  std::vector<Key> keys;
  for (const char c : std::string("=-/\\;:.,[]'")) {
    keys.push_back({std::string(1, c), std::string(1, c)});
  }
  return keys;
}

// The shortcut bindings know F1 to F24; the dialog offers 22 of them.
constexpr int kOfferedFunctionKeys = 22;

std::vector<Key> FunctionKeys() {
  std::vector<Key> keys;
  for (int n = 1; n <= kOfferedFunctionKeys; ++n) {
    keys.push_back({"F" + std::to_string(n), "f" + std::to_string(n)});
  }
  return keys;
}

std::vector<Key> SpecialKeys() {
  return {{"Cursor Left", "l"}, {"Cursor Right", "r"},  {"Cursor Up", "u"},
          {"Cursor Down", "d"}, {"Backspace", "b"},     {"Forward Delete Key", "x"},
          {"Tab Key", "t"},     {"Return Key", "n"},    {"Escape Key", "e"},
          {"Page Up Key", "w"}, {"Page Down Key", "s"}, {"Home Key", "h"},
          {"End Key", "z"},     {"Space Bar", "a"}};
}

const std::vector<std::vector<Key>>& Groups() {
  static const std::vector<std::vector<Key>> groups = {Characters(), Numbers(), Signs(),
                                                       FunctionKeys(), SpecialKeys()};
  return groups;
}

// The text cut to at most `limit` bytes, never inside a UTF-8 sequence.
std::string CutUtf8(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  // Step back over continuation bytes to the start of the sequence that does not fit.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

LastUsedShortcut& LastShortcut() {
  static LastUsedShortcut last;
  return last;
}

const std::vector<std::string>& KeyboardShortcutDialogModel::GroupNames() {
  static const std::vector<std::string> names = {"Characters", "Numbers", "Signs", "Function",
                                                 "Special"};
  return names;
}

const std::vector<Key>& KeyboardShortcutDialogModel::KeysOf(int group) {
  static const std::vector<Key> none;
  const auto& groups = Groups();
  if (group < 0 || group >= static_cast<int>(groups.size())) return none;
  return groups[group];
}

std::string KeyboardShortcutDialogModel::KeyCode(int group, int key) {
  const std::vector<Key>& keys = KeysOf(group);
  if (key < 0 || key >= static_cast<int>(keys.size())) return std::string();
  return keys[key].code;
}

void KeyboardShortcutDialogModel::SelectGroup(int group) {
  if (KeysOf(group).empty()) return;
  mGroup = group;
  mKey = 0;
}

void KeyboardShortcutDialogModel::SelectKey(int key) {
  if (key < 0 || key >= static_cast<int>(KeysOf(mGroup).size())) return;
  mKey = key;
}

void KeyboardShortcutDialogModel::Ok() const {
  LastUsedShortcut& last = LastShortcut();
  last.ctrl = ctrl;
  last.shift = shift;
  last.alt = alt;
  last.group = mGroup;
  last.key = mKey;
  last.title = CutUtf8(title, kMaxTitleBytes);
}

}  // namespace zv::setup
