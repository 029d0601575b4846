/*
 * Checks the processor that routes incoming MIDI from each device to the bindings of that device's
 * mapper. It also checks broadcasts that reach matching bindings on every enabled mapper, and the
 * suspend and resume gate around dispatch. ProbeAction records which handler a message ended in,
 * and HookAction runs test code on a press. The fixture files both straight into the lists with
 * AddKeyBinding and AddControlBinding, on a chosen layer. Further suites check the shared modifier
 * state and the internal actions that change layers and fader banks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "EngineFixture.h"
#include "actions/CMIDIInternalAction.h"
#include "mapping/ZVModifiers.h"

namespace zv::testing {
namespace {

// An action that records how the processor reached it.
class ProbeAction : public CMIDIAction {
 public:
  // The calls vector is borrowed from the fixture and must outlive the action.
  ProbeAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
              std::vector<std::string>* calls)
      : CMIDIAction(mapper, number, kind), calls(calls) {}
  void OnRelative(std::uint8_t n, std::uint8_t v) override { Add("relative", n, v); }
  void OnAbsolute7(std::uint8_t n, std::uint8_t v) override { Add("absolute7", n, v); }
  void OnButtonCC(std::uint8_t n, std::uint8_t v) override { Add("button", n, v); }
  // For pitch bend the first value is the channel, and the value is the 14-bit bend.
  void OnAbsolute14(std::uint8_t c, std::uint16_t v) override { Add("absolute14", c, v); }
  void OnPress(std::uint8_t, std::uint8_t n, std::uint8_t v) override { Add("press", n, v); }
  void OnRelease(std::uint8_t, std::uint8_t n, std::uint8_t v) override { Add("release", n, v); }

 private:
  // Each entry reads as "handler number value", so a test can compare the exact sequence of
  // handlers reached.
  void Add(const char* what, unsigned n, unsigned v) {
    calls->push_back(std::string(what) + " " + std::to_string(n) + " " + std::to_string(v));
  }
  std::vector<std::string>* calls;
};

// A key binding that runs what the test gives it.
class HookAction : public CMIDIAction {
 public:
  // The action is always filed as kind 'K', and only a press runs the hook.
  HookAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, std::function<void()> hook)
      : CMIDIAction(mapper, number, 'K'), hook(std::move(hook)) {}
  void OnPress(std::uint8_t, std::uint8_t, std::uint8_t) override { hook(); }

 private:
  std::function<void()> hook;
};

class ProcessorTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    device = &AddDevice("Controller", 'X');
    mapper = processor->GetMapper(device);
    mapper->loading = true;  // keep the bank size out of the way of probe actions
    // Filed here: key 7, control 16 and pitch bend 3 on layer 0, and pitch bend 4 only on layer 2.
    // Filing leaves placeholders for each of them in the other lists.
    Bind(0, std::make_shared<ProbeAction>(mapper, 7, 'K', &calls), true);
    Bind(0, std::make_shared<ProbeAction>(mapper, 16, 'C', &calls), false);
    Bind(0, std::make_shared<ProbeAction>(mapper, 3, 'P', &calls), false);
    Bind(2, std::make_shared<ProbeAction>(mapper, 4, 'P', &calls), false);
    mapper->loading = false;
  }

  // Bind switches layer only for the filing call and always returns to layer 0, so every test
  // starts on the first layer.
  void Bind(std::uint8_t layer, const CMIDIActionPtr& action, bool key) {
    mapper->currentLayer = layer;
    if (key) {
      mapper->AddKeyBinding(action);
    } else {
      mapper->AddControlBinding(action);
    }
    mapper->currentLayer = 0;
  }

  CMIDIDevice* device = nullptr;
  CMIDI2FunctionMapper* mapper = nullptr;
  std::vector<std::string> calls;
};

TEST_F(ProcessorTest, MessagesReachTheirBindingEntries) {
  processor->OnControlChange(device, 0, 16, 100);
  // A delta of 65 reaches OnRelative with the raw value.
  processor->OnControlDelta(device, 0, 16, 65);
  processor->OnControlDelta(device, 0, 16, 0);  // no step reaches no binding
  processor->OnControlButton(device, 0, 16, 127);
  processor->OnNoteOn(device, 0, 7, 90);
  processor->OnNoteOn(device, 0, 7, 0);  // velocity 0 is a release
  processor->OnNoteOff(device, 0, 7, 64);
  // For pitch bend the channel takes the place of a control number.
  processor->OnPitchBend(device, 3, 8191);
  processor->OnNoteOn(device, 0, 99, 90);  // unbound
  EXPECT_EQ(calls, (std::vector<std::string>{"absolute7 16 100", "relative 16 65", "button 16 127",
                                             "press 7 90", "release 7 0", "release 7 64",
                                             "absolute14 3 8191"}));
}

TEST_F(ProcessorTest, PitchBendFallsBackToTheFirstLayer) {
  // A layer whose list lacks the channel altogether (filing always leaves a placeholder).
  auto& third = mapper->layers[2];
  // P 3 is removed from layer 2 by hand, because filing would have left a placeholder there that
  // takes the message.
  third.erase(
      std::remove_if(third.begin(), third.end(),
                     [](const CMIDIActionPtr& a) { return a->kind == 'P' && a->number == 3; }),
      third.end());
  mapper->currentLayer = 2;
  processor->OnPitchBend(device, 3, 100);  // no binding on layer 2: the first layer's
  processor->OnPitchBend(device, 4, 200);  // layer 2's own
  mapper->currentLayer = 0;
  processor->OnPitchBend(device, 4, 300);  // a placeholder on the first layer: nothing
  EXPECT_EQ(calls, (std::vector<std::string>{"absolute14 3 100", "absolute14 4 200"}));
}

TEST_F(ProcessorTest, SuspendedOrDisabledReachesNoBinding) {
  // While suspended, messages reach no binding. After Resume, a disabled mapper still drops them.
  processor->Suspend();
  processor->OnNoteOn(device, 0, 7, 90);
  processor->OnControlChange(device, 0, 16, 1);
  processor->Resume();
  mapper->ApplyLine("_Disabled");
  processor->OnNoteOn(device, 0, 7, 90);
  processor->OnNoteOff(device, 0, 7, 0);
  processor->OnPitchBend(device, 3, 1);
  EXPECT_TRUE(calls.empty());
}

// A binding that suspends (on the MIDI thread, inside the message it runs for) must not wait for
// itself; the messages after it reach nothing until Resume.
TEST_F(ProcessorTest, SuspendFromInsideABindingReturnsAtOnce) {
  // Key 8 calls Suspend from inside its own press on the MIDI thread, so the join below returns
  // only if Suspend does not wait for that binding.
  Bind(0, std::make_shared<HookAction>(mapper, 8, [this] { processor->Suspend(); }), true);
  std::thread midi([this] {
    processor->OnNoteOn(device, 0, 8, 127);
    processor->OnNoteOn(device, 0, 7, 90);
  });
  midi.join();
  EXPECT_TRUE(processor->IsSuspended());
  EXPECT_TRUE(calls.empty());
  processor->Resume();
  processor->OnNoteOn(device, 0, 7, 90);
  EXPECT_EQ(calls, std::vector<std::string>{"press 7 90"});
}

// The Assign window suspends while a binding runs on a MIDI thread: Suspend returns only after
// that binding has ended.
TEST_F(ProcessorTest, SuspendWaitsForABindingRunningElsewhere) {
  // Handshake between the threads: the hook sets running, the main thread sets suspending just
  // before Suspend, and sets returned after Suspend comes back. returnedWhileRunning tells whether
  // Suspend had already come back while the hook was still inside the binding.
  std::atomic<bool> running{false};
  std::atomic<bool> suspending{false};
  std::atomic<bool> returned{false};
  std::atomic<bool> returnedWhileRunning{false};
  Bind(0,
       std::make_shared<HookAction>(mapper, 8,
                                    [&] {
                                      running = true;
                                      while (!suspending) std::this_thread::yield();
                                      // Give a wrongly returning Suspend every chance.
                                      for (int i = 0; i < 1000; ++i) std::this_thread::yield();
                                      returnedWhileRunning = returned.load();
                                    }),
       true);
  std::thread midi([this] { processor->OnNoteOn(device, 0, 8, 127); });
  while (!running) std::this_thread::yield();
  suspending = true;
  processor->Suspend();
  returned = true;
  midi.join();
  EXPECT_FALSE(returnedWhileRunning);
  // Still suspended, so key 7 reaches no binding; Resume at the end lifts the suspend.
  processor->OnNoteOn(device, 0, 7, 90);
  EXPECT_TRUE(calls.empty());
  processor->Resume();
}

TEST_F(ProcessorTest, FirstMessageOfANewControllerCreatesItsMapper) {
  CMIDIDevice& other = AddDevice("Second", 'X');
  // The device named "Second" reads this file when its mapper is created: on layer 1, key 9 runs
  // IncreaseLayer.
  WriteText(GetUserFolder() / "Second.dat", "L1\nK 9 internal IncreaseLayer\n");
  // The processor's infoClient is passed on to the new mapper as showInfo.
  processor->infoClient = true;
  // The first message from a device without a mapper creates one before dispatch, so this same
  // press already runs the loaded binding.
  processor->OnNoteOn(&other, 0, 9, 127);
  const auto mappers = processor->Mappers();
  ASSERT_EQ(mappers->size(), 2u);
  // The new mapper is appended after the fixture's own.
  CMIDI2FunctionMapper& created = *(*mappers)[1];
  EXPECT_EQ(created.GetDevice(), &other);
  EXPECT_TRUE(created.showInfo);
  EXPECT_EQ(created.currentLayer, 2);  // loaded on layer 1, then the binding ran
  EXPECT_EQ(processor->GetMapper(&other), &created);
}

TEST_F(ProcessorTest, BroadcastsReachMatchingBindingsOnEnabledMappers) {
  CMIDIDevice& other = AddDevice("Second", 'X');
  CMIDI2FunctionMapper& first = *processor->GetMapper(device);
  CMIDI2FunctionMapper& second = *processor->GetMapper(&other);
  for (CMIDI2FunctionMapper* mapper : {&first, &second}) {
    mapper->ApplyLine("K 5 transport Play");
    mapper->ApplyLine("K 6 chstate 3 Solo");
    mapper->ApplyLine("K 7 chstate 4 Solo");
    mapper->ApplyLine("K 8 chstate 3 Mute");  // the same strip, another state
    mapper->ApplyLine("K 9 transport Stop");
  }
  // The disabled mapper receives none of the broadcasts.
  second.ApplyLine("_Disabled");
  Handler(*device).Clear();
  // Each notification sends one batch, only to the keys bound to that transport function or that
  // strip and state. Play reaches key 5 but not Stop on 9. The solo of strip 3 reaches key 6, but
  // not the solo of strip 4 on 7 nor the mute of strip 3 on 8.
  processor->NotifyTransportPlay(true);
  processor->NotifyChannelState(3, 1, true);
  EXPECT_TRUE(Handler(other).batches.empty());
  ASSERT_EQ(Handler(*device).batches.size(), 2u);
  EXPECT_EQ(Handler(*device).batches[0].at(0).number, 5u);  // Play only
  EXPECT_EQ(Handler(*device).batches[0].size(), 1u);
  EXPECT_EQ(Handler(*device).batches[1].at(0).number, 6u);  // the solo of strip 3 only
  EXPECT_EQ(Handler(*device).batches[1].size(), 1u);
}

TEST(ModifiersTest, HeldByTwoButtonsUntilBothReleaseAndPanicClears) {
  // ZVModifiers is one shared instance, so the test clears it before use to start from no held or
  // locked modifier.
  ZVModifiers& modifiers = ZVModifiers::Instance();
  modifiers.Clear();
  CMIDIDevice a;
  a.SetId('X');
  CMIDIDevice b;
  b.SetId('F');
  const std::uint32_t keyA = ZVModifiers::HolderKey('K', &a, 10);
  const std::uint32_t keyB = ZVModifiers::HolderKey('K', &b, 10);
  // The holder key packs the kind into the top byte and the device id into the next, then adds the
  // control number. So the same control on two devices gives two holders.
  EXPECT_EQ(keyA, (std::uint32_t{'K'} << 24) + (std::uint32_t{'X'} << 16) + 10);
  EXPECT_NE(keyA, keyB);

  // Shift stays on while any holder still holds it; only releasing the last holder turns it off.
  modifiers.Hold(ZVModifiers::kShift, keyA);
  modifiers.Hold(ZVModifiers::kShift, keyB);
  modifiers.Release(ZVModifiers::kShift, keyA);
  EXPECT_TRUE(modifiers.IsShift());
  modifiers.Release(ZVModifiers::kShift, keyB);
  EXPECT_FALSE(modifiers.IsShift());

  modifiers.ToggleLock(ZVModifiers::kAlt);
  // A locked Alt, a held Control and a flipped toggle are all cleared by Clear.
  modifiers.Hold(ZVModifiers::kControl, keyA);
  modifiers.FlipToggle(ZVModifiers::kScrub);
  EXPECT_TRUE(modifiers.IsAlt() && modifiers.IsControl() &&
              modifiers.GetToggle(ZVModifiers::kScrub));
  modifiers.Clear();
  EXPECT_FALSE(modifiers.IsAlt() || modifiers.IsControl() ||
               modifiers.GetToggle(ZVModifiers::kScrub));
}

class InternalActionTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    device = &AddDevice("Controller", 'X');
    mapper = processor->GetMapper(device);
  }
  // Binds key 1 to the keyword on the current layer, then presses it with velocity 127.
  void Press(const char* keyword) {
    mapper->ApplyLine(std::string("K 1 internal ") + keyword);
    processor->OnNoteOn(device, 0, 1, 127);
  }
  CMIDIDevice* device = nullptr;
  CMIDI2FunctionMapper* mapper = nullptr;
};

TEST_F(InternalActionTest, LayerButtonsWrapAround) {
  // From layer 7, IncreaseLayer wraps to 0. On layer 0, DecreaseLayer, filed in the mixer list,
  // wraps back to 7.
  mapper->currentLayer = 7;
  Press("IncreaseLayer");
  EXPECT_EQ(mapper->currentLayer, 0);
  Press("DecreaseLayer");  // filed on the mixer layer
  EXPECT_EQ(mapper->currentLayer, 7);
  mapper->currentLayer = 0;
  Press("SelectLayer3");
  EXPECT_EQ(mapper->currentLayer, 2);
  // On layer 2, key 1 is found in the general key list, which still holds IncreaseLayer from the
  // first press.
  EXPECT_FALSE(mapper->FindKeyAction(0, 1)->IsNoAction());
}

TEST_F(InternalActionTest, SelectLayerLightIsOnExactlyOnItsLayer) {
  // kSelectLayer1 + 2 is SelectLayer3, which selects layer index 2, so its light is on only there.
  CMIDIInternalAction select(mapper, 1, 'K', CMIDIInternalAction::kSelectLayer1 + 2);
  for (std::uint8_t layer = 0; layer < 8; ++layer) {
    mapper->currentLayer = layer;
    EXPECT_EQ(select.IsLit(), layer == 2) << int{layer};
  }
}

TEST_F(InternalActionTest, FaderBankButtons) {
  fake.trackCount = 20;
  Press("DecrementFaderBank");
  EXPECT_EQ(fake.gateQueries, 0);  // at bank 0 not even the host is asked
  // Twenty tracks with bank size 8 allow bank 1, so this time the host is asked and agrees.
  Press("IncrementFaderBank");
  EXPECT_EQ(mapper->faderBank, 1);
  Press("DecrementFaderBank");
  EXPECT_EQ(mapper->faderBank, 0);
}

TEST_F(InternalActionTest, ReleaseNeverRunsTheFunction) {
  mapper->ApplyLine("K 1 internal IncreaseLayer");
  // A note-on with velocity 0 counts as a release, like the note-off after it.
  processor->OnNoteOn(device, 0, 1, 0);
  processor->OnNoteOff(device, 0, 1, 0);
  EXPECT_EQ(mapper->currentLayer, 0);
}

TEST_F(InternalActionTest, BControlButtonsRunOnEveryValue) {
  struct Case {
    char type;
    std::uint8_t value;
    int layer;
  };
  // For type 'X', a button control runs only on values above 64: 0 and 64 leave the layer, and 65
  // raises it. For 'G' and 'H', after ConfigureDevice, even value 0 runs it.
  for (const Case c :
       {Case{'X', 0, 0}, Case{'X', 64, 0}, Case{'X', 65, 1}, Case{'G', 0, 1}, Case{'H', 0, 1}}) {
    device->mType = c.type;
    device->ConfigureDevice();
    mapper->currentLayer = 0;
    // Filed anew each round, replacing the previous C 30 binding after the type change.
    mapper->ApplyLine("C 30 internal IncreaseLayer");
    processor->OnControlChange(device, 0, 30, c.value);
    EXPECT_EQ(mapper->currentLayer, c.layer) << c.type << " " << int{c.value};
  }
}

TEST_F(InternalActionTest, NonePlaceholderReadsAsFree) {
  // kNone is the placeholder that filing leaves: it is written as "internal none" and shows as
  // "free" on labels.
  CMIDIInternalAction none(mapper, 4, 'K', CMIDIInternalAction::kNone);
  EXPECT_TRUE(none.IsNoAction());
  EXPECT_EQ(none.Line(), "K 4 internal none");
  EXPECT_EQ(none.ShortLabel(), "free");
  EXPECT_EQ(none.ReadableName(), "No Action");
}

}  // namespace
}  // namespace zv::testing
