/*
 * Files the bindings of one controller's lists, each kept sorted by control number and then kind,
 * so that lookups can use binary search. FileInto replaces any binding of the same control, and
 * EnsureBinding adds a placeholder wherever a list lacks one, so the other layers and key list
 * still bind the same control. Each change ends in Changed, which bumps the generation. IndexOf
 * compares that generation and rebuilds every BindingIndex lazily the next time feedback asks.
 */
#include "mapping/BindingTable.h"

#include <algorithm>
#include <utility>

#include "mapping/CMIDIActionFactory.h"

namespace {

bool ListLess(const CMIDIActionPtr& a, const CMIDIActionPtr& b) { return KeyLess(*a, *b); }

// The position of the first entry with the key (number, kind), or where it would go.
template <class List>
auto LowerBound(List& list, std::uint8_t number, char kind) {
  // Needs the list sorted by number, then kind. With keys (5,'C'), (5,'K'), (7,'C'), searching
  // (5,'K') gives position 1 and (6,'C') gives position 2.
  return std::lower_bound(list.begin(), list.end(), std::make_pair(number, kind),
                          [](const CMIDIActionPtr& a, const std::pair<std::uint8_t, char>& key) {
                            return a->number != key.first ? a->number < key.first
                                                          : a->kind < key.second;
                          });
}

// Removes every binding with that key, not only the first, so duplicates left by a file read also
// go.
void RemoveKey(BindingList& list, std::uint8_t number, char kind) {
  list.erase(std::remove_if(
                 list.begin(), list.end(),
                 [&](const CMIDIActionPtr& a) { return a->number == number && a->kind == kind; }),
             list.end());
}

void InsertSorted(BindingList& list, const CMIDIActionPtr& action) {
  list.insert(LowerBound(list, action->number, action->kind), action);
}

}  // namespace

// Only adds layers and never removes any. Changed is called even when nothing was added.
void BindingTable::EnsureLayers(std::size_t count) {
  while (layers.size() < count) layers.emplace_back();
  Changed();
}

void BindingTable::Clear() {
  keyFunctions.clear();
  mixerKeyFunctions.clear();
  for (auto& layer : layers) layer.clear();
  Changed();
}

void BindingTable::Sort() {
  std::stable_sort(keyFunctions.begin(), keyFunctions.end(), ListLess);
  std::stable_sort(mixerKeyFunctions.begin(), mixerKeyFunctions.end(), ListLess);
  for (auto& layer : layers) std::stable_sort(layer.begin(), layer.end(), ListLess);
  Changed();
}

// Removing first and then inserting leaves exactly one binding for the key, the new one, with the
// list still sorted.
void BindingTable::FileInto(BindingList& list, const CMIDIActionPtr& action) {
  RemoveKey(list, action->number, action->kind);
  InsertSorted(list, action);
  Changed();
}

// When the control is already bound, the list is untouched and Changed is not called, so the index
// stays valid.
void BindingTable::EnsureBinding(BindingList& list, const CMIDIAction& action) {
  const auto at = LowerBound(list, action.number, action.kind);
  if (at != list.end() && (*at)->number == action.number && (*at)->kind == action.kind) return;
  list.insert(at, CreatePlaceholderAction(mOwner, action.number, action.kind));
  Changed();
}

// The action goes into the key list in use, and a placeholder goes into the other one, so that
// control is bound in both key lists.
void BindingTable::AddKeyBinding(const CMIDIActionPtr& action, bool mixerInUse) {
  FileInto(KeyList(mixerInUse), action);
  EnsureBinding(KeyList(!mixerInUse), *action);
}

// The layer must be below layers.size(). Filing on layer 2 of 4 puts the action on 2 and
// placeholders on 0, 1 and 3 where they lack that control.
void BindingTable::AddControlBinding(const CMIDIActionPtr& action, std::uint8_t layer,
                                     std::uint8_t layerCount) {
  FileInto(layers[layer], action);
  for (std::uint8_t i = 0; i < layerCount; ++i) {
    if (i != layer) EnsureBinding(layers[i], *action);
  }
}

void BindingTable::CopyBinding(const CMIDIActionPtr& action, BindingList& list, bool overwrite) {
  // Without overwrite, a real binding already in the list wins, while a placeholder (IsNoAction)
  // is replaced.
  if (!overwrite) {
    const auto at = LowerBound(list, action->number, action->kind);
    if (at != list.end() && (*at)->number == action->number && (*at)->kind == action->kind &&
        !(*at)->IsNoAction()) {
      return;
    }
  }
  FileInto(list, action);
}

// Lists hold shared pointers, so after either branch both lists share the same action objects.
void BindingTable::CopyBindings(const BindingList& source, BindingList& list, bool overwrite) {
  if (overwrite) {
    list.clear();
    for (const auto& action : source) InsertSorted(list, action);
    Changed();
    return;
  }
  // Each copy goes through FileInto, which calls Changed on its own.
  for (const auto& action : source) CopyBinding(action, list, false);
}

const CMIDIActionPtr* BindingTable::FindShared(const BindingList& list, std::uint8_t channel,
                                               std::uint8_t number, char kind) {
  // Pitch-bend bindings are filed under their channel: FindShared(list, 3, 0, 'P') searches for
  // (3, 'P').
  const std::uint8_t key = kind == 'P' ? channel : number;
  const auto at = LowerBound(list, key, kind);
  if (at == list.end() || (*at)->number != key || (*at)->kind != kind) return nullptr;
  return &*at;
}

CMIDIAction* BindingTable::FindAction(const BindingList& list, std::uint8_t channel,
                                      std::uint8_t number, char kind) {
  const CMIDIActionPtr* found = FindShared(list, channel, number, kind);
  return found ? found->get() : nullptr;
}

// A changed generation rebuilds the indexes of all lists, not just the one asked for.
// mIndexedGeneration starts at all ones while the generation starts at 0, so the first call always
// builds. The acquire load pairs with Changed's release.
const BindingIndex* BindingTable::IndexOf(const BindingList& list) {
  const std::uint64_t generation = mGeneration.load(std::memory_order_acquire);
  if (generation != mIndexedGeneration) {
    mLayerIndex.resize(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) mLayerIndex[i].Build(layers[i]);
    mKeyIndex.Build(keyFunctions);
    mMixerKeyIndex.Build(mixerKeyFunctions);
    mIndexedGeneration = generation;
  }
  // Lists are matched by address, so a copy of a list, or a list of another table, gets null.
  if (&list == &keyFunctions) return &mKeyIndex;
  if (&list == &mixerKeyFunctions) return &mMixerKeyIndex;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (&list == &layers[i]) return &mLayerIndex[i];
  }
  return nullptr;
}
