// Native keyboard layer: records what would be typed, with the key and scan codes of a US PC
// keyboard, so tests and the host simulator see exactly the events the Windows layer would send.

#include <cerrno>
#include <limits>
#include <mutex>

#include "support/KeyboardInput.h"
#include "support/native/NativeKeyboard.h"

namespace zv::keyboard {
namespace {

// Threads: any; guarded by gMutex.
std::mutex gMutex;
std::vector<std::vector<KeyEvent>> gSent;
std::size_t gAccepted = std::numeric_limits<std::size_t>::max();

// The key of each printable ASCII character from ' ' (0x20) to '~' (0x7E) on a US layout.
constexpr std::uint8_t kPrintable[] = {
    kVkSpace, '1', 0xDE, '3',  '4',  '5',  '7',  0xDE,  // space ! " # $ % & '
    '9',      '0', '8',  0xBB, 0xBC, 0xBD, 0xBE, 0xBF,  // ( ) * + , - . /
    '0',      '1', '2',  '3',  '4',  '5',  '6',  '7',   // 0 to 7
    '8',      '9', 0xBA, 0xBA, 0xBC, 0xBB, 0xBE, 0xBF,  // 8 9 : ; < = > ?
    '2',      'A', 'B',  'C',  'D',  'E',  'F',  'G',   // @ A to G
    'H',      'I', 'J',  'K',  'L',  'M',  'N',  'O',   // H to O
    'P',      'Q', 'R',  'S',  'T',  'U',  'V',  'W',   // P to W
    'X',      'Y', 'Z',  0xDB, 0xDC, 0xDD, '6',  0xBD,  // X Y Z [ \ ] ^ _
    0xC0,     'A', 'B',  'C',  'D',  'E',  'F',  'G',   // ` a to g
    'H',      'I', 'J',  'K',  'L',  'M',  'N',  'O',   // h to o
    'P',      'Q', 'R',  'S',  'T',  'U',  'V',  'W',   // p to w
    'X',      'Y', 'Z',  0xDB, 0xDC, 0xDD, 0xC0,        // x y z { | } ~
};
static_assert(sizeof kPrintable == 0x7F - 0x20);

// Scan codes (set 1) of a US PC keyboard, by virtual key.
constexpr std::uint8_t kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A to M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N to Z
};
constexpr std::uint8_t kFunctionScanCodes[24] = {
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58,  // F1 to F12
    0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x76,  // F13 to F24
};

}  // namespace

int VirtualKeyForCharacter(char character) {
  const auto c = static_cast<unsigned char>(character);
  if (c < 0x20 || c > 0x7E) return kNoKey;
  return kPrintable[c - 0x20];
}

std::uint16_t ScanCodeForVirtualKey(std::uint8_t virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return kLetterScanCodes[virtualKey - 'A'];
  if (virtualKey >= '1' && virtualKey <= '9')
    return static_cast<std::uint16_t>(virtualKey - '1' + 2);
  if (virtualKey >= kVkF1 && virtualKey < kVkF1 + 24) return kFunctionScanCodes[virtualKey - kVkF1];
  switch (virtualKey) {
    case '0':
      return 0x0B;
    case kVkBackspace:
      return 0x0E;
    case kVkTab:
      return 0x0F;
    case kVkReturn:
      return 0x1C;
    case kVkShift:
      return 0x2A;
    case kVkControl:
      return 0x1D;
    case kVkAlt:
      return 0x38;
    case kVkEscape:
      return 0x01;
    case kVkSpace:
      return 0x39;
    case kVkPageUp:
      return 0x49;
    case kVkPageDown:
      return 0x51;
    case kVkEnd:
      return 0x4F;
    case kVkHome:
      return 0x47;
    case kVkLeft:
      return 0x4B;
    case kVkUp:
      return 0x48;
    case kVkRight:
      return 0x4D;
    case kVkDown:
      return 0x50;
    case kVkInsert:
      return 0x52;
    case kVkDelete:
      return 0x53;
    case 0xBA:
      return 0x27;  // ; :
    case 0xBB:
      return 0x0D;  // = +
    case 0xBC:
      return 0x33;  // , <
    case 0xBD:
      return 0x0C;  // - _
    case 0xBE:
      return 0x34;  // . >
    case 0xBF:
      return 0x35;  // / ?
    case 0xC0:
      return 0x29;  // ` ~
    case 0xDB:
      return 0x1A;  // [ {
    case 0xDC:
      return 0x2B;  // \ |
    case 0xDD:
      return 0x1B;  // ] }
    case 0xDE:
      return 0x28;  // ' "
    default:
      return 0;
  }
}

std::size_t SendKeyEvents(const std::vector<KeyEvent>& events) {
  std::lock_guard<std::mutex> lock(gMutex);
  const std::size_t taken = events.size() < gAccepted ? events.size() : gAccepted;
  gSent.emplace_back(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(taken));
  if (taken < events.size()) errno = EPERM;  // what LastErrorCode() then reports
  return taken;
}

namespace native {

std::vector<std::vector<KeyEvent>> TakeSentKeyEvents() {
  std::lock_guard<std::mutex> lock(gMutex);
  std::vector<std::vector<KeyEvent>> sent;
  sent.swap(gSent);
  return sent;
}

void LimitAcceptedKeyEvents(std::size_t count) {
  std::lock_guard<std::mutex> lock(gMutex);
  gAccepted = count;
}

void AcceptAllKeyEvents() {
  std::lock_guard<std::mutex> lock(gMutex);
  gAccepted = std::numeric_limits<std::size_t>::max();
}

}  // namespace native
}  // namespace zv::keyboard
