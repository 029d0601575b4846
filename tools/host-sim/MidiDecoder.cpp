/*
 * Turns raw MIDI sent by the plug-in into transcript text. Split cuts a buffer into messages,
 * following running status and letting real-time bytes stand alone. Describe names one message,
 * reading the matching system-exclusive form as a text-row write. DescribeBuffer first tries to
 * read the whole buffer as a twelve-digit time display and otherwise describes each message.
 * SevenSegment maps one digit code to a character for that display.
 */
#include "MidiDecoder.h"

#include <array>

#include "Format.h"

namespace hostsim {
namespace {

// Data bytes that follow a channel status.
int DataLength(std::uint8_t status) {
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 1;
    default:
      return 2;
  }
}

// Data bytes that follow a system common status (F1-F6); 0 for the others.
int SystemLength(std::uint8_t status) {
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 1;
    case 0xF2:
      return 2;
    default:
      return 0;
  }
}

std::string Channel(std::uint8_t status) { return "ch" + std::to_string(status & 0x0F); }

}  // namespace

std::vector<MidiBytes> MidiDecoder::Split(const MidiBytes& buffer) {
  std::vector<MidiBytes> messages;
  std::uint8_t running = 0;
  std::size_t i = 0;
  while (i < buffer.size()) {
    const std::uint8_t byte = buffer[i];
    // Real-time bytes do not cancel running status, unlike the system messages below.
    if (byte >= 0xF8) {  // real-time: a message of its own anywhere
      messages.push_back({byte});
      ++i;
      continue;
    }
    if (byte == 0xF0) {
      MidiBytes sysex{byte};
      ++i;
      // A sysex stops at F7 or at any other status byte. In the second case it is kept without F7,
      // and that status byte starts the next message.
      while (i < buffer.size() && buffer[i] != 0xF7 && !(buffer[i] & 0x80))
        sysex.push_back(buffer[i++]);
      if (i < buffer.size() && buffer[i] == 0xF7) sysex.push_back(buffer[i++]);
      messages.push_back(sysex);
      running = 0;
      continue;
    }
    if (byte >= 0xF1) {
      MidiBytes message{byte};
      ++i;
      for (int k = 0; k < SystemLength(byte) && i < buffer.size() && !(buffer[i] & 0x80); ++k) {
        message.push_back(buffer[i++]);
      }
      messages.push_back(message);
      running = 0;
      continue;
    }
    // A data byte reuses the last channel status. For example, 90 3C 7F 3E 7F splits into two
    // note-on messages.
    std::uint8_t status = running;
    if (byte & 0x80) {
      status = byte;
      ++i;
    }
    if (!status) {  // a data byte without a status: keep it visible
      messages.push_back({byte});
      ++i;
      continue;
    }
    running = status;
    MidiBytes message{status};
    // A message cut short by the end of the buffer or by a status byte is kept with the bytes it
    // has.
    for (int k = 0; k < DataLength(status) && i < buffer.size() && !(buffer[i] & 0x80); ++k) {
      message.push_back(buffer[i++]);
    }
    messages.push_back(message);
  }
  return messages;
}

std::optional<MidiDecoder::LcdWrite> MidiDecoder::ParseLcd(const MidiBytes& m) {
  // Only messages at least eight bytes long with this fixed header and a closing F7 count as a
  // text write.
  if (m.size() < 8 || m[0] != 0xF0 || m[1] != 0x00 || m[2] != 0x00 || m[3] != 0x66 ||
      (m[4] != 0x14 && m[4] != 0x15) || m[5] != 0x12 || m.back() != 0xF7) {
    return std::nullopt;
  }
  LcdWrite write;
  write.extender = m[4] == 0x15;
  write.offset = m[6];
  // The text is everything between the offset byte and F7.
  write.text.assign(m.begin() + 7, m.end() - 1);
  return write;
}

