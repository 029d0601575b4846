// What a controller model's row of the configuration table does, seen from outside: each flag
// and capability once for a model that has it and once for one that lacks it, through the bytes a
// controller gets, the feedback its mapper sends, what its presses do and how it is reported.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "CaseName.h"
#include "LevelFixture.h"
#include "ManualClock.h"
#include "OutputCapture.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIAction.h"
#include "midi/CMIDIManager.h"
#include "midi/CMIDIProcessor.h"

namespace zv::testing {
namespace {

enum class Effect {
  kControlChangeBytes,  // controlFeedbackChannel
  kNoteBytes,           // binaryNoteFeedback
  kOwnFaderFeedback,    // echoesOwnFeedback
  kPressWithZero,       // pressOnAnyValue
  kReportBeforeData,    // reportedAfterData
  kFaderCurve,          // xtouchFaderCurve
  kTypeLine,            // protocolSwitchable
  kLightKind,           // ledByControlChange
  kHeldModifier,        // releaseMessages
  kJogAtItsEnd,         // valueFeedback
  kElevenSends,         // throttleFeedback
  kButtonLearnt,        // generic (per-control modes)
  kTouchedFader,        // touchControls, touchControlsAreNotes
  kStripLabels,         // labelControls
  kLightsOnSwitch,      // lightsOnlyFromHost
};

struct CapabilityCase {
  const char* name;
  Effect effect;
  char type;
  std::string seen;
};
void PrintTo(const CapabilityCase& c, std::ostream* out) { *out << c.name; }

std::string Hex(const std::vector<OutputCapture::Bytes>& sends) {
  std::string text;
  for (const auto& send : sends) {
    for (const std::uint8_t byte : send) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X ", byte);
      text += hex;
    }
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// Takes every device it is told of.
class ReportWatcher : public CMIDIProcessor {
 public:
  bool DevicesReported(const std::vector<CMIDIDevice*>& devices) override {
    for (CMIDIDevice* device : devices) names += device->mName;
    return true;
  }
  std::string names;
};

class ModelCapabilityTest : public LevelFixture,
                            public ::testing::WithParamInterface<CapabilityCase> {
 protected:
  std::string Observe(Effect effect, char type) {
    switch (effect) {
      case Effect::kControlChangeBytes:
        return Bytes(type, {{FeedbackRecord::kControlChange, 2, 7, 1}});
      case Effect::kNoteBytes:
        return Bytes(type, {{FeedbackRecord::kNoteOn, 1, 10, 127},
                            {FeedbackRecord::kNoteOnOrOff, 1, 11, 0}});
      case Effect::kOwnFaderFeedback: {
        CMIDIDevice& own = Add("Own", type, "C 16 chfader 1");
        Add("Other", 'X', "C 16 chfader 1");
        Control(own, 16, 64);
        return Join(Sent(own));
      }
      case Effect::kPressWithZero: {
        CMIDIDevice& box = Add("Box", type,
                               "C 5 command global cmd.file.save\n"
                               "C 30 internal IncreaseLayer");
        Control(box, 5, 0);
        Control(box, 30, 0);
        return std::string(Has(NewCalls(), "cmd.file.save") ? "command" : "no command") +
               ", layer " + std::to_string(Mapper(box).currentLayer + 1);
      }
      case Effect::kReportBeforeData:
        return Report(type);
      case Effect::kFaderCurve: {
        CMIDIDevice& desk = Add("Desk", type, "P 0 chfader 1");
        Bend(desk, 0, 10652);
        char level[16];
        std::snprintf(level, sizeof level, "%.2f", static_cast<double>(Level(0)));
        return level;
      }
      case Effect::kTypeLine: {
        CMIDIDevice& desk = Add("Desk", type, "");
        Mapper(desk).ApplyLine("TP");
        return std::string(1, desk.mType);
      }
      case Effect::kLightKind: {
        CMIDIDevice& desk = Add("Desk", type, "");
        Mapper(desk).UpdateKeyLEDs(true);
        const std::vector<std::string> sent = Sent(desk);
        return sent.empty() ? "" : sent.front();
      }
      case Effect::kHeldModifier: {
        CMIDIDevice& desk = Add("Desk", type, "K 70 modifier Shift");
        std::string reason;
        return Mapper(desk).FindKeyAction(0, 70)->CheckAssignable(reason) ? "assignable"
                                                                          : "refused";
      }
      case Effect::kJogAtItsEnd: {
        CMIDIDevice& desk = Add("Desk", type, "C 11 transport Jog");
        Control(desk, 11, 127);
        return Join(Sent(desk));
      }
      case Effect::kElevenSends:
        return Throttle(type);
      case Effect::kButtonLearnt: {
        CMIDIDevice device;
        device.mType = type;
        device.ConfigureDevice();
        device.RecordControlValue(20, 127);
        device.RecordControlValue(20, 0);
        return CMIDIDevice::ControlModeName(device.GetControlMode(20));
      }
      case Effect::kTouchedFader: {
        CMIDIDevice& desk = Add("Motor", type, "P 0 chfader 1");
        CMIDIDevice& other = Add("Faders", 'X', "C 16 chfader 1");
        NoteOn(desk, 104);  // the first fader's touch sensor on the Mackie models
        Control(other, 16, 64);
        return Join(Sent(desk));
      }
      case Effect::kStripLabels: {
        CMIDIDevice& desk = Add("Desk", type, "C 16 chfader 1");
        Mapper(desk).UpdateDisplayLabels();
        const std::vector<std::string>& strips = Handler(desk).strips;
        return std::to_string(strips.size()) + (strips.empty() ? "" : " from " + strips.front());
      }
      case Effect::kLightsOnSwitch: {
        // Layer 2 lights one key (the layer's own) that layer 1 left dark.
        CMIDIDevice& desk =
            Add("Desk", type, "L1\nK 24 internal SelectLayer2\nL0\nK 24 internal SelectLayer2");
        Mapper(desk).UpdateKeyLEDs(true);
        Sent(desk);
        Mapper(desk).setLayer(1);
        int lights = 0;
        for (const std::string& sent : Sent(desk)) lights += sent.rfind("Note ", 0) == 0 ? 1 : 0;
        return std::to_string(lights) + " lights";
      }
    }
    return "?";
  }

 private:
  // The bytes a configured device of the type sends for the records.
  static std::string Bytes(char type, const std::vector<FeedbackRecord>& records) {
    OutputCapture output;
    output.device.mType = type;
    output.device.ConfigureDevice();
    output.device.SendFeedback(records);
    return Hex(output.Sent());
  }

  // Whether a device that has sent nothing yet is in a device report.
  static std::string Report(char type) {
    ManualClock clock;
    ScopedClock scoped(clock);
    CMIDIManager* manager = CreatePlatformMIDIManager();  // a manager of its own
    ReportWatcher watcher;
    manager->AddProcessor(&watcher);
    auto device = std::make_unique<CMIDIDevice>();
    device->mName = "Unit";
    device->mType = type;
    device->SetId(type);
    EXPECT_TRUE(manager->AddDevice(device));
    std::atomic<bool> done{false};
    std::thread report([&] {
      manager->ReportDevices();
      done = true;
    });
    while (!done) {
      if (clock.Sleepers() > 0) clock.Advance(CMIDIManager::kReadyPollNanoseconds);
      std::this_thread::yield();
    }
    report.join();
    manager->RemoveProcessor(&watcher);
    manager->Shutdown();
    return watcher.names.empty() ? "left out" : "reported";
  }

  // How many of eleven immediate sends the device's throttle grants.
  static std::string Throttle(char type) {
    ManualClock clock;
    ScopedClock scoped(clock);
    CMIDIDevice device;
    device.mType = type;
    device.ConfigureDevice();
    int granted = 0;
    for (int i = 0; i < 11; ++i) granted += device.CanSendFeedback() ? 1 : 0;
    // A refusal asked the manager for a refresh: let it forget the device before it goes.
    clock.Advance(CMIDIManager::kUpdateQuietNanoseconds + 1);
    CMIDIManager::GetInstance()->Update();
    return std::to_string(granted);
  }
};

TEST_P(ModelCapabilityTest, ShowsInWhatTheControllerGetsAndDoes) {
  EXPECT_EQ(Observe(GetParam().effect, GetParam().type), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ModelCapabilityTest,
    ::testing::Values(
        // Control-change feedback on the one channel the controller listens to.
        CapabilityCase{"IControlsControlChangesOnChannel16", Effect::kControlChangeBytes, 'E',
                       "BF 07 01"},
        CapabilityCase{"MiniControlChangesOnChannel11", Effect::kControlChangeBytes, 'F',
                       "BA 07 01"},
        CapabilityCase{"GenericControlChangesOnTheirChannel", Effect::kControlChangeBytes, 'X',
                       "B2 07 01"},
        // Lights that are on or off only.
        CapabilityCase{"MiniNotesOnOrOff", Effect::kNoteBytes, 'F', "91 0A 01 81 0B 00"},
        CapabilityCase{"GenericNotesKeepTheirValue", Effect::kNoteBytes, 'X', "91 0A 7F 81 0B 00"},
        // A controller that shows its own moves gets no feedback of them.
        CapabilityCase{"MiniShowsItsOwnMoves", Effect::kOwnFaderFeedback, 'F', ""},
        CapabilityCase{"GenericIsToldItsOwnMoves", Effect::kOwnFaderFeedback, 'X', "CC 16=64"},
        // Buttons that may send 0 when pressed.
        CapabilityCase{"BcfActsOnZero", Effect::kPressWithZero, 'G', "command, layer 2"},
        CapabilityCase{"BcrActsOnZero", Effect::kPressWithZero, 'H', "command, layer 2"},
        CapabilityCase{"GenericIgnoresZero", Effect::kPressWithZero, 'X', "no command, layer 1"},
        // A unit that may not be there is reported once it has said something.
        CapabilityCase{"BcfWaitsForData", Effect::kReportBeforeData, 'G', "left out"},
        CapabilityCase{"BcrWaitsForData", Effect::kReportBeforeData, 'H', "left out"},
        CapabilityCase{"MackieIsReportedAtOnce", Effect::kReportBeforeData, 'P', "reported"},
        // The X-Touch's own fader curve.
        CapabilityCase{"XTouchCurve", Effect::kFaderCurve, 'N', "-5.00"},
        CapabilityCase{"XTouchExtenderCurve", Effect::kFaderCurve, 'R', "-5.00"},
        CapabilityCase{"McuProExtenderStandardCurve", Effect::kFaderCurve, 'Q', "-4.12"},
        // Which models the mapping file's type line may switch.
        CapabilityCase{"CompactSwitches", Effect::kTypeLine, 'K', "P"},
        CapabilityCase{"GenericSwitches", Effect::kTypeLine, 'X', "P"},
        CapabilityCase{"BcfStays", Effect::kTypeLine, 'G', "G"},
        // Lights by control change or by note.
        CapabilityCase{"NanoLightsByControlChange", Effect::kLightKind, 'D', "CC 32=0"},
        CapabilityCase{"MidiMixLightsByNote", Effect::kLightKind, 'B', "Note 1=0"},
        // A held modifier needs the button's release.
        CapabilityCase{"GenericSendsReleases", Effect::kHeldModifier, 'X', "assignable"},
        CapabilityCase{"BcfSendsNoReleases", Effect::kHeldModifier, 'G', "refused"},
        // A jog knob at its end is put back to the centre where controls show values.
        CapabilityCase{"GenericKnobRecentred", Effect::kJogAtItsEnd, 'X', "CC 11=64"},
        CapabilityCase{"LaunchpadShowsNoValues", Effect::kJogAtItsEnd, 'J', ""},
        // The MCU Pro's feedback is paced.
        CapabilityCase{"McuProThrottled", Effect::kElevenSends, 'P', "10"},
        CapabilityCase{"XTouchUnthrottled", Effect::kElevenSends, 'N', "11"},
        // Generic controllers learn each control's mode from its values.
        CapabilityCase{"GenericLearns", Effect::kButtonLearnt, 'X', "Button"},
        CapabilityCase{"AlternativeGenericLearns", Effect::kButtonLearnt, 'Y', "Button"},
        CapabilityCase{"KnownModelKeepsItsModes", Effect::kButtonLearnt, 'K', "Absolute"},
        // A touched motor fader waits for the hand.
        CapabilityCase{"XTouchFaderTouched", Effect::kTouchedFader, 'N', ""},
        CapabilityCase{"MidiMixHasNoTouch", Effect::kTouchedFader, 'B', "PB 0=7440"},
        // Display strips show the labels of the listed controls.
        CapabilityCase{"McuProStrips", Effect::kStripLabels, 'P', "16 from 0=Audio 1"},
        CapabilityCase{"MidiMixHasNoStrips", Effect::kStripLabels, 'B', "0"},
        CapabilityCase{"XTouchResendsChangedLights", Effect::kLightsOnSwitch, 'N', "1 lights"},
        CapabilityCase{"McuProExtenderResendsChangedLights", Effect::kLightsOnSwitch, 'Q',
                       "1 lights"},
        CapabilityCase{"MidiMixResendsEveryLight", Effect::kLightsOnSwitch, 'B', "19 lights"}),
    CaseName());

}  // namespace
}  // namespace zv::testing
