#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BControlDefaultsExpected.h"
#include "CaseName.h"
#include "DefaultMappingFixture.h"
#include "ManagerFixture.h"
#include "OutputCapture.h"
#include "drivers/BControlPreset.h"
#include "drivers/CBCF2000.h"
#include "support/Log.h"

namespace zv::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Sent = std::vector<Bytes>;
using Lines = std::vector<std::string>;

constexpr std::int64_t kMillisecond = 1'000'000;
const Bytes kIdentityRequest = {0xF0, 0x00, 0x20, 0x32, 0x00, 0x7F, 0x01, 0xF7};

// An identity answer of `model` (0x14 BCF2000, 0x15 BCR2000) carrying `name`.
Bytes Answer(std::uint8_t model, const std::string& name) {
  // Sized once: growing a short vector trips a false bounds warning of the Windows compiler.
  const std::uint8_t head[] = {0xF0, 0x00, 0x20, 0x32, 0x00, model, 0x02};
  Bytes bytes(sizeof head + name.size() + 1, 0xF7);
  std::copy(std::begin(head), std::end(head), bytes.begin());
  std::copy(name.begin(), name.end(), bytes.begin() + sizeof head);
  return bytes;
}

// A B-Control unit plugged in: a device with a readable output, identified from its port name,
// its driver created (which asks the unit who it is) and configured, on a manual clock, with
// the log open.
class BControlTest : public ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    // After the fixture has emptied the test ports: the output is one of them.
    output = std::make_unique<OutputCapture>();
    log = Folder(platform::KnownFolder::Documents) / kLogFileName;
    WriteText(log, "");
    OpenLog();
  }
  void TearDown() override {
    CloseLog();
    output.reset();
    ManagerFixture::TearDown();
  }

  // The unit as the back end adds it: named after its port, typed by the name.
  void PlugIn(const std::string& portName) {
    unit().mName = portName;
    unit().mPortName = portName;
    unit().IdentifyFromName();
    unit().SetId(unit().mType);
    unit().ApplyType();
  }
  CBCF2000* Driver() { return dynamic_cast<CBCF2000*>(unit().Handler().get()); }
  void Receive(const Bytes& sysex) {
    Driver()->OnSysEx(sysex.data(), static_cast<std::uint16_t>(sysex.size()));
  }
  std::string LogText() {
    CloseLog();
    std::string text = ReadText(log);
    OpenLog();
    return text;
  }

  ManualClock clock;
  ScopedClock useClock{clock};
  std::unique_ptr<OutputCapture> output;
  CMIDIDevice& unit() { return output->device; }
  filesystempath log;
};

TEST_F(BControlTest, PortNamesChooseTheModelTheDriverServes) {
  PlugIn("BCF2000 Port 1");
  ASSERT_NE(Driver(), nullptr);
  EXPECT_EQ(Driver()->Model(), BControlModel::kBCF2000);
  EXPECT_EQ(unit().Handler()->GetSysExBufferSize(), 512u);
  EXPECT_TRUE(unit().Handler()->HasPresetDump());
  PlugIn("BCR2000 Port 1");
  ASSERT_NE(Driver(), nullptr);
  EXPECT_EQ(Driver()->Model(), BControlModel::kBCR2000);
}

// The device waits for the answer at most 0.1 s: a unit that does not answer still gets used.
TEST_F(BControlTest, WaitsForTheIdentityAnswerAtMostATenthOfASecond) {
  PlugIn("BCF2000 Port 1");
  EXPECT_EQ(output->Sent(), Sent{kIdentityRequest});
  EXPECT_FALSE(Driver()->IsReady());
  clock.Advance(100 * kMillisecond);
  EXPECT_FALSE(Driver()->IsReady());
  clock.Advance(1);
  EXPECT_TRUE(Driver()->IsReady());
  EXPECT_TRUE(Driver()->IsReady());

  // An answer after that changes nothing: the device was reported as it was.
  Receive(Answer(0x15, "BCR2000 late"));
  EXPECT_FALSE(unit().ApplyRequestedType());
  EXPECT_EQ(unit().mType, 'G');
  EXPECT_EQ(unit().mName, "BCF2000 Port 1");
  EXPECT_EQ(LogText().find("CBCF2000 identity is"), std::string::npos);
}

struct AnswerCase {
  const char* name;
  Bytes answer;
  char type;             // the type afterwards
  const char* unitName;  // the display name afterwards
  Lines logged;          // lines the log holds, after their timestamp
  friend void PrintTo(const AnswerCase& row, std::ostream* os) { *os << row.name; }
};

