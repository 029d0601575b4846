/*
 * Exercises the per-device function mapper through the shared engine fixture. Each test binds
 * controls by feeding mapping-file lines to ApplyLine, then drives layer or bank changes or value
 * updates. It then checks what reached the recording handler, the display pipe or the binding
 * lists. Bindings are filed into a general key list, a mixer key list used on layer 0, or one of
 * eight control layers. Filing a binding leaves "internal none" placeholders in the lists it did
 * not go to, and several tests rely on that.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "EngineFixture.h"
#include "ManualClock.h"
#include "actions/CMIDIInternalAction.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/ZVLayerObserver.h"

namespace zv::testing {
namespace {

class MapperTest : public EngineFixture {
 protected:
  // Clearing the handler after GetMapper leaves out whatever the mapper's creation recorded, so
  // the counts the tests check cover only their own calls.
  void SetUp() override {
    EngineFixture::SetUp();
    device = &AddDevice("Controller", 'X');
    mapper = processor->GetMapper(device);
    handler = &Handler(*device);
    handler->Clear();
  }

  // The bindings of a list as mapping-file lines.
  static std::vector<std::string> Lines(const BindingList& list) {
    // The order is the list's own, so comparing these lines also checks the order in which
    // bindings were filed.
    std::vector<std::string> lines;
    for (const auto& action : list) lines.push_back(action->Line());
    return lines;
  }

  // Pointers set anew by each SetUp; the test never deletes them.
  CMIDIDevice* device = nullptr;
  CMIDI2FunctionMapper* mapper = nullptr;
  RecordingHandler* handler = nullptr;
};

// Records every layer number reported to the observer, in order, so a test sees both which layer
// changes went out and how many.
struct LayerRecorder : ZVLayerObserver {
  void LayerChanged(CMIDIDevice*, std::uint8_t layer) override { layers.push_back(layer); }
  std::vector<int> layers;
};

TEST_F(MapperTest, FilingAddsPlaceholdersToTheOtherLists) {
  // On layer 1 a key binding goes to keyFunctions, while mixerKeyFunctions gets the "internal
  // none" placeholder for the same key.
  mapper->currentLayer = 1;
  mapper->ApplyLine("K 5 internal viewFunctions");
  EXPECT_EQ(Lines(mapper->keyFunctions), std::vector<std::string>{"K 5 internal viewFunctions"});
  EXPECT_EQ(Lines(mapper->mixerKeyFunctions), std::vector<std::string>{"K 5 internal none"});

  mapper->currentLayer = 3;
  // On layer 3 the binding goes into layers[3], and each of the other seven layers gets a "C 16
  // internal none" placeholder.
  mapper->ApplyLine("C 16 chencoder 1");
  for (std::uint8_t layer = 0; layer < 8; ++layer) {
    EXPECT_EQ(Lines(mapper->layers[layer]),
              std::vector<std::string>{layer == 3 ? "C 16 chencoder 1" : "C 16 internal none"});
  }

  // Filing the same key again replaces it; lists stay sorted by number, then kind.
  mapper->ApplyLine("C 16 chpan 2");
  // The lists sort by number, then by kind: "C 2" sorts before "P 2", and both sort before "C 16",
  // whatever order they were applied in.
  mapper->ApplyLine("P 2 chfader 1");
  mapper->ApplyLine("C 2 chencoder 3");
  EXPECT_EQ(Lines(mapper->layers[3]),
            (std::vector<std::string>{"C 2 chencoder 3", "P 2 chfader 1", "C 16 chpan 2"}));
  // The placeholders in layer 0 keep the same order, though only C 16 was ever replaced on layer
  // 3.
  EXPECT_EQ(
      Lines(mapper->layers[0]),
      (std::vector<std::string>{"C 2 internal none", "P 2 internal none", "C 16 internal none"}));
}

TEST_F(MapperTest, ButtonControllersUseTheKeyLists) {
  device->mPerControlModes = false;  // fixed modes, as a known model's row gives them
  // Control 20 is declared a button, so its C binding is filed like a key: into keyFunctions on
  // layer 2, not into layers[2].
  device->mButtonControls = {20};
  mapper->currentLayer = 2;
  mapper->ApplyLine("C 20 internal IncreaseLayer");
  EXPECT_EQ(Lines(mapper->keyFunctions), std::vector<std::string>{"C 20 internal IncreaseLayer"});
  EXPECT_TRUE(mapper->layers[2].empty());
  // FindControlAction looks a button control up in the key lists; on layer 2 the general list
  // holds the real binding.
  ASSERT_NE(mapper->FindControlAction(0, 20), nullptr);
  mapper->currentLayer = 0;  // the mixer layer uses the mixer key list: a placeholder there
  EXPECT_TRUE(mapper->FindControlAction(0, 20)->IsNoAction());
}

TEST_F(MapperTest, BankSizeFollowsTheWidestFaderBinding) {
  mapper->ApplyLine("C 1 chencoder 12");
  // ComputeBankSize is called directly here; the later steps show that ApplyLine recomputes the
  // size without it.
  mapper->ComputeBankSize();
  EXPECT_EQ(mapper->bankSize, 8);  // encoders and pans do not count
  // A fader on strip 0 does not set the size, so it stays 8.
  mapper->ApplyLine("P 0 chfader 0");
  EXPECT_EQ(mapper->bankSize, 8);
  // A fader binding on layer 5 still counts: strip 4 is the widest fader, giving a bank size of 4.
  mapper->currentLayer = 5;
  mapper->ApplyLine("P 1 chfader 4");
  EXPECT_EQ(mapper->bankSize, 4);
}

TEST_F(MapperTest, IncrementFaderBankWrapsAtTheChannelCount) {
  // Traced with 20 tracks and bank size 8: the bank goes 0 to 1 to 2. Bank 2 holds strips 17 to
  // 24, which includes track 20. A bank 3 would start at 25, beyond the tracks, so the next step
  // wraps to 0 and the one after goes to 1.
  fake.trackCount = 20;
  std::vector<int> banks;
  for (int i = 0; i < 4; ++i) {
    mapper->IncrementFaderBank();
    banks.push_back(mapper->faderBank);
  }
  EXPECT_EQ(banks, (std::vector<int>{1, 2, 0, 1}));

  // In component mode the selected channel's count wins when it is larger.
  mapper->faderBank = 2;
  surface->EnterComponentMode();
  fake.selectedChannel = 7;
  fake.componentCount = 40;
  // With 40 components on the selected channel, bank 3 (strips 25 to 32) still fits, so the step
  // from bank 2 goes to 3 instead of wrapping.
  mapper->IncrementFaderBank();
  EXPECT_EQ(mapper->faderBank, 3);
}

TEST_F(MapperTest, LayersAndBanksChangeOnlyWhenTheHostAllows) {
  LayerRecorder observer;
  surface->AddLayerObserver(&observer);
  // While fake.gate is false, the host refuses: setLayer and SetFaderBank change nothing, and no
  // observer hears of them.
  fake.gate = false;
  mapper->setLayer(3);
  mapper->SetFaderBank(2);
  EXPECT_EQ(mapper->currentLayer, 0);
  EXPECT_EQ(mapper->faderBank, 0);
  EXPECT_TRUE(observer.layers.empty());

  fake.gate = true;
  mapper->setLayer(3);
  mapper->setLayer(9);  // beyond the layers: back to the first
  mapper->SetFaderBank(2);
  // Observers hear 3, then 0 for the out-of-range 9. SetFaderBank also notifies them, with the
  // current layer 0.
  EXPECT_EQ(observer.layers, (std::vector<int>{3, 0, 0}));
  EXPECT_EQ(mapper->faderBank, 2);
  // The observer is removed before the local object goes out of scope.
  surface->RemoveLayerObserver(&observer);
}

TEST_F(MapperTest, SelectingTheCurrentLayerDoesNothing) {
  // Layer 0 is already current, so the host is not even asked and no feedback is sent.
  mapper->setLayer(0);
  EXPECT_EQ(fake.gateQueries, 0);
  EXPECT_TRUE(handler->batches.empty());
}

TEST_F(MapperTest, LayerChangeRefreshesLabelsAndFeedback) {
  // Controls 16 and 17 are the two label strips, and control 5 has an LED.
  device->mLabelControls = {16, 17};
  device->mLedControls = {5};
  mapper->currentLayer = 1;
  // SelectLayer2 selects layer index 1, so its LED on key 5 is lit only while layer 1 is current.
  mapper->ApplyLine("K 5 internal SelectLayer2");
  mapper->currentLayer = 2;
  mapper->ApplyLine("C 16 internal IncrementFaderBank");
  mapper->ApplyLine("P 3 chfader 1");
  mapper->currentLayer = 0;
  handler->Clear();

  mapper->setLayer(1);
  // On layer 1, strip 0 (control 16) shows its placeholder as "free". Strip 1 (control 17) has no
  // binding at all and stays blank.
  EXPECT_EQ(handler->strips, (std::vector<std::string>{"0=free", "1="}));
  EXPECT_EQ(handler->flushes, 1);
  EXPECT_EQ(handler->times, std::vector<std::string>{"02 0"});
  // Layer 2's controls (a placeholder for C 16 and P 3), then the lit layer button.
  ASSERT_EQ(handler->batches.size(), 2u);
  EXPECT_EQ(handler->batches[0].size(), 2u);
  EXPECT_EQ(handler->batches[0][0].kind, FeedbackRecord::kPitchBend);
  EXPECT_EQ(handler->batches[0][0].channel, 3u);
  EXPECT_EQ(handler->batches[0][1].kind, FeedbackRecord::kControlChange);
  EXPECT_EQ(handler->batches[0][1].number, 16u);
  EXPECT_EQ(handler->batches[1],
            (std::vector<FeedbackRecord>{{FeedbackRecord::kNoteOn, 0, 5, 127}}));

  handler->Clear();
  // On layer 2, strip 0 shows IncrementFaderBank's short label, and the layer button's LED is sent
  // off with value 0.
  mapper->setLayer(2);
  EXPECT_EQ(handler->strips, (std::vector<std::string>{"0=FBank+", "1="}));
  EXPECT_EQ(handler->batches.back(),
            (std::vector<FeedbackRecord>{{FeedbackRecord::kNoteOn, 0, 5, 0}}));
}

TEST_F(MapperTest, FeedbackReachesOnlyChannelsOfTheCurrentBank) {
  mapper->ApplyLine("P 0 chfader 1");
  mapper->ApplyLine("P 1 chfader 2");
  // The widest fader is strip 2, so the bank size is 2: bank 0 holds strips 1 and 2, and bank 4
  // holds strips 9 and 10.
  mapper->ApplyLine("P 8 chfader 0");
  handler->Clear();

  mapper->UpdateFaderFeedback(9, 0.0f);  // bank 0 holds channels 1 to 2
  EXPECT_TRUE(handler->AllRecords().empty());
  mapper->UpdateFaderFeedback(0, 0.0f);  // the master is never banked
  ASSERT_EQ(handler->AllRecords().size(), 1u);
  // The master fader's value goes to the control bound to strip 0, pitch-bend channel 8.
  EXPECT_EQ(handler->AllRecords()[0].channel, 8u);

  handler->Clear();
  mapper->faderBank = 4;  // bankSize 2: channels 9 and 10
  mapper->UpdateFaderFeedback(9, 0.0f);
  ASSERT_EQ(handler->AllRecords().size(), 1u);
  EXPECT_EQ(handler->AllRecords()[0].kind, FeedbackRecord::kPitchBend);
  // Strip 9 is the first strip of bank 4, so its value goes to the control bound to strip 1,
  // pitch-bend channel 0.
  EXPECT_EQ(handler->AllRecords()[0].channel, 0u);

  // Meters follow the same banking: strips 9 and 10 are in bank 4 and are sent, while strip 3 is
  // not in the bank and is dropped.
  mapper->UpdateMeterLevels({{9, 0.5f}, {10, 0.75f}, {3, 1.0f}});
  EXPECT_EQ(handler->meters, (std::vector<float>{0.5f, 0.75f}));
}

// Feedback finds its bindings through an index of what each shows: every way the lists change
// must reach it, or a control goes on showing the strip it was bound to before.
TEST_F(MapperTest, FeedbackFollowsEveryChangeOfTheBindings) {
  enum Update { fader, pan };
  // The controls that were sent the strip's value: pitch-bend channels as "P<n>", others "C<n>".
  const auto sentTo = [this](Update update, std::uint32_t strip) {
    handler->Clear();
    if (update == fader) {
      mapper->UpdateFaderFeedback(strip, 0.0f);
    } else {
      mapper->UpdatePanFeedback(strip, 0.0f);
    }
    std::vector<std::string> controls;
    for (const FeedbackRecord& r : handler->AllRecords()) {
      controls.push_back(r.kind == FeedbackRecord::kPitchBend ? "P" + std::to_string(r.channel)
                                                              : "C" + std::to_string(r.number));
    }
    return controls;
  };
  using Sent = std::vector<std::string>;

  mapper->ApplyLine("P 0 chfader 1");
  mapper->ApplyLine("C 16 chpan 1");
  EXPECT_EQ(sentTo(fader, 1), Sent{"P0"});

  mapper->ApplyLine("P 0 chfader 2");  // the control learnt another strip
  EXPECT_EQ(sentTo(fader, 1), Sent{});
  EXPECT_EQ(sentTo(fader, 2), Sent{"P0"});
  mapper->ApplyLine("C 17 chpan 1");  // a second control for the same strip
  EXPECT_EQ(sentTo(pan, 1), (Sent{"C16", "C17"}));

  // Copied with overwrite into layer 3. There C 16 is only a placeholder, so on layer 3 the pan of
  // strip 1 reaches C17 alone.
  mapper->CopyControlToLayer('C', 0, 17, 3, true);
  mapper->currentLayer = 3;
  EXPECT_EQ(sentTo(pan, 1), Sent{"C17"});

  mapper->currentLayer = 0;
  std::istringstream file("P 5 chfader 1\n");
  // Reading a mapping replaces the bindings, so the index loses strip 2's fader and both pan
  // controls. Strip 1's fader now reaches P 5.
  ASSERT_TRUE(mapper->ReadMapping(file));
  EXPECT_EQ(sentTo(fader, 2), Sent{});
  EXPECT_EQ(sentTo(fader, 1), Sent{"P5"});
  EXPECT_EQ(sentTo(pan, 1), Sent{});
}

TEST_F(MapperTest, DisabledMapperSendsNothing) {
  mapper->ApplyLine("P 0 chfader 1");
  // Once disabled, controller refresh, fader feedback and layer info all send nothing to the
  // handler or the display pipe.
  mapper->ApplyLine("_Disabled");
  handler->Clear();
  mapper->UpdateController();
  mapper->UpdateFaderFeedback(1, 0.0f);
  mapper->SendLayerInfo();
  EXPECT_TRUE(handler->batches.empty());
  EXPECT_TRUE(pipe->lines.empty());
}

TEST_F(MapperTest, ActionInfoGoesToTheDisplayProgramUnlessAMessageHoldsIt) {
  ManualClock clock(10'000'000'000, 1'700'000'000);
  ScopedClock scoped(clock);
  // With showInfo on, the action's readable name goes to the display pipe as an "F" line led by
  // the device name.
  mapper->showInfo = true;
  mapper->ApplyLine("K 7 internal viewFunctions");
  CMIDIAction* action = mapper->FindKeyAction(0, 7);

  mapper->ShowActionInfo(action, 0.0f, false);
  ASSERT_EQ(pipe->lines.size(), 2u);
  EXPECT_EQ(pipe->lines[0], "FController: View Controller Functions in Browser\n");
  EXPECT_EQ(pipe->lines[1].substr(0, 1), "L");  // the layer information, once
  EXPECT_TRUE(mapper->infoSent);

  // A pending message stamped with the current time holds the display pipe while no more than 3 s
  // have passed.
  ZelvaneMidi::SurfaceTestPeer::IpcMessagePending(*surface) = true;
  ZelvaneMidi::SurfaceTestPeer::IpcMessageTime(*surface) = clock.SteadyNanoseconds();
  clock.Advance(3'000'000'000);
  mapper->ShowActionInfo(nullptr, 0.0f, false);
  EXPECT_EQ(pipe->lines.size(), 2u);  // still held at exactly 3 s
  clock.Advance(1);
  // One nanosecond past 3 s the hold ends: the info line is written and the pending flag is
  // cleared.
  mapper->ShowActionInfo(nullptr, 0.0f, false);
  ASSERT_EQ(pipe->lines.size(), 3u);
  EXPECT_EQ(pipe->lines[2], "FController: No Action\n");
  EXPECT_FALSE(surface->PipeMessagePending());
}

TEST_F(MapperTest, ValueShowsOnTheStripOfItsControl) {
  ManualClock clock(5'000, 0);
  ScopedClock scoped(clock);
  device->mLabelControls = {20, 21};
  mapper->ApplyLine("C 21 chencoder 2");
  // Control 21 is the second label control, so its value shows on strip 1. Passing true also
  // starts the on-surface message, timed by the manual clock.
  mapper->ShowActionInfo(mapper->FindControlAction(0, 21), 0.25f, true);
  EXPECT_EQ(handler->values, std::vector<std::string>{"1=0.25"});
  EXPECT_TRUE(surface->MessageShowing());
  EXPECT_EQ(surface->MessageTime(), 5'000);
}

TEST_F(MapperTest, CopyOperationsShareTheBinding) {
  mapper->currentLayer = 1;
  mapper->ApplyLine("K 5 internal viewFunctions");
  mapper->ApplyLine("K 6 internal updateController");
  mapper->currentLayer = 0;
  mapper->ApplyLine("K 6 internal SelectLayer3");

  // From layer 1's key list into the mixer list: the real binding on 6 is kept without overwrite.
  mapper->currentLayer = 1;
  // Without overwrite, key 5 only had a placeholder in the mixer list and takes the binding, while
  // key 6 keeps its real SelectLayer3.
  mapper->CopyKeyToOtherKeyList('K', 0, 5, false);
  mapper->CopyKeyToOtherKeyList('K', 0, 6, false);
  EXPECT_EQ(Lines(mapper->mixerKeyFunctions),
            (std::vector<std::string>{"K 5 internal viewFunctions", "K 6 internal SelectLayer3"}));
  // Both lists hold the same action object, so both lookups return one pointer.
  EXPECT_EQ(mapper->FindAction(mapper->mixerKeyFunctions, 0, 5, 'K'),
            mapper->FindAction(mapper->keyFunctions, 0, 5, 'K'));
  mapper->CopyKeyToOtherKeyList('K', 0, 6, true);
  // With overwrite, the real binding on key 6 is replaced too.
  EXPECT_EQ(Lines(mapper->mixerKeyFunctions)[1], "K 6 internal updateController");

  mapper->ApplyLine("C 16 chencoder 1");
  mapper->CopyControlToLayer('C', 0, 16, 4, false);
  mapper->CopyControlToLayer('C', 0, 16, 9, false);  // no such layer
  EXPECT_EQ(Lines(mapper->layers[4]), std::vector<std::string>{"C 16 chencoder 1"});

  BindingList target;
  // Layer 1 holds C 16 because currentLayer was still 1 when it was applied.
  mapper->CopyBindings(mapper->layers[1], target, true);
  EXPECT_EQ(Lines(target), std::vector<std::string>{"C 16 chencoder 1"});
}

TEST_F(MapperTest, SelectLedsFollowTheSelectedChannel) {
  device->mLedControls.clear();
  for (const char* line :
       {"K 24 chstate 1 Select", "K 25 chstate 2 Select", "K 26 chstate 0 Select"}) {
    // On layer 0, each key is filed in the mixer key list.
    mapper->currentLayer = 0;
    mapper->ApplyLine(line);
  }
  ASSERT_EQ(mapper->mixerKeyFunctions.size(), 3u);
  handler->Clear();
  // Selecting strip 2 lights key 25, which is bound to strip 2, and sends off to the keys of
  // strips 1 and 0.
  mapper->UpdateSelectLEDs(2);
  EXPECT_EQ(handler->AllRecords(),
            (std::vector<FeedbackRecord>{{FeedbackRecord::kNoteOn, 0, 24, 0},
                                         {FeedbackRecord::kNoteOn, 0, 25, 127},
                                         {FeedbackRecord::kNoteOn, 0, 26, 0}}));
  handler->Clear();
  mapper->UpdateSelectLEDs(12);  // outside the bank
  EXPECT_TRUE(handler->batches.empty());
}

}  // namespace
}  // namespace zv::testing
