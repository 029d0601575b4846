// MIDI bytes in words, as transcripts show what the plug-in sent to a controller.

#include <gtest/gtest.h>

#include "MidiDecoder.h"

namespace hostsim {
namespace {

// A note on with velocity 0 reads as an off, and pitch bend joins its data bytes low seven bits
// first: 0x3A × 128 + 0x10 = 7424 + 16 = 7440. A control change that lacks its value falls back to
// the raw "bytes" form.
TEST(HostSimMidiDecoderTest, ShortMessagesInWords) {
  struct Case {
    MidiBytes bytes;
    const char* words;
  };
  const Case cases[] = {
      {{0x90, 0x3C, 0x7F}, "note on ch0 #60 vel 127"},
      {{0x95, 0x3C, 0x00}, "note on ch5 #60 vel 0 (off)"},
      {{0x8F, 0x01, 0x40}, "note off ch15 #1 vel 64"},
      {{0xB0, 0x07, 0x64}, "CC ch0 #7 = 100"},
      {{0xE2, 0x00, 0x40}, "pitch bend ch2 8192"},
      {{0xE0, 0x7F, 0x7F}, "pitch bend ch0 16383"},
      {{0xE0, 0x10, 0x3A}, "pitch bend ch0 7440"},
      {{0xD3, 0x2C}, "channel pressure ch3 44"},
      {{0xC1, 0x05}, "program ch1 5"},
      {{0xB0, 0x07}, "bytes B0 07"},
      {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, "sysex F0 7E 7F 06 01 F7"},
  };
  for (const Case& c : cases) EXPECT_EQ(MidiDecoder::Describe(c.bytes), c.words);
}

TEST(HostSimMidiDecoderTest, BuffersSplitWithRunningStatusAndRealTimeBytes) {
  // The pairs 0x11 0x02 and 0x12 0x03 have no status byte and reuse 0xB0, even across the lone
  // 0xF8 between them, so the split gives each its own 0xB0.
  const MidiBytes buffer = {0xB0, 0x10, 0x01, 0x11, 0x02, 0xF8, 0x12,
                            0x03, 0xF0, 0x01, 0xF7, 0x90, 0x3C, 0x7F};
  const std::vector<MidiBytes> expected = {
      {0xB0, 0x10, 0x01}, {0xB0, 0x11, 0x02}, {0xF8},
      {0xB0, 0x12, 0x03}, {0xF0, 0x01, 0xF7}, {0x90, 0x3C, 0x7F}};
  EXPECT_EQ(MidiDecoder::Split(buffer), expected);
}

// Builds an LCD write: fixed header, device byte, 0x12, the character offset, one byte per
// character, then 0xF7.
MidiBytes Lcd(std::uint8_t device, std::uint8_t offset, const std::string& text) {
  MidiBytes bytes = {0xF0, 0x00, 0x00, 0x66, device, 0x12, offset};
  for (const char c : text) bytes.push_back(static_cast<std::uint8_t>(c));
  bytes.push_back(0xF7);
  return bytes;
}

TEST(HostSimMidiDecoderTest, MackieLcdWritesShowTheirRowOffsetAndText) {
  const std::string row = "Audio1 Audio2 Audio3 Audio4 Audio5 Audio6 Audio7 master ";
  ASSERT_EQ(row.size(), 56u);
  EXPECT_EQ(MidiDecoder::Describe(Lcd(0x14, 0x00, row)), "LCD upper row @0: \"" + row + "\"");
  // Offsets go past the 56-character upper row into the lower one: 0x38 is 56, so position 0
  // below, and 0x3F is 63, so position 7.
  EXPECT_EQ(MidiDecoder::Describe(Lcd(0x14, 0x38, "  -6.0")), "LCD lower row @0: \"  -6.0\"");
  EXPECT_EQ(MidiDecoder::Describe(Lcd(0x15, 0x3F, "Pan 2")),
            "LCD (extender) lower row @7: \"Pan 2\"");
  EXPECT_EQ(MidiDecoder::Describe(Lcd(0x14, 14, "Vox")), "LCD upper row @14: \"Vox\"");

  // Another model's system-exclusive message with the same shape is not an LCD write.
  MidiBytes other = Lcd(0x14, 0, "x");
  other[3] = 0x67;
  EXPECT_EQ(MidiDecoder::Describe(other).rfind("sysex F0 00 00 67", 0), 0u);
}

TEST(HostSimMidiDecoderTest, TwelveTimeDisplayControlChangesReadAsOneText) {
  // "01.02.03.04" as a Mackie time display sends it: positions 0-11 on controllers 0x4B-0x40,
  // dots as bit 0x40 of the character before them, blanks as 0.
  const std::uint8_t codes[12] = {0x30, 0x71, 0x30, 0x72, 0x30, 0x73, 0x30, 0x34, 0, 0, 0, 0};
  MidiBytes buffer;
  for (int i = 0; i < 12; ++i) {
    // Position i goes on controller 0x4B - i; 0x71, 0x72 and 0x73 are digits with bit 0x40 set,
    // each adding a dot after itself, and the four zeros end the text as blanks.
    buffer.insert(buffer.end(), {0xB0, static_cast<std::uint8_t>(0x4B - i), codes[i]});
  }
  EXPECT_EQ(MidiDecoder::DescribeBuffer(buffer),
            std::vector<std::string>{"time display \"01.02.03.04    \""});

  // Eleven of them are just control changes.
  buffer.resize(33);
  EXPECT_EQ(MidiDecoder::DescribeBuffer(buffer).size(), 11u);
}

TEST(HostSimMidiDecoderTest, SevenSegmentCodes) {
  EXPECT_EQ(MidiDecoder::SevenSegment(0x35), "5");
  // Letters run from 0x01 for A to 0x1A for Z; bit 0x40 adds a dot, with or without a character.
  EXPECT_EQ(MidiDecoder::SevenSegment(0x01), "A");
  EXPECT_EQ(MidiDecoder::SevenSegment(0x1A), "Z");
  EXPECT_EQ(MidiDecoder::SevenSegment(0x41), "A.");
  EXPECT_EQ(MidiDecoder::SevenSegment(0x40), ".");
  EXPECT_EQ(MidiDecoder::SevenSegment(0x00), " ");
  EXPECT_EQ(MidiDecoder::SevenSegment(0x1F), "_");
}

}  // namespace
}  // namespace hostsim