class IdentityAnswerTest : public BControlTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(IdentityAnswerTest, NamesTheModelAndTheUnit) {
  const AnswerCase& row = GetParam();
  PlugIn("BCF2000 Port 1");
  Receive(row.answer);
  unit().ApplyRequestedType();
  EXPECT_EQ(unit().mType, row.type);
  EXPECT_EQ(unit().GetId(), row.type);
  EXPECT_EQ(unit().mName, row.unitName);
  const std::string text = LogText();
  for (const std::string& line : row.logged) {
    EXPECT_NE(text.find(": " + line), std::string::npos) << line << "\nin\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdentityAnswerTest,
    ::testing::Values(AnswerCase{"Bcf2000EightBytesHasNoName",
                                 Answer(0x14, ""),
                                 'G',
                                 "BCF2000 Port 1",
                                 {"CBCF2000 identity is kBCF2000ID\n\n",
                                  "CBCF2000 Bad response, no device name.\n\n"}},
                      AnswerCase{"Bcr2000TenBytesHasNoName",
                                 Answer(0x15, "AB"),
                                 'H',
                                 "BCF2000 Port 1",
                                 {"CBCF2000 identity is kBCR2000ID\n\n",
                                  "CBCF2000 Bad response, no device name.\n\n"}},
                      AnswerCase{"Bcr2000WithName",
                                 Answer(0x15, "BCR 1"),
                                 'H',
                                 "BCR 1",
                                 {"CBCF2000 identity is kBCR2000ID\n\n",
                                  "CBCF2000 Updated device name: BCR 1\n\n"}},
                      AnswerCase{"Bcf2000WithName",
                                 Answer(0x14, "Studio BCF"),
                                 'G',
                                 "Studio BCF",
                                 {"CBCF2000 Updated device name: Studio BCF\n\n"}},
                      // The name names the mapping file: padding goes, control bytes cannot stay.
                      AnswerCase{"NamePaddingAndControlBytes",
                                 Answer(0x14, std::string("Desk\x01"
                                                          "A  \0\0",
                                                          10)),
                                 'G',
                                 "Desk_A",
                                 {"CBCF2000 Updated device name: Desk_A\n\n"}},
                      AnswerCase{"UnknownModelIsLoggedWithItsBytes",
                                 Answer(0x16, "XYZ"),
                                 'G',
                                 "BCF2000 Port 1",
                                 {"CBCF2000 identity response not recognized.\n\n",
                                  "CBCF2000 identity response :  "
                                  "{0xF0,0x00,0x20,0x32,0x00,0x16,0x02,0x58,0x59,0x5A,0xF7,};\n"}},
                      AnswerCase{"OtherMessageKindIsNotAnAnswer",
                                 {0xF0, 0x00, 0x20, 0x32, 0x00, 0x15, 0x01, 0xF7},
                                 'G',
                                 "BCF2000 Port 1",
                                 {"CBCF2000 identity response not recognized.\n\n"}}),
    CaseName());

// A message the driver does not recognise keeps it waiting for the real answer.
TEST_F(BControlTest, AnUnrecognisedAnswerKeepsWaiting) {
  PlugIn("BCF2000 Port 1");
  Receive({0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF7});
  Receive({0xF0, 0x00, 0x20, 0xF7});  // too short to be anything
  EXPECT_FALSE(Driver()->IsReady());
  Receive(Answer(0x14, "Desk"));
  EXPECT_TRUE(Driver()->IsReady());
  unit().ApplyRequestedType();
  EXPECT_EQ(unit().mName, "Desk");
}

// Sees, from inside its own call, whether the device is still what it was.
class WatchingDriver : public CBCF2000 {
 public:
  using CBCF2000::CBCF2000;
  void OnSysEx(const std::uint8_t* data, std::uint16_t length) override {
    CBCF2000::OnSysEx(data, length);
    typeInside = GetDevice()->mType;
    stillInPlace = GetDevice()->Handler().get() == this;
  }
  char typeInside = 0;
  bool stillInPlace = false;
};

// The answer of the other model replaces the driver, but only once the input path has left it:
// a driver destroyed inside its own call would run on freed memory.
TEST_F(BControlTest, AnotherModelTakesOverOnlyAfterTheAnswerWasHandled) {
  using Path = void (*)(CMIDIManager*, CMIDIDevice*, const Bytes&);
  const Path paths[] = {
      [](CMIDIManager* m, CMIDIDevice* d, const Bytes& b) {
        m->ProcessMessage(b.data(), static_cast<std::uint16_t>(b.size()), d);
      },
      [](CMIDIManager* m, CMIDIDevice* d, const Bytes& b) {
        m->HandleSysExBuffer(d, b.data(), static_cast<std::uint16_t>(b.size()));
      },
  };
  for (const Path path : paths) {
    PlugIn("BCF2000 Port 1");
    auto watching = std::make_shared<WatchingDriver>(&unit(), BControlModel::kBCF2000);
    unit().SetHandler(watching);
    watching->Initialize();
    output->Sent();

    path(manager, &unit(), Answer(0x15, "BCR2000 unit"));
    EXPECT_EQ(watching->typeInside, 'G');
    EXPECT_TRUE(watching->stillInPlace);
    EXPECT_EQ(unit().mType, 'H');
    EXPECT_EQ(unit().GetId(), 'H');
    EXPECT_EQ(unit().mName, "BCR2000 unit");
    EXPECT_TRUE(unit().mTypeSwitched);
    EXPECT_EQ(unit().mOriginalType, 'G');
    ASSERT_NE(Driver(), nullptr);
    EXPECT_EQ(Driver()->Model(), BControlModel::kBCR2000);
    EXPECT_EQ(unit().mButtonControls.count(105), 1u);   // configured as the BCR2000
    EXPECT_EQ(output->Sent(), Sent{kIdentityRequest});  // the new driver asks again

    // It answers again: the same model, nothing rebuilt.
    const CMIDIDeviceHandler* second = unit().Handler().get();
    path(manager, &unit(), Answer(0x15, "BCR2000 unit"));
    EXPECT_EQ(unit().Handler().get(), second);
    unit().mTypeSwitched = false;
    unit().mOriginalType = kInvalidType;
  }
}

// A fader moved by hand is not sent the position it was just moved to.
TEST_F(BControlTest, FaderEchoesAreDropped) {
  PlugIn("BCF2000 Port 1");
  output->Sent();
  const auto cc = [](std::uint32_t number, std::uint32_t value) {
    return FeedbackRecord{FeedbackRecord::kControlChange, 0, number, value};
  };
  const auto move = [&](std::uint8_t fader, std::uint8_t value) {
    const std::uint8_t bytes[] = {0xB0, fader, value};
    manager->ProcessMessage(bytes, 3, &unit());
  };
  struct Step {
    std::vector<FeedbackRecord> records;
    Sent sent;
  };

  // Nothing was received yet: every position goes out, 0 included.
  unit().SendFeedback({cc(81, 0)});
  EXPECT_EQ(output->Sent(), (Sent{{0xB0, 81, 0}}));

  move(81, 64);
  move(88, 5);
  const Step steps[] = {
      {{cc(81, 64)}, {}},
      {{cc(81, 65)}, {{0xB0, 81, 65}}},
      {{cc(81, 65)}, {}},  // remembered when sent
      {{cc(80, 65), cc(81, 65), {FeedbackRecord::kNoteOn, 0, 88, 5}, cc(88, 5), cc(89, 65)},
       {{0xB0, 80, 65, 0x90, 88, 5, 0xB0, 89, 65}}},
      {{cc(81, 64)}, {{0xB0, 81, 64}}},  // the hand's position again, after another
      {{cc(88, 6)}, {{0xB0, 88, 6}}},
  };
  for (const Step& step : steps) {
    unit().SendFeedback(step.records);
    EXPECT_EQ(output->Sent(), step.sent);
  }

  // The BCR2000 has no faders to echo.
  PlugIn("BCR2000 Port 1");
  output->Sent();
  move(81, 64);
  unit().SendFeedback({cc(81, 64)});
  EXPECT_EQ(output->Sent(), (Sent{{0xB0, 81, 64}}));
}

// The buttons send 127 and 0 by turns: each is a press.
TEST_F(BControlTest, EveryButtonMessageIsAPress) {
  PlugIn("BCF2000 Port 1");
  for (const std::uint8_t value : {0, 1, 64, 127}) {
    EXPECT_EQ(unit().Handler()->MapButtonValue(value), 127) << int(value);
    const std::uint8_t bytes[] = {0xB0, 65, value};
    manager->ProcessMessage(bytes, 3, &unit());
  }
  EXPECT_EQ(processor.Take(), (std::vector<std::string>(4, "BCF2000 Port 1 button 0 65 127")));
}

TEST_F(BControlTest, LayoutShowsThePresetsControlNumbers) {
  const auto numbers = [](const ControlGroup& group) {
    std::vector<std::string> rows;
    for (const ControlRow& row : group.rows) {
      std::string text = row.label + ":";
      for (const CMIDIControl& control : row.controls) {
        EXPECT_EQ(control.channel, 0);
        text += control.kind == CMIDIControl::kEmpty ? " -" : " " + std::to_string(control.number);
      }
      rows.push_back(text);
    }
    return rows;
  };
  PlugIn("BCF2000 Port 1");
  ASSERT_EQ(unit().mLayout.size(), 3u);
  EXPECT_EQ(unit().mLayout[0].title, "Encoders and Faders");
  EXPECT_EQ(unit().mLayout[1].title, "Encoders");
  EXPECT_EQ(unit().mLayout[2].title, "Buttons");
  EXPECT_FALSE(unit().mLayout[0].sharedKeys);
  EXPECT_FALSE(unit().mLayout[1].sharedKeys);
  EXPECT_TRUE(unit().mLayout[2].sharedKeys);
  EXPECT_EQ(numbers(unit().mLayout[0]),
            (Lines{"Encoders 1: 1 2 3 4 5 6 7 8", "Faders: 81 82 83 84 85 86 87 88"}));
  EXPECT_EQ(numbers(unit().mLayout[2]).back(), "User: 89 90 91 92 93 - - -");

  PlugIn("BCR2000 Port 1");
  ASSERT_EQ(unit().mLayout.size(), 3u);
  EXPECT_EQ(numbers(unit().mLayout[0]).back(), "Row 3: 97 98 99 100 101 102 103 104");
  EXPECT_EQ(numbers(unit().mLayout[1]),
            (Lines{"Encoders 2: 9 10 11 12 13 14 15 16", "Encoders 3: 17 18 19 20 21 22 23 24",
                   "Encoders 4: 25 26 27 28 29 30 31 32"}));
  EXPECT_EQ(numbers(unit().mLayout[2]).back(), "User: 105 106 107 108 109 110 - -");
}

// --- The preset -----------------------------------------------------------------------------

// The lines of one control: its "$" line up to the next "$" line.
Lines Block(const Lines& lines, const std::string& head) {
  Lines block;
  for (const std::string& line : lines) {
    if (!block.empty() && line[0] == '$') break;
    if (line == head || !block.empty()) block.push_back(line);
  }
  return block;
}

TEST(BControlPresetTest, LinesOfEachModel) {
  const Lines& bcf = BControlPreset::Lines(BControlModel::kBCF2000);
  const Lines& bcr = BControlPreset::Lines(BControlModel::kBCR2000);
  ASSERT_EQ(bcf.size(), 476u);
  ASSERT_EQ(bcr.size(), 562u);
  const Lines header = {"$preset",         "  .name 'all controls            '",
                        "  .snapshot off", "  .request off",
                        "  .egroups 4",    "  .fkeys on",
                        "  .lock off",     "  .init"};
  EXPECT_EQ(Lines(bcf.begin() + 1, bcf.begin() + 9), header);
  EXPECT_EQ(Lines(bcr.begin() + 1, bcr.begin() + 9), header);
  EXPECT_EQ(bcf.front(), "$rev F1");
  EXPECT_EQ(bcr.front(), "$rev R1");
  EXPECT_EQ(bcf.back(), "$end");
  EXPECT_EQ(bcr.back(), "$end");

  EXPECT_EQ(Block(bcf, "$encoder 1"),
            (Lines{"$encoder 1", "  .easypar CC 1 1 0 127 absolute", "  .showvalue on",
                   "  .mode 12dot", "  .resolution 96 96 96 96", "  .default 7"}));
  const char* const firstGroup[] = {"7", "62", "64", "17", "17", "25", "0", "64"};
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(Block(bcf, "$encoder " + std::to_string(n)).back(),
              std::string("  .default ") + firstGroup[n - 1]);
  }
  EXPECT_EQ(Block(bcf, "$encoder 32")[1], "  .easypar CC 1 32 0 127 absolute");
  EXPECT_EQ(Block(bcf, "$button 1"), (Lines{"$button 1", "  .easypar CC 1 33 127 0 toggleon",
                                            "  .showvalue on", "  .default 0"}));
  EXPECT_EQ(Block(bcf, "$button 48")[1], "  .easypar CC 1 80 127 0 toggleon");
  EXPECT_EQ(Block(bcf, "$button 49")[1], "  .easypar CC 1 89 127 0 toggleon");
  EXPECT_EQ(Block(bcf, "$button 61")[1], "  .easypar CC 1 93 127 0 toggleon");
  EXPECT_EQ(Block(bcf, "$fader 6"),
            (Lines{"$fader 6", "  .easypar CC 1 86 0 127 absolute", "  .showvalue on",
                   "  .motor on", "  .override move", "  .keyoverride off", "  .default 64"}));
  EXPECT_EQ(Block(bcf, "$fader 9"),
            (Lines{"$fader 9", "  .easypar CC 1 94 0 127 absolute", "  .showvalue on",
                   "  .motor off", "  .override move", "  .keyoverride off"}));
  EXPECT_EQ(bcf[bcf.size() - 2], "  .keyoverride off");  // fader 9 is the last control

