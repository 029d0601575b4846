#include <gtest/gtest.h>

#include <string>

#include "BControlTwin.h"

namespace hostsim {
namespace {

const MidiBytes kIdentityRequest = {0xF0, 0x00, 0x20, 0x32, 0x00, 0x7F, 0x01, 0xF7};

TEST(BControlTwinTest, AnswersTheIdentityRequestAsItsPortNameSays) {
  const auto bcf = ControllerTwin::For("BCF2000 Port 1");
  const auto bcr = ControllerTwin::For("2- BCR2000");
  ASSERT_NE(bcf, nullptr);
  ASSERT_NE(bcr, nullptr);
  EXPECT_EQ(ControllerTwin::For("Pad"), nullptr);

  // Built in one piece: growing a short vector byte by byte trips a false overflow warning of
  // the Windows compiler at -O2.
  const std::string bytes =
      std::string("\xF0\x00\x20\x32\x00\x14\x02", 7) + BControlTwin::kBCF2000UnitName + "\xF7";
  const MidiBytes answer(bytes.begin(), bytes.end());
  EXPECT_EQ(bcf->Answer(kIdentityRequest), std::vector<MidiBytes>{answer});
  EXPECT_EQ(bcf->Describe(kIdentityRequest), "identity request");
  ASSERT_EQ(bcr->Answer(kIdentityRequest).size(), 1u);
  EXPECT_EQ(bcr->Answer(kIdentityRequest)[0][5], 0x15);

  // Anything else gets no answer: feedback, a preset line, a cut-off request.
  EXPECT_TRUE(bcf->Answer({0xB0, 81, 64}).empty());
  EXPECT_TRUE(bcf->Answer({0xF0, 0x00, 0x20, 0x32, 0x00, 0x7F, 0x01}).empty());
  EXPECT_TRUE(
      bcf->Answer({0xF0, 0x00, 0x20, 0x32, 0x00, 0x14, 0x20, 0x00, 0x0C, 'x', 0xF7}).empty());
}

TEST(BControlTwinTest, DescribesPresetLines) {
  const auto bcf = ControllerTwin::For("BCF2000");
  EXPECT_EQ(bcf->Describe({0xF0, 0x00, 0x20, 0x32, 0x00, 0x14, 0x20, 0x00, 0x0C, '$',
                           'e',  'n',  'c',  'o',  'd',  'e',  'r',  ' ',  '2',  0xF7}),
            "preset line 12: $encoder 2");
  EXPECT_EQ(bcf->Describe(
                {0xF0, 0x00, 0x20, 0x32, 0x00, 0x14, 0x20, 0x01, 0x49, '$', 'e', 'n', 'd', 0xF7}),
            "preset line 201: $end");
  // The other model's preset and plain feedback are left to the generic decoding.
  EXPECT_EQ(bcf->Describe({0xF0, 0x00, 0x20, 0x32, 0x00, 0x15, 0x20, 0x00, 0x00, 'x', 0xF7}), "");
  EXPECT_EQ(bcf->Describe({0xB0, 81, 64}), "");
}

}  // namespace
}  // namespace hostsim