std::string MidiDecoder::SevenSegment(std::uint8_t code) {
  // 0x40 alone is a bare dot. Otherwise bit 0x40 adds a dot after the character from the low six
  // bits. For example, 0x41 gives "A.".
  if (code == 0x40) return ".";
  const std::uint8_t base = code & 0x3F;
  const bool dot = (code & 0x40) != 0;
  char c = '?';
  if (base >= 0x30 && base <= 0x39) {
    c = static_cast<char>(base);
  } else if (base >= 0x01 && base <= 0x1A) {
    c = static_cast<char>('A' + base - 1);
  } else if (base >= 0x1B && base <= 0x1F) {
    c = "[\\]^_"[base - 0x1B];
  } else if (base == 0x22 || base == 0x2F) {
    c = static_cast<char>(base);
  } else if (base == 0x00 || base == 0x20) {
    c = ' ';
  }
  return std::string(1, c) + (dot ? "." : "");
}

std::optional<std::string> MidiDecoder::ParseTimeDisplay(const std::vector<MidiBytes>& messages) {
  // Exactly twelve messages are needed, each a channel-0 CC on controllers 0x40 to 0x4B.
  // Controller 0x4B fills the first position. A repeated controller leaves a position at -1, and
  // then the buffer is not read as a time display.
  if (messages.size() != 12) return std::nullopt;
  std::array<int, 12> codes;
  codes.fill(-1);
  for (const MidiBytes& m : messages) {
    if (m.size() != 3 || m[0] != 0xB0 || m[1] < 0x40 || m[1] > 0x4B) return std::nullopt;
    codes[0x4B - m[1]] = m[2];
  }
  std::string text;
  for (const int code : codes) {
    if (code < 0) return std::nullopt;
    text += SevenSegment(static_cast<std::uint8_t>(code));
  }
  return text;
}

std::string MidiDecoder::Describe(const MidiBytes& m) {
  if (m.empty()) return "(nothing)";
  const std::uint8_t status = m[0];
  if (status == 0xF0) {
    if (const auto lcd = ParseLcd(m)) {
      // Offsets from 56 on belong to the lower row. For example, offset 60 is shown as "lower row
      // @4".
      const bool lower = lcd->offset >= 56;
      return std::string("LCD") + (lcd->extender ? " (extender)" : "") +
             (lower ? " lower" : " upper") + " row @" +
             std::to_string(lower ? lcd->offset - 56 : lcd->offset) + ": " + Quote(lcd->text);
    }
    return "sysex " + HexBytes(m);
  }
  // Only channel messages with exactly their data length are named. System messages, stray data
  // bytes and cut-short messages are shown as hex.
  const bool complete = status < 0xF0 && static_cast<int>(m.size()) == 1 + DataLength(status);
  if (!complete) return "bytes " + HexBytes(m);
  const int d1 = m[1];
  const int d2 = m.size() > 2 ? m[2] : 0;
  switch (status & 0xF0) {
    case 0x80:
      return "note off " + Channel(status) + " #" + std::to_string(d1) + " vel " +
             std::to_string(d2);
    case 0x90:
      return "note on " + Channel(status) + " #" + std::to_string(d1) + " vel " +
             std::to_string(d2) + (d2 == 0 ? " (off)" : "");
    case 0xA0:
      return "poly pressure " + Channel(status) + " #" + std::to_string(d1) + " = " +
             std::to_string(d2);
    case 0xB0:
      return "CC " + Channel(status) + " #" + std::to_string(d1) + " = " + std::to_string(d2);
    case 0xC0:
      return "program " + Channel(status) + " " + std::to_string(d1);
    case 0xD0:
      return "channel pressure " + Channel(status) + " " + std::to_string(d1);
    default:
      // Only E0 reaches the default case. The value is rebuilt as MSB times 128 plus LSB, so 00 40
      // gives 8192.
      return "pitch bend " + Channel(status) + " " + std::to_string(d2 * 128 + d1);
  }
}

std::vector<std::string> MidiDecoder::DescribeBuffer(const MidiBytes& buffer) {
  const std::vector<MidiBytes> messages = Split(buffer);
  // A buffer that forms a time display becomes one line in place of twelve CC lines.
  if (const auto time = ParseTimeDisplay(messages)) return {"time display " + Quote(*time)};
  std::vector<std::string> lines;
  for (const MidiBytes& message : messages) lines.push_back(Describe(message));
  return lines;
}

}  // namespace hostsim
