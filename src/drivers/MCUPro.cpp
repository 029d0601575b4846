/*
 * Turns the host's texts, time strings and meter levels into MIDI bytes for one unit of this
 * protocol, and describes its panel for BuildLayout. A text goes through Printable and then
 * Abbreviate into a cell of one strip. SetStripText only stores that cell under mCellsLock;
 * FlushStripTexts copies all sixteen out and sends them as two rows, so a stored label shows only
 * after a flush. ShowValue writes one cell straight to the LCD without storing it. The variant
 * bits fixed at construction choose the LCD device id, the cell width and how meters are encoded.
 * Meter and time-display writes first check CanSendFeedback.
 */
#include "drivers/MCUPro.h"

#include <initializer_list>
#include <iterator>
#include <utility>

#include "midi/CMIDIControl.h"
#include "midi/CMIDIDevice.h"
#include "midi/LayoutCells.h"
#include "support/Clock.h"
#include "support/Log.h"

namespace {

// --- Protocol --------------------------------------------------------------------------------

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;
constexpr std::uint8_t kMackieHeader[] = {0x00, 0x00, 0x66};
constexpr std::uint8_t kMainUnitId = 0x14;
constexpr std::uint8_t kExtenderId = 0x15;
constexpr std::uint8_t kWriteLcd = 0x12;
// Equal to kRowLength, so the lower row's first address follows the upper row's last (55), and a
// position is row * 56 + column.
constexpr std::uint8_t kLowerRow = 56;
// Single cells start every 7 characters, whatever the cell width.
constexpr std::size_t kCellPitch = 7;

// The time display's leftmost position is controller 0x4B, the rightmost 0x40.
constexpr std::uint8_t kTimeFirstController = 0x4B;
// Serves both as the dot bit OR'ed into a character's code and as the code of a full stop that
// stands alone.
constexpr std::uint8_t kDot = 0x40;

// V-Pot values arrive on controllers 16-23; their rings listen on 48-55.
constexpr std::uint32_t kFirstVPot = 16;
constexpr std::uint32_t kLastVPot = 23;
// Adding it maps the V-Pot controllers 16-23 onto the ring controllers 48-55.
constexpr std::uint32_t kRingOffset = 32;

// X-Touch meters: the smallest level whose threshold reaches the value (index 0 is "off").
constexpr float kMeterThresholds[] = {0.0f,    0.001f, 0.002f, 0.0039f, 0.0078f, 0.016f, 0.031f,
                                      0.0625f, 0.125f, 0.25f,  0.5f,    1.0f,    2.0f,   4.0f};
// The last index of kMeterThresholds, which has 14 entries.
constexpr std::uint8_t kMeterTop = 13;
// Other units light one LED per strip, on notes 0x68 up, above this level.
constexpr std::uint8_t kMeterFirstNote = 0x68;
// Compared with the raw level of the non-kXTouch units; kSilentLevel lies below it and is not
// above zero either, so it turns off both kinds of meter.
constexpr float kMeterLitAbove = -50.0f;
constexpr int kMeterStrips = 8;
constexpr float kSilentLevel = -80.0f;

// --- Reference layout ---------------------------------------------------------------------------

using namespace layout;  // the layout below reads as the panel it describes

// A row of labelled keys on consecutive notes from `firstNote`, one column per label.
ControlGroup Keys(const char* title, std::vector<std::string> labels, int firstNote) {
  // The labels' count sets the last note, e.g. six labels from note 40 give notes 40 to 45.
  const int last = firstNote + static_cast<int>(labels.size()) - 1;
  return Group(title, kSharedKeys, std::move(labels), {Row("", {N(firstNote, last)})});
}

// --- Text ---------------------------------------------------------------------------------------

bool IsOneOf(char c, const char* set) {
  // The set is a NUL-terminated string, so the terminating zero itself never matches.
  for (; *set; ++set) {
    if (*set == c) return true;
  }
  return false;
}

// Deletes characters matching `remove`, from the end towards the second character, until the
// text is `width` long.
template <class Predicate>
void DropFromTheEnd(std::string& text, std::size_t width, Predicate remove) {
  // The loop only runs while the text is longer than `width`, and both callers check that first,
  // so `text.size() - 1` never wraps. It stops at index 1, so the first character is never tested.
  // Erasing at i moves only characters the leftward scan has already passed, so none is skipped.
  for (std::size_t i = text.size() - 1; i >= 1 && text.size() > width; --i) {
    if (remove(text[i])) text.erase(i, 1);
  }
}

// The code of one character on the 7-segment display.
std::uint8_t SegmentCode(char c) {
  // Digits keep their ASCII codes; letters count from 1, e.g. 'A' (0x41) gives 0x01 and 'Z' gives
  // 0x1A.
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c);
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 0x40);
  switch (c) {
    case '"':
      return 0x22;
    case '/':
      return 0x2F;
    case '[':
      return 0x1B;
    case '\\':
      return 0x1C;
    case ']':
      return 0x1D;
    case '^':
      return 0x1E;
    case '_':
      return 0x1F;
    case '.':
      return kDot;
    default:
      // Any other character, lower-case letters included, becomes 0x00, a blank position.
      return 0x00;
  }
}

}  // namespace