  EXPECT_EQ(Block(bcr, "$encoder 32")[3], "  .mode 12dot");
  EXPECT_EQ(Block(bcr, "$encoder 33"),
            (Lines{"$encoder 33", "  .easypar CC 1 81 0 127 absolute", "  .showvalue on",
                   "  .mode 1dot", "  .resolution 96 96 96 96", "  .default 64"}));
  EXPECT_EQ(Block(bcr, "$encoder 56")[1], "  .easypar CC 1 104 0 127 absolute");
  EXPECT_EQ(Block(bcr, "$button 52")[1], "  .easypar CC 1 108 127 0 toggleon");
  EXPECT_EQ(Block(bcr, "$button 62"), (Lines{"$button 62", "  .easypar CC 1 110 127 0 toggleon",
                                             "  .showvalue on", "  .default 0"}));
  EXPECT_TRUE(Block(bcr, "$fader 1").empty());
  EXPECT_EQ(bcr[bcr.size() - 2], "  .default 0");  // button 62 is the last control
}

TEST(BControlPresetTest, EachLineIsOneMessageWithItsIndex) {
  EXPECT_EQ(BControlPreset::Message(BControlModel::kBCF2000, 0, "$rev F1"),
            (Bytes{0xF0, 0x00, 0x20, 0x32, 0x00, 0x14, 0x20, 0x00, 0x00, '$', 'r', 'e', 'v', ' ',
                   'F', '1', 0xF7}));
  const Bytes message = BControlPreset::Message(BControlModel::kBCR2000, 201, "$end");
  EXPECT_EQ(message, (Bytes{0xF0, 0x00, 0x20, 0x32, 0x00, 0x15, 0x20, 0x01, 0x49, '$', 'e', 'n',
                            'd', 0xF7}));
  EXPECT_EQ(BControlPreset::Message(BControlModel::kBCR2000, 561, "x")[7], 4);
  EXPECT_EQ(BControlPreset::Message(BControlModel::kBCR2000, 561, "x")[8], 49);
}

