#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hostsim {

using MidiBytes = std::vector<std::uint8_t>;

// Turns MIDI bytes into words for transcripts and expectations: note on/off, control changes,
// 14-bit pitch bend, system-exclusive in hex, and the two Mackie Control displays (the LCD rows
// and the 7-segment time display). Channels are numbered from 0, as in mapping files.
class MidiDecoder {
 public:
  struct LcdWrite {
    bool extender = false;  // device id 0x15 instead of 0x14
    int offset = 0;         // 0-55 upper row, 56-111 lower row
    std::string text;
  };

  // Splits a buffer as one send call wrote it into messages (running status, system-exclusive,
  // real-time bytes in between).
  static std::vector<MidiBytes> Split(const MidiBytes& buffer);
  // One message in words.
  static std::string Describe(const MidiBytes& message);
  // A whole buffer: one line for a complete time-display update, otherwise one per message.
  static std::vector<std::string> DescribeBuffer(const MidiBytes& buffer);

  static std::optional<LcdWrite> ParseLcd(const MidiBytes& message);
  // The 12 characters of a time-display update (12 control changes 0x4B down to 0x40).
  static std::optional<std::string> ParseTimeDisplay(const std::vector<MidiBytes>& messages);
  // A 7-segment code as text: a character, followed by "." when its dot is lit.
  static std::string SevenSegment(std::uint8_t code);
};

}  // namespace hostsim
