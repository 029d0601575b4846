/*
 * Drives the driver's scene check by feeding answers to OnSysEx and reading back its state and
 * captured output. Initialize sends a dump request. A scene equal to the stored one makes the
 * driver idle; any other makes it upload the stored scene, wait for a load acknowledgement, send a
 * write request and wait for a write acknowledgement. A refused or unreadable answer at either
 * step restarts from the upload, and after ten failed attempts the driver gives up and ignores
 * everything after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CaseName.h"
#include "OutputCapture.h"
#include "TestFolders.h"
#include "drivers/CKorgNanoControl.h"
#include "support/Log.h"

namespace {

using zv::testing::OutputCapture;
using Bytes = OutputCapture::Bytes;
using Korg = CKorgNanoControl;

// The stored scene the driver compares with and uploads, copied out of the driver's own constant.
const Bytes kScene(Korg::kStoredScene, Korg::kStoredScene + Korg::kSceneLength);
const Bytes kDumpRequest(std::begin(Korg::kSceneDumpRequest), std::end(Korg::kSceneDumpRequest));
const Bytes kWriteRequest(std::begin(Korg::kSceneWriteRequest), std::end(Korg::kSceneWriteRequest));

// A Korg answer carrying an acknowledgement code in byte 8.
Bytes Acknowledgement(std::uint8_t code) {
  // Ten bytes long, so the code sits at index 8, just before the last byte.
  return {0xF0, 0x42, 0x40, 0x00, 0x01, 0x13, 0x00, 0x5F, code, 0xF7};
}
const Bytes kLoaded = Acknowledgement('#');
const Bytes kWritten = Acknowledgement('!');
// A code that is neither of the two above; the retry case shows it counts as a failed attempt.
const Bytes kRefused = Acknowledgement(0x24);
// Accepted as a Korg message, but too short to hold a code.
const Bytes kShort = {0xF0, 0x42, 0x40, 0x00, 0x01, 0x13, 0xF7};

Bytes OtherScene() {
  Bytes scene = kScene;
  // Flipping the lowest bit of a data byte keeps it below 0x80, so the copy still has only two
  // status bytes but differs from the stored scene.
  scene[100] ^= 0x01;
  return scene;
}

class KorgNanoControlTest : public zv::testing::TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    driver.Initialize();
    // Reading Sent here also clears the dump request, so each case's expected output starts after
    // it.
    EXPECT_EQ(output.Sent(), std::vector<Bytes>{kDumpRequest});
  }
  void Answer(const Bytes& message) {
    driver.OnSysEx(message.data(), static_cast<std::uint16_t>(message.size()));
  }

  OutputCapture output;
  // Declared after output, so the device the driver points at outlives the driver.
  Korg driver{&output.device};
};

TEST(KorgSceneTest, StoredSceneIsOneWholeSceneDump) {
  ASSERT_EQ(kScene.size(), 402u);
  EXPECT_EQ(Bytes(kScene.begin(), kScene.begin() + 10),
            (Bytes{0xF0, 0x42, 0x40, 0x00, 0x01, 0x13, 0x00, 0x7F, 0x7F, 0x02}));
  EXPECT_EQ(kScene.back(), 0xF7);
  // Only its ends are status bytes, so it travels as one message.
  EXPECT_EQ(std::count_if(kScene.begin(), kScene.end(), [](std::uint8_t b) { return b > 0x7F; }),
            2);
  EXPECT_EQ(kDumpRequest,
            (Bytes{0xF0, 0x42, 0x40, 0x00, 0x01, 0x13, 0x00, 0x1F, 0x10, 0x00, 0xF7}));
  EXPECT_EQ(kWriteRequest,
            (Bytes{0xF0, 0x42, 0x40, 0x00, 0x01, 0x13, 0x00, 0x1F, 0x11, 0x00, 0xF7}));
}

struct CheckCase {
  std::string name;
  std::vector<Bytes> answers;
  std::int32_t state;
  std::vector<Bytes> sent;  // after the dump request
};

class KorgSceneCheckTest : public KorgNanoControlTest,
                           public ::testing::WithParamInterface<CheckCase> {};

TEST_P(KorgSceneCheckTest, AnswersLeadToTheState) {
  const CheckCase& c = GetParam();
  for (const Bytes& answer : c.answers) Answer(answer);
  EXPECT_EQ(driver.GetState(), c.state);
  EXPECT_EQ(output.Sent(), c.sent);
}

// Each case lists the answers given after the dump request, the state they must leave, and what
// the driver sends in reply. For example, a write acknowledgement arriving before the load one
// makes the driver send the scene again and wait for a load once more.
INSTANTIATE_TEST_SUITE_P(
    Answers, KorgSceneCheckTest,
    ::testing::Values(CheckCase{"EqualSceneNeedsNoUpload", {kScene}, Korg::kIdle, {}},
                      CheckCase{"SceneOneByteShortIsIgnored",
                                {Bytes(kScene.begin() + 1, kScene.end())},
                                Korg::kWaitingForScene,
                                {}},
                      CheckCase{"OtherMakersMessagesAreIgnored",
                                {Bytes{0xF0, 0x41, 0x40, 0x00, 0x01, 0x13, 0x00, 0x00, 0x23, 0xF7}},
                                Korg::kWaitingForScene,
                                {}},
                      CheckCase{"OtherSceneIsUploadedAndWritten",
                                {OtherScene(), kLoaded, kWritten},
                                Korg::kIdle,
                                {kScene, kWriteRequest}},
                      CheckCase{"WriteBeforeLoadIsAFailedAttempt",
                                {OtherScene(), kWritten},
                                Korg::kWaitingForLoad,
                                {kScene, kScene}},
                      // Byte 8 is not there to read: no acknowledgement, another attempt.
                      CheckCase{"ShortAnswerToTheUploadIsAFailedAttempt",
                                {OtherScene(), kShort},
                                Korg::kWaitingForLoad,
                                {kScene, kScene}},
                      CheckCase{"ShortAnswerToTheWriteIsAFailedAttempt",
                                {OtherScene(), kLoaded, kShort},
                                Korg::kWaitingForLoad,
                                {kScene, kWriteRequest, kScene}},
                      CheckCase{"RetriedUploadCanStillSucceed",
                                {OtherScene(), kRefused, kLoaded, kWritten},
                                Korg::kIdle,
                                {kScene, kScene, kWriteRequest}},
                      CheckCase{"AnIdleDriverIgnoresEverything",
                                {kScene, OtherScene(), kLoaded, kShort},
                                Korg::kIdle,
                                {}}),
    zv::testing::CaseName());

TEST_F(KorgNanoControlTest, TenFailedAttemptsEndTheUploadForGood) {
  Answer(OtherScene());
  // Even rounds answer with the short message and odd rounds with the refusal, so both kinds of
  // failure add to the count.
  for (int i = 0; i < 10; ++i) Answer(i % 2 ? kRefused : kShort);
  EXPECT_EQ(driver.GetState(), Korg::kGivenUp);
  EXPECT_EQ(driver.GetRetries(), 10);
  // The first upload and nine more.
  EXPECT_EQ(output.Sent(), std::vector<Bytes>(10, kScene));
  // Once the driver has given up, even answers that would otherwise restart or finish the upload
  // change nothing and send nothing.
  for (const Bytes& late : {OtherScene(), kLoaded, kWritten}) Answer(late);
  EXPECT_EQ(driver.GetState(), Korg::kGivenUp);
  EXPECT_TRUE(output.Sent().empty());
  // A driver created again checks again.
  Korg again(&output.device);
  again.Initialize();
  EXPECT_EQ(again.GetState(), Korg::kWaitingForScene);
  EXPECT_EQ(output.Sent(), std::vector<Bytes>{kDumpRequest});
}

TEST_F(KorgNanoControlTest, TheCheckIsLogged) {
  const auto log = Folder(zv::platform::KnownFolder::Documents) / zv::kLogFileName;
  // Emptying the log first keeps lines from earlier runs out of the search.
  WriteText(log, "");
  zv::OpenLog();
  // The sequence is a different scene (bad), the load acknowledged, then a short reply to the
  // write request (failed). A retried upload is then loaded and written (success), so the good
  // line never appears.
  Answer(OtherScene());
  Answer(kLoaded);
  Answer(kShort);
  Answer(kLoaded);
  Answer(kWritten);
  zv::CloseLog();
  const std::string text = ReadText(log);
  std::vector<std::string> found;
  for (const char* line : {"current settings are good!\n", "current settings are bad!\n",
                           "data upload failed!!\n", "data upload success!\n"}) {
    const auto at = text.find(line);
    if (at != std::string::npos) found.push_back(line);
  }
  EXPECT_EQ(found, (std::vector<std::string>{"current settings are bad!\n",
                                             "data upload failed!!\n", "data upload success!\n"}));
  // The three lines must also appear in the order the events happened.
  EXPECT_LT(text.find("bad!"), text.find("failed!!"));
  EXPECT_LT(text.find("failed!!"), text.find("success!"));
}

}  // namespace