// The upload paces itself with the clock: a manual clock lets it run without waiting 19 s.
class PresetUploadTest : public BControlTest {
 protected:
  void SetUp() override {
    BControlTest::SetUp();
    // An upload goes on only while the ports are open: another controller keeps them so.
    hub.AddInput("Pad");
    manager->Start();
    ASSERT_TRUE(manager->mOpen);
  }
  // Starts the upload of the unit's driver on a thread of its own, as the setup window does.
  void StartUpload() {
    uploader = std::thread([this] {
      unit().Handler()->SendPresetDump();
      done = true;
    });
  }
  // Lets line after line go until `lines` have been sent; each waits 40 ms of the clock.
  void Release(int lines) {
    for (int i = 0; i < lines; ++i) {
      clock.WaitForSleepCalls(++sleeps);
      clock.Advance(40 * kMillisecond);
    }
  }
  void Finish() {
    if (uploader.joinable()) uploader.join();
  }
  void TearDown() override {
    // A failed expectation must not leave the uploader waiting for the clock.
    while (uploader.joinable() && !done) {
      unit().mPortGone = true;
      clock.Advance(40 * kMillisecond);
      std::this_thread::yield();
    }
    Finish();
    BControlTest::TearDown();
  }

  std::thread uploader;
  std::atomic<bool> done{false};
  int sleeps = 0;
};