// mCells starts as sixteen empty strings, so a FlushStripTexts before any SetStripText sends two
// blank rows.
MCUPro::MCUPro(CMIDIDevice* device, unsigned variant)
    : CMIDIDeviceHandler(device),
      mExtender((variant & kExtender) != 0),
      mXTouch((variant & kXTouch) != 0),
      mCells(kStrips) {}

void MCUPro::Initialize() {}

// Incoming SysEx is ignored.
void MCUPro::OnSysEx(const std::uint8_t* data, std::uint16_t length) { (void)data, (void)length; }

std::uint32_t MCUPro::GetSysExBufferSize() { return 512; }

// Rewrites records in place. A control change on 16-23 moves to the ring controller and gets a
// ring position, e.g. controller 16 value 64 becomes controller 48 value 6. Other kinds and
// controllers pass through unchanged.
void MCUPro::PrepareFeedback(std::vector<FeedbackRecord>& records) {
  for (FeedbackRecord& record : records) {
    if (record.kind != FeedbackRecord::kControlChange) continue;
    if (record.number < kFirstVPot || record.number > kLastVPot) continue;
    record.number += kRingOffset;
    // Only the low byte is kept; RingPosition then clamps it to 127.
    record.value = RingPosition(record.value & 0xFF);
  }
}

// --- Text helpers -------------------------------------------------------------------------------

std::string MCUPro::Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte <= 0x7E) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    out += '?';
    ++i;
    // A character of UTF-8 text is one lead byte and its continuation bytes: one "?" for all.
    std::size_t continuations = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // Bytes above 0xF7 take no continuations; so do stray continuation bytes (0x80-0xBF), since
    // they are below 0xC0. Each of them becomes its own "?".
    if (byte > 0xF7) continuations = 0;
    // Stops at the first byte that is not a continuation, so a cut-short sequence does not swallow
    // the next character.
    while (continuations > 0 && i < text.size() &&
           (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
      ++i;
      --continuations;
    }
  }
  return out;
}

std::string MCUPro::Abbreviate(const std::string& text, std::size_t width) {
  // The width is counted after Printable, so each non-ASCII character costs one column.
  std::string out = Printable(text);
  if (out.size() > width) {
    // Traced for "Master Volume" at width 6: scanning from the end removes e, u, o, the blank, e
    // and a, leaving "MstrVlm" (7).
    DropFromTheEnd(out, width, [](char c) { return IsOneOf(c, "?EeUuIiOoAa "); });
  }
  if (out.size() > width) {
    // The second pass then removes the trailing "m", giving "MstrVl".
    DropFromTheEnd(out, width, [](char c) { return !IsOneOf(c, "0123456789.-"); });
  }
  // Pads short texts, and also cuts texts that both passes left too long, e.g. a run of digits.
  out.resize(width, ' ');
  return out;
}

std::vector<std::uint8_t> MCUPro::TimeDisplayCodes(const char* characters) {
  std::vector<std::uint8_t> codes;
  codes.reserve(kTimeDigits);
  // A null pointer gives twelve zero codes.
  for (const char* c = characters; c && *c; ++c) {
    // A full stop after a character lights that character's dot instead of a position of its
    // own; also right after the last position, which would otherwise lose it.
    if (*c == '.' && !codes.empty() && codes.back() != kDot) {
      codes.back() |= kDot;
      continue;
    }
    // Checked after the dot merge, so a full stop right after the twelfth position still lights
    // its dot, while any other character past it is dropped.
    if (codes.size() == kTimeDigits) break;
    codes.push_back(SegmentCode(*c));
  }
  codes.resize(kTimeDigits, 0x00);
  return codes;
}

std::uint8_t MCUPro::MeterLevel(float level) {
  // Not a number shows nothing rather than a full meter.
  if (!(level > 0.0f)) return 0;
  // The first threshold not below the level wins, e.g. 0.003 gives 4 (0.0039), 0.5 gives 10, and
  // anything above 4.0 falls through to 13.
  for (std::uint8_t j = 1; j <= kMeterTop; ++j) {
    if (kMeterThresholds[j] >= level) return j;
  }
  return kMeterTop;
}

