/*
 * Tests the X-Touch Mini driver both directly and through a captured output device: its startup
 * bytes, how input picks the active layer, and how PrepareFeedback rewrites feedback records.
 * PrepareFeedback edits the list in place and remembers values from earlier calls. It groups
 * controls by layer, puts a program change before each layer and sends the active layer last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseName.h"
#include "OutputCapture.h"
#include "drivers/CXTouchMini.h"

namespace {

using zv::testing::OutputCapture;
using Bytes = OutputCapture::Bytes;
using Records = std::vector<FeedbackRecord>;

// Builders with 0 in the second field; Program puts the program number where Cc and Note put the
// control number.
FeedbackRecord Cc(std::uint32_t number, std::uint32_t value) {
  return {FeedbackRecord::kControlChange, 0, number, value};
}
FeedbackRecord Note(std::uint32_t number, std::uint32_t value) {
  return {FeedbackRecord::kNoteOnOrOff, 0, number, value};
}
FeedbackRecord Program(std::uint32_t program) {
  return {FeedbackRecord::kProgramChange, 0, program, 0};
}

TEST(XTouchMiniTest, StartsInStandardModeWithBothLayersCleared) {
  // Program 1 with rings 11 to 18 at 0x40 on channel 11 and notes 0 to 15 off, then program 0 with
  // rings 1 to 8 and the notes again; 3 + 2 + 24 + 48 + 2 + 24 + 48 = 151 bytes.
  Bytes expected = {0xB0, 0x7F, 0x00, 0xC0, 0x01};
  for (std::uint8_t c : {11, 12, 13, 14, 15, 16, 17, 18})
    expected.insert(expected.end(), {0xBA, c, 0x40});
  for (std::uint8_t n = 0; n < 16; ++n) expected.insert(expected.end(), {0x90, n, 0x00});
  expected.insert(expected.end(), {0xC0, 0x00});
  for (std::uint8_t c : {1, 2, 3, 4, 5, 6, 7, 8}) expected.insert(expected.end(), {0xBA, c, 0x40});
  for (std::uint8_t n = 0; n < 16; ++n) expected.insert(expected.end(), {0x90, n, 0x00});
  ASSERT_EQ(expected.size(), 151u);

  OutputCapture output;
  CXTouchMini driver(&output.device);
  driver.Initialize();
  EXPECT_EQ(output.Sent(), std::vector<Bytes>{expected});  // one buffer
}

TEST(XTouchMiniTest, InputTellsWhichLayerTheUserChose) {
  struct Case {
    bool note;
    std::uint8_t number;
    bool layerA;
  };
  CXTouchMini driver(nullptr);
  // The cases run in order on one driver: note 24 and 23, then CC 10 and 9, sit on either side of
  // each switch, and note 47 then CC 0 show each input sets the layer afresh.
  for (const Case& c : {Case{true, 24, false}, Case{true, 23, true}, Case{false, 10, false},
                        Case{false, 9, true}, Case{true, 47, false}, Case{false, 0, true}}) {
    c.note ? driver.OnNoteInput(c.number) : driver.OnControlInput(c.number, 0);
    EXPECT_EQ(driver.IsLayerAActive(), c.layerA) << (c.note ? "note " : "cc ") << int{c.number};
  }
}

struct RebuildCase {
  std::string name;
  bool layerA;
  std::vector<Records> batches;  // handed over one after another
  Records sent;                  // what the last one becomes
};

class XTouchMiniRebuildTest : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(XTouchMiniRebuildTest, BothLayersAreRewrittenActiveLast) {
  const RebuildCase& c = GetParam();
  CXTouchMini driver(nullptr);
  // By the input rules above, note 8 selects layer A and note 32 layer B.
  driver.OnNoteInput(c.layerA ? 8 : 32);
  Records records;
  for (const Records& batch : c.batches) {
    records = batch;
    driver.PrepareFeedback(records);
  }
  EXPECT_EQ(records, c.sent);
}

// Note 40 and CC 11 belong to layer B, note 8 and CC 1 to layer A; the notes come out shifted, 40
// to 8 and 8 to 0.
const Records kBothLayers = {Note(40, 127), Cc(11, 10), Note(8, 127), Cc(1, 64)};

INSTANTIATE_TEST_SUITE_P(
    Passes, XTouchMiniRebuildTest,
    ::testing::Values(
        RebuildCase{"LayerAActive",
                    true,
                    {kBothLayers},
                    {Program(1), Cc(11, 10), Note(8, 127), Program(0), Cc(1, 64), Note(0, 127)}},
        RebuildCase{"LayerBActive",
                    false,
                    {kBothLayers},
                    {Program(0), Cc(1, 64), Note(0, 127), Program(1), Cc(11, 10), Note(8, 127)}},
        RebuildCase{"FadersAndOtherNotesAreLeftOut",
                    true,
                    {{Cc(9, 1), Cc(10, 2), Cc(3, 3), Note(7, 1), Note(24, 1), Note(31, 1),
                      Note(48, 1), Note(23, 1)}},
                    {Program(0), Cc(3, 3), Note(15, 1)}},
        RebuildCase{"OnlyLayerAWhileUserIsOnB",
                    false,
                    {{Cc(8, 5), Note(16, 0)}},
                    {Program(0), Cc(8, 5), Note(8, 0), Program(1)}},
        RebuildCase{"EverythingEverSentIsSentAgain",
                    true,
                    {{Cc(2, 1), Note(47, 1)}, {Cc(2, 9), Cc(12, 4)}},
                    {Program(1), Cc(12, 4), Note(15, 1), Program(0), Cc(2, 9)}}),
    zv::testing::CaseName());

// The device encodes the rebuilt records: rings on channel 11, lights on or off.
TEST(XTouchMiniTest, FeedbackReachesTheControllerOnItsLayers) {
  OutputCapture output;
  output.device.mType = 'F';
  output.device.ConfigureDevice();
  output.device.SetHandler(std::make_shared<CXTouchMini>(&output.device));
  // Drops the startup bytes so only the feedback buffer is compared: note 40's 127 goes out as
  // 0x01 on note 8 under program 1, and CC 9 is left out.
  output.Sent();
  output.device.SendFeedback({Note(40, 127), Cc(1, 64), Cc(9, 100)});
  EXPECT_EQ(output.Sent(),
            (std::vector<Bytes>{{0xC0, 0x01, 0x90, 0x08, 0x01, 0xC0, 0x00, 0xBA, 0x01, 0x40}}));
}

}  // namespace