TEST_F(PresetUploadTest, SendsEveryLinePacedFortyMillisecondsApart) {
  for (const auto& [port, model] : {std::pair{"BCF2000 Port 1", BControlModel::kBCF2000},
                                    std::pair{"BCR2000 Port 1", BControlModel::kBCR2000}}) {
    PlugIn(port);
    output->Sent();
    done = false;
    const std::int64_t start = clock.SteadyNanoseconds();
    StartUpload();
    clock.WaitForSleepCalls(sleeps + 1);
    clock.Advance(39 * kMillisecond);
    EXPECT_EQ(clock.Sleepers(), 1);  // still pausing after the first line
    clock.Advance(1 * kMillisecond);
    ++sleeps;
    const Lines& lines = BControlPreset::Lines(model);
    Release(static_cast<int>(lines.size()) - 1);
    Finish();
    EXPECT_EQ(clock.SteadyNanoseconds() - start,
              static_cast<std::int64_t>(lines.size()) * 40 * kMillisecond);

    const Sent sent = output->Sent();
    ASSERT_EQ(sent.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(sent[i], BControlPreset::Message(model, static_cast<std::uint16_t>(i), lines[i]))
          << "line " << i;
    }
  }
}

// The setup window's progress bar reads how far the upload has come from another thread.
TEST_F(PresetUploadTest, TellsHowFarItHasCome) {
  PlugIn("BCF2000 Port 1");
  const auto handler = unit().Handler();
  EXPECT_LT(handler->UploadProgress(), 0.0f);  // no upload running
  const auto total = static_cast<float>(BControlPreset::Lines(BControlModel::kBCF2000).size());
  StartUpload();
  clock.WaitForSleepCalls(++sleeps);  // pausing after the first line
  EXPECT_FLOAT_EQ(handler->UploadProgress(), 1.0f / total);
  clock.Advance(40 * kMillisecond);
  Release(236);
  clock.WaitForSleepCalls(++sleeps);  // pausing after line 238 of 476
  EXPECT_FLOAT_EQ(handler->UploadProgress(), 0.5f);
  clock.Advance(40 * kMillisecond);
  Release(static_cast<int>(total) - 238);
  Finish();
  EXPECT_LT(handler->UploadProgress(), 0.0f);  // over
}