std::uint8_t MCUPro::RingPosition(std::uint32_t value) {
  const std::uint32_t clamped = value > 127 ? 127 : value;
  // Scales 0-127 onto 1-12 and truncates: 0 gives 1, 127 gives 12, 64 gives 6.54, so 6.
  return static_cast<std::uint8_t>(static_cast<double>(clamped) / 127.0 * 11.0 + 1.0);
}

// --- Displays -----------------------------------------------------------------------------------

void MCUPro::SendLcd(std::uint8_t position, const std::string& text) {
  std::vector<std::uint8_t> message;
  // Eight fixed bytes: the SysEx start, three header bytes, the device id, the command, the
  // position and the SysEx end.
  message.reserve(8 + text.size());
  message.push_back(kSysExStart);
  message.insert(message.end(), std::begin(kMackieHeader), std::end(kMackieHeader));
  message.push_back(mExtender ? kExtenderId : kMainUnitId);
  message.push_back(kWriteLcd);
  message.push_back(position);
  message.insert(message.end(), text.begin(), text.end());
  message.push_back(kSysExEnd);
  // The 16-bit length holds because the callers pass at most 56 characters.
  SendBytes(message.data(), static_cast<std::uint16_t>(message.size()));
}

void MCUPro::SendRow(bool lower, const std::string& text) {
  // Cuts longer texts and pads shorter ones, so every row write covers exactly 56 characters.
  std::string row = text.substr(0, kRowLength);
  row.resize(kRowLength, ' ');
  SendLcd(lower ? kLowerRow : 0, row);
}

std::string MCUPro::RowOfCells(const std::vector<std::string>& cells, std::size_t first) const {
  std::string row;
  // Eight cells of 6 characters plus a blank, or 7 characters with no gap, both make 56; cell k
  // then starts at k * 7, the same place ShowValue writes to.
  for (std::size_t i = first; i < first + kStrips / 2; ++i) {
    // The stored cells are already abbreviated to this width, so this call leaves printable text
    // of that length unchanged.
    row += Abbreviate(cells[i], CellWidth());
    if (!mXTouch) row += ' ';
  }
  return row;
}

void MCUPro::PauseBetweenRows() {
  zv::Clock& clock = zv::GetClock();
  // Sleeps until kRowPause (50 ms) after now on the steady clock.
  clock.SleepUntil(clock.SteadyNanoseconds() + kRowPause);
}

void MCUPro::ShowMessage(const std::string& text) {
  const std::string printable = Printable(text);
  SendRow(false, printable);
  // A text of at most 56 characters leaves the lower row as it was; beyond 112 characters, SendRow
  // cuts the rest.
  if (printable.size() <= kRowLength) return;
  PauseBetweenRows();
  SendRow(true, printable.substr(kRowLength));
}

void MCUPro::SetStripText(std::uint8_t strip, const std::string& text) {
  if (strip >= kStrips) {
    zv::Log("MCUPro::SetStripText() no strip %d", strip);
    return;
  }
  // Abbreviated before the lock is taken, so the lock only covers the assignment.
  std::string cell = Abbreviate(text, CellWidth());
  std::lock_guard<std::mutex> lock(mCellsLock);
  mCells[strip] = std::move(cell);
}

void MCUPro::FlushStripTexts() {
  std::vector<std::string> cells;
  {
    std::lock_guard<std::mutex> lock(mCellsLock);
    // A copy is taken, so the lock is released before the sends and the pause; SetStripText on
    // another thread can go on in the meantime.
    cells = mCells;
  }
  // RowOfCells reads indices 0 to 15, so a copy of any other size sends nothing.
  if (cells.size() != kStrips) return;
  SendRow(false, RowOfCells(cells, 0));
  PauseBetweenRows();
  SendRow(true, RowOfCells(cells, kStrips / 2));
}

void MCUPro::ShowValue(std::uint8_t strip, const std::string& text) {
  // Beyond the 16 cells the position would leave the display (and the 7-bit data range).
  if (strip >= kStrips) {
    zv::Log("MCUPro::ShowValue() no strip %d", strip);
    return;
  }
  // Strip 8 writes at 56, the start of the lower row, and strip 15 at 105. The value is not stored
  // in mCells, so the next FlushStripTexts writes over it.
  SendLcd(static_cast<std::uint8_t>(strip * kCellPitch), Abbreviate(text, CellWidth()));
}