// Unplugged or disconnected in the middle: the upload stops at once instead of sending the
// remaining lines into a closed port, and the setup window gets its thread back.
TEST_F(PresetUploadTest, EndsWhenTheControllerGoesAway) {
  PlugIn("BCF2000 Port 1");
  output->Sent();
  StartUpload();
  Release(12);
  clock.WaitForSleepCalls(++sleeps);
  unit().mPortGone = true;
  clock.Advance(40 * kMillisecond);
  Finish();
  EXPECT_EQ(output->Sent().size(), 13u);
  EXPECT_NE(LogText().find("CBCF2000::SendPresetDump() BCF2000 Port 1: stopped after 12 of 476 "
                           "lines, the controller is gone"),
            std::string::npos);

  // Gone before it starts: nothing is sent.
  done = false;
  StartUpload();
  Finish();
  EXPECT_TRUE(output->Sent().empty());
}

TEST_F(PresetUploadTest, EndsWhenThePlugInDisconnects) {
  PlugIn("BCR2000 Port 1");
  output->Sent();
  StartUpload();
  Release(3);
  clock.WaitForSleepCalls(++sleeps);
  manager->Stop();
  clock.Advance(40 * kMillisecond);
  Finish();
  EXPECT_EQ(output->Sent().size(), 4u);
}

// --- The built-in mappings --------------------------------------------------------------------

Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class BControlDefaultsTest : public DefaultMappingFixture {};

TEST_F(BControlDefaultsTest, SavedAsTheExpectedMappingFile) {
  const std::pair<char, const char*> models[] = {{'G', bcontrol_expected::kBCF2000Mapping},
                                                 {'H', bcontrol_expected::kBCR2000Mapping}};
  for (const auto& [type, expected] : models) {
    const Lines lines = DefaultMappingLines(type);
    const Lines wanted = SplitLines(expected);
    for (std::size_t i = 0; i < std::max(lines.size(), wanted.size()); ++i) {
      ASSERT_EQ(i < lines.size() ? lines[i] : "(none)", i < wanted.size() ? wanted[i] : "(none)")
          << type << " line " << i + 1;
    }
  }
}

}  // namespace
}  // namespace zv::testing