void MCUPro::SetTimeDisplay(const char* characters) {
  if (!mDevice->CanSendFeedback()) return;
  const std::vector<std::uint8_t> codes = TimeDisplayCodes(characters);
  std::uint8_t message[3 * kTimeDigits];
  for (std::size_t i = 0; i < kTimeDigits; ++i) {
    // 0xB0 is a control change on channel 0. Position 0 (leftmost) goes to controller 0x4B and
    // position 11 to 0x40.
    message[3 * i] = 0xB0;
    message[3 * i + 1] = static_cast<std::uint8_t>(kTimeFirstController - i);
    message[3 * i + 2] = codes[i];
  }
  // Twelve three-byte messages, 36 bytes in one send.
  SendBytes(message, sizeof message);
}

void MCUPro::SetMeterLevels(const float* levels, int count) {
  if (!levels || count <= 0) return;
  if (!mDevice->CanSendFeedback()) return;
  // Levels beyond the eighth are ignored.
  const int strips = count < kMeterStrips ? count : kMeterStrips;
  std::vector<FeedbackRecord> records;
  records.reserve(static_cast<std::size_t>(strips));
  for (int i = 0; i < strips; ++i) {
    FeedbackRecord record;
    record.channel = 0;
    if (mXTouch) {
      record.kind = FeedbackRecord::kChannelPressure;
      // The strip goes in the high nibble and the level in the low one, e.g. strip 2 at level 4
      // gives 36.
      record.value = static_cast<std::uint32_t>(i * 16 + MeterLevel(levels[i]));
    } else {
      record.kind = FeedbackRecord::kNoteOn;
      record.number = static_cast<std::uint32_t>(kMeterFirstNote + i);
      // One LED per strip, either fully on or off.
      record.value = levels[i] > kMeterLitAbove ? 127 : 0;
    }
    records.push_back(record);
  }
  // Meters take the device's feedback path rather than SendBytes.
  mDevice->SendFeedback(std::move(records));
}

void MCUPro::ResetDisplays() {
  // Twelve '0' characters, each code 0x30.
  SetTimeDisplay("000000000000");
  float silent[kMeterStrips];
  // -80 gives meter level 0 and note value 0.
  for (float& level : silent) level = kSilentLevel;
  SetMeterLevels(silent, kMeterStrips);
  // The empty strings are padded to 56 blanks, clearing both rows.
  SendRow(false, std::string());
  SendRow(true, std::string());
}

// --- Reference layout ---------------------------------------------------------------------------

// The cells carry what the Mackie Control protocol says each key, encoder and fader sends, all on
// channel 0.
void MCUPro::BuildLayout(std::vector<ControlGroup>* layout) {
  // A null pointer does nothing; otherwise the whole vector is replaced.
  if (!layout) return;
  *layout = {
      Group("Encoders and Faders", kOwnFunctions, Numbered(1, 8, {"JOG/MASTER"}),
            {Row("Encoder", {CC(16, 23), CC(60)}), Row("Fader", {PB(0, 7), PB(8)})}),
      Group("Channelstrip Buttons", kSharedKeys, Numbered(1, 8),
            {Row("REC", {N(0, 7)}), Row("SOLO", {N(8, 15)}), Row("MUTE", {N(16, 23)}),
             Row("SELECT", {N(24, 31)}), Row("Encoder Press", {N(32, 39)})}),
      Keys("VPOT ASSIGN", {"TRACK", "SEND", "PAN", "PLUG-IN", "EQ", "INSTRUMENT"}, 40),
      Keys("FADER BANKS", {"< BANK", "BANK >", "< CHANNEL", "CHANNEL >", "FLIP", "GLOBAL VIEW"},
           46),
      Keys("DISPLAY", {"NAME|VALUE", "SMPTE|BEATS"}, 52),
      Keys("FUNCTION SELECT", {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"}, 54),
      Keys("GLOBAL VIEW",
           {"MIDI TRACKS", "INPUTS", "AUDIO TRACKS", "AUDIO INSTRUMENT", "AUX", "BUSSES", "OUTPUTS",
            "USER"},
           62),
      Keys("MODIFIERS", {"SHIFT", "OPTION", "CONTROL", "ALT"}, 70),
      Keys("", {"SAVE", "UNDO", "CANCEL", "ENTER"}, 80),
      Keys("AUTOMATION", {"READ/OFF", "WRITE", "TRIM", "TOUCH", "LATCH", "GROUP"}, 74),
      Keys("TRANSPORT",
           {"MARKER", "NUDGE", "CYCLE", "DROP", "REPLACE", "CLICK", "SOLO", "REWIND", "FAST FWD",
            "STOP", "PLAY", "RECORD"},
           84),
      Keys("", {"UP", "DOWN", "LEFT", "RIGHT", "ZOOM", "SCRUB"}, 96),
  };
}
