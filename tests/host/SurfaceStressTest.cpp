// The whole plug-in core under the threads a working editor gives it: the host thread idling,
// notifying and reconnecting while controllers are plugged in and out and play at full speed,
// a second plug-in instance coming and going, and drivers being replaced while they are used;
// the setup window's layer observers coming and going, and its suspending, while controllers play.
// Built with ThreadSanitizer in its own preset, and with the other sanitizers in the native one.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ManagerFixture.h"
#include "SimulatedEditor.h"
#include "SurfaceTestPeer.h"
#include "Transcript.h"
#include "host/MidiControlSurface.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "mapping/ZVLayerObserver.h"
#include "midi/CMIDIDeviceHandler.h"
#include "setup_ui/ZVSetupController.h"
#include "setup_ui/ZVSetupPrompts.h"
#include "support/Settings.h"
#include "support/UpdateVersion.h"
#ifndef _WIN32
#include "support/native/NativePlatform.h"
#endif

namespace zv::testing {
namespace {

using Port = decltype(std::declval<PortHub&>().AddInput(std::string()));

// Faders, mutes, a layer key and the transport on every controller, so that messages run real
// actions against the editor and feedback flows back while the host thread walks the mappers.
constexpr char kMapping[] =
    "TX\n"
    "L1\n"
    "K 1 internal SelectLayer1\n"
    "K 2 internal SelectLayer2\n"
    "K 3 transport Play\n"
    "L0\n"
    "K 1 internal SelectLayer1\n"
    "K 2 internal SelectLayer2\n"
    "K 16 chstate 1 Mute\n"
    "K 17 chstate 2 Solo\n"
    "L0\n"
    "P 0 chfader 1\n"
    "P 1 chfader 2\n"
    "C 7 chpan 1\n"
    "L1\n"
    "P 0 chfader 3\n";

// The same with Stop on the transport key: the editor lets layers change only while its
// transport is stopped, so these controllers keep switching layers all the time.
std::string LayerSwitchingMapping() {
  std::string mapping = kMapping;
  const std::string play = "transport Play";
  mapping.replace(mapping.find(play), play.size(), "transport Stop");
  return mapping;
}

// Counts the layer changes it hears. A call after its destruction, or while the test forbids
// calls, counts as a fault (the sanitizers see the former too).
class WatchingObserver : public ZVLayerObserver {
 public:
  explicit WatchingObserver(std::atomic<int>& faults) : faults(faults) {}
  ~WatchingObserver() override { alive = false; }
  void LayerChanged(CMIDIDevice* device, std::uint8_t) override {
    Check();
    entered = true;
    // Keeps the call open a little, so that removals and suspensions meet it running.
    std::this_thread::yield();
    Check();
    if (device) ++fromControllers;
  }

  std::atomic<bool> alive{true};
  std::atomic<bool> entered{false};
  std::atomic<int> fromControllers{0};
  std::atomic<int>& faults;
  const std::atomic<bool>* forbidden = nullptr;

 private:
  void Check() {
    if (!alive || (forbidden && *forbidden)) ++faults;
  }
};

class SurfaceStressTest : public ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    editor.SetRecording(false);
  }

  void WriteMapping(const std::string& device, const std::string& mapping = kMapping) {
    std::ofstream(zv::platform::ToFsPath((zv::GetUserFolder() / (device + ".dat")).native()))
        << mapping;
  }

  // Plays a mixed stream into the input: faders, pan, keys (layer switches among them), a
  // system-exclusive message now and then.
  void Play(Port input, int messages) {
    for (int n = 0; n < messages; ++n) {
      const auto value = static_cast<std::uint8_t>(n % 128);
      // Keys 1, 2 and 3 in turn, each pressed and released within one round of six.
      const auto key = static_cast<std::uint8_t>(1 + (n / 6) % 3);
      switch (n % 6) {
        case 0:
          hub.InjectShort(input, 0xE0 | (n % 2), value, value);
          break;
        case 1:
          hub.InjectShort(input, 0xB0, 7, value);
          break;
        case 2:
          hub.InjectShort(input, 0x90, key, 127);
          break;
        case 3:
          hub.InjectShort(input, 0x90, static_cast<std::uint8_t>(16 + n % 2), 127);
          break;
        case 4:
          hub.InjectShort(input, 0x80, static_cast<std::uint8_t>(16 + n % 2), 0);
          break;
        default:
          if (n % 300 == 5) hub.InjectLong(input, {0xF0, 0x7E, value, 0xF7});
          hub.InjectShort(input, 0x80, key, 0);
          break;
      }
    }
  }

  // Controllers with the stress mapping, each an input and an output of one name.
  void AddDesks(int count, std::vector<Port>& inputs, std::vector<Port>& outputs,
                const std::string& mapping = kMapping) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "Stress Desk " + std::to_string(i);
      WriteMapping(name, mapping);
      inputs.push_back(hub.AddInput(name));
      outputs.push_back(hub.AddOutput(name));
    }
  }

  // One round of what the editor does on its thread.
  static void HostRound(ZelvaneMidi::MidiControlSurface& surface, int round) {
    surface.Idle();
    surface.SetChannelState(0, 1, round % 2 == 0);
    surface.SetPlayState(round % 3 == 0);
    surface.SetComponentParameter(0, 0, 0, 0.5f);
    surface.MixerChanged();
    surface.SelectionChanged();
    surface.LumetriChanged();
  }

  hostsim::Transcript transcript;
  hostsim::SimulatedEditor editor{transcript};
};

TEST_F(SurfaceStressTest, HostThreadHotPlugReconnectsAndASecondInstanceTogether) {
  constexpr int kDevices = 3;
  constexpr int kMessages = 1200;
  std::vector<Port> inputs;
  std::vector<Port> outputs;
  AddDesks(kDevices, inputs, outputs);
  auto first = std::make_unique<ZelvaneMidi::MidiControlSurface>(1, editor.Basic());
  first->Connect(editor.HostReference());
  auto second = std::make_unique<ZelvaneMidi::MidiControlSurface>(1, editor.Basic());
  second->Connect(editor.HostReference());

  std::atomic<bool> running{true};
  std::vector<std::thread> threads;
  for (int i = 0; i < kDevices; ++i) {
    threads.emplace_back([&, i] { Play(inputs[i], kMessages); });
  }
  // Controllers plugged in, played and pulled out again while everything else runs.
  std::atomic<bool> plugging{true};
  threads.emplace_back([&] {
    for (int n = 0; n < 60; ++n) {
      // A new name each time: every plug makes a new device and mapper.
      const std::string name = "Hot Desk " + std::to_string(n);
      const Port input = hub.AddInput(name);
      const Port output = hub.AddOutput(name);
      Play(input, 30);
      hub.WaitDelivered(input);
      hub.RemovePort(input);
      hub.RemovePort(output);
    }
    plugging = false;
  });
  // Drivers replaced while input threads and the host thread call into them.
  threads.emplace_back([&] {
    while (running) {
      for (CMIDIDevice* device : manager->Devices()) device->CreateHandler();
      std::this_thread::yield();
    }
  });

  // The host thread: idle, notifications, reconnects, and the second instance disconnected
  // half-way through, exactly as the editor's Disconnect does it.
  for (int round = 0; round < 400 || plugging; ++round) {
    HostRound(*first, round);
    if (second) HostRound(*second, round);
    if (round % 50 == 0) first->Connect(editor.HostReference());
    if (round == 200) {
      second->Disconnect();
      second.reset();
    }
    std::this_thread::yield();
  }
  for (int i = 0; i < kDevices; ++i) threads[static_cast<std::size_t>(i)].join();
  for (const Port input : inputs) hub.WaitDelivered(input);
  running = false;
  for (auto& thread : threads) {
    if (thread.joinable()) thread.join();
  }

  // The bindings ran: the controllers got their feedback.
  FlushSends();
  for (const Port output : outputs) EXPECT_FALSE(hub.TakeSent(output).empty());
  // The first instance still runs on the manager the second one left.
  EXPECT_EQ(CMIDIManager::Shares(), 1);
  ASSERT_NE(CMIDIManager::PeekInstance(), nullptr);
  EXPECT_GE(first->Processor()->Mappers()->size(), static_cast<std::size_t>(kDevices));
  first->Disconnect();
  first.reset();
  EXPECT_EQ(CMIDIManager::Shares(), 0);
  EXPECT_EQ(CMIDIManager::PeekInstance(), nullptr);
}

// The setup window adds its observer, and takes it out and destroys it at once when it closes,
// while the controllers switch layers on their MIDI threads and the host thread walks the list.
TEST_F(SurfaceStressTest, LayerObserversComeAndGoWhileControllersSwitchLayers) {
  constexpr int kDevices = 3;
  std::vector<Port> inputs;
  std::vector<Port> outputs;
  AddDesks(kDevices, inputs, outputs, LayerSwitchingMapping());
  auto surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(1, editor.Basic());
  surface->Connect(editor.HostReference());
  std::atomic<int> faults{0};
  WatchingObserver steady(faults);
  surface->AddLayerObserver(&steady);

  std::atomic<int> playing{kDevices};
  std::vector<std::thread> players;
  for (int i = 0; i < kDevices; ++i) {
    players.emplace_back([&, i] {
      Play(inputs[static_cast<std::size_t>(i)], 1200);
      hub.WaitDelivered(inputs[static_cast<std::size_t>(i)]);
      --playing;
    });
  }
  std::thread setupWindows([&] {
    for (int round = 0; round < 300 || playing > 0; ++round) {
      auto observer = std::make_unique<WatchingObserver>(faults);
      surface->AddLayerObserver(observer.get());
      // Taken out most times while a call of it runs: as soon as one has started.
      while (!observer->entered && playing > 0 && round % 4 != 0) std::this_thread::yield();
      surface->RemoveLayerObserver(observer.get());
      observer.reset();
    }
  });
  // The host thread's own layer changes (the setup window's layer buttons).
  while (playing > 0) {
    surface->LayerChanged(nullptr, 0);
    std::this_thread::yield();
  }
  for (auto& player : players) player.join();
  setupWindows.join();

  EXPECT_EQ(faults, 0);
  EXPECT_GT(steady.fromControllers, 0);
  surface->RemoveLayerObserver(&steady);
  surface->Disconnect();
}

// The Assign window suspends the bindings while it learns a control, as often as the user ticks
// its box and while the controllers play: from the moment Suspend returns until Resume, no
// binding may run, so neither the editor nor a layer observer hears from one. The first
// controller is the one being learned: it is pressed and moved in every suspended stretch.
TEST_F(SurfaceStressTest, SuspendHoldsOffEveryBindingWhileControllersPlay) {
  constexpr int kDevices = 3;
  std::vector<Port> inputs;
  std::vector<Port> outputs;
  AddDesks(kDevices, inputs, outputs, LayerSwitchingMapping());
  auto surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(1, editor.Basic());
  surface->Connect(editor.HostReference());
  CMIDIProcessorPremiere& bindings = *surface->Processor();
  std::atomic<int> faults{0};
  std::atomic<bool> suspendedNow{false};
  WatchingObserver watch(faults);
  watch.forbidden = &suspendedNow;
  surface->AddLayerObserver(&watch);
  // Layer keys and a fader of the learned controller: bindings that call the editor and tell
  // the observers when they run.
  const Port learned = inputs[0];
  const auto pressAndMove = [&] {
    for (const std::uint8_t key : {2, 1}) {
      hub.InjectShort(learned, 0x90, key, 127);
      hub.InjectShort(learned, 0x80, key, 0);
    }
    hub.InjectShort(learned, 0xE0, 0x10, 0x40);
    hub.WaitDelivered(learned);
  };
  // Every controller has its mapper before the count starts, so that no mapper's first feedback
  // reaches the editor inside a suspended stretch.
  for (const Port input : inputs) {
    hub.InjectShort(input, 0x90, 2, 127);
    hub.InjectShort(input, 0x80, 2, 0);
    hub.WaitDelivered(input);
  }
  ASSERT_EQ(bindings.Mappers()->size(), static_cast<std::size_t>(kDevices));

  std::atomic<int> playing{kDevices - 1};
  std::vector<std::thread> players;
  for (std::size_t i = 1; i < inputs.size(); ++i) {
    players.emplace_back([&, i] {
      Play(inputs[i], 3000);
      hub.WaitDelivered(inputs[i]);
      --playing;
    });
  }
  // The user-interface thread ticks and unticks the box.
  for (int round = 0; round < 100 || playing > 0; ++round) {
    bindings.Suspend();
    suspendedNow = true;
    const std::uint64_t editorCalls = editor.Activity();
    const int layerChanges = watch.fromControllers;
    pressAndMove();
    if (editor.Activity() != editorCalls || watch.fromControllers != layerChanges) ++faults;
    suspendedNow = false;
    bindings.Resume();
    std::this_thread::yield();
  }
  for (auto& player : players) player.join();
  EXPECT_EQ(faults, 0);

  // Resumed, the same presses run their bindings again.
  const int before = watch.fromControllers;
  pressAndMove();
  EXPECT_GT(watch.fromControllers, before);
  surface->RemoveLayerObserver(&watch);
  surface->Disconnect();
}

// The setup controller learns on the MIDI threads while the user-interface thread refills its
// lists, clears them and binds functions into the mappers the same messages are dispatched to.
TEST_F(SurfaceStressTest, SetupControllerLearnsWhileTheWindowListsAndBinds) {
  // Answers no question: functions that ask one bind nothing.
  class Cancel : public ZVSetupPrompts {
   public:
    int ChooseResetTarget(const std::vector<std::string>&) override { return -1; }
    bool AskKeyboardShortcut() override { return false; }
    bool AskStepCount(const std::string&, unsigned&) override { return false; }
    bool AskValueRange(const std::string&, float&, float&) override { return false; }
    void ShowMessage(const std::string&, Icon) override {}
    bool Confirm(const std::string&, const std::string&, Icon) override { return false; }
    std::u16string ChooseFileToOpen() override { return {}; }
    std::u16string ChooseFileToSave(const std::string&) override { return {}; }
  } prompts;
  constexpr int kDevices = 3;
  std::vector<Port> inputs;
  std::vector<Port> outputs;
  AddDesks(kDevices, inputs, outputs);
  auto surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(1, editor.Basic());
  surface->Connect(editor.HostReference());
  {
    ZVSetupController setup(surface->Processor(), surface.get());
    manager->AddProcessor(&setup);
    surface->AddLayerObserver(&setup);
    // Channel functions only: faders, pans and channel states on either kind of message.
    setup.SetFilterText("channel");
    std::atomic<int> playing{kDevices};
    std::vector<std::thread> players;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      players.emplace_back([&, i] {
        Play(inputs[i], 1200);
        hub.WaitDelivered(inputs[i]);
        --playing;
      });
    }
    int bound = 0;
    for (int round = 0; round < 100 || playing > 0; ++round) {
      setup.RefillMessageList();
      setup.ListFunctions();
      const auto& shown = setup.shownFunctions;
      if (!shown.empty()) {
        const int row = round % static_cast<int>(shown.size());
        if (setup.AssignFunction(row, prompts)) ++bound;
      }
      if (round % 10 == 9) setup.ClearMessages();
      (void)setup.ResettableControls();
    }
    for (auto& player : players) player.join();
    EXPECT_GT(bound, 0);
  }
  surface->Disconnect();
}

#ifndef _WIN32
// The editor disconnects while the weekly update check waits for the server: the surface waits
// for the check, which then leaves the going surface alone and opens no notice page.
TEST_F(SurfaceStressTest, UpdateCheckStopsWithTheSurface) {
  zv::platform::native::TakeOpenedDocuments();
  std::ofstream(zv::platform::ToFsPath(zv::GetSettingsPath().native()))
      << "# Trovia Settings\nupdate_checked "
      << zv::GetClock().CalendarSeconds() - zv::kUpdateCheckIntervalSeconds - 60 << "\n";
  std::mutex mutex;
  std::condition_variable changed;
  int requests = 0;
  bool released = false;
  zv::platform::native::SetDownloadHandler([&](const std::string&, std::string& body) {
    std::unique_lock<std::mutex> lock(mutex);
    ++requests;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
    body = "1.10.0";
    return true;
  });
  auto surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(1, editor.Basic());
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return requests > 0; });
  }
  ZelvaneMidi::MidiControlSurface* going = surface.get();
  std::thread host([&] { surface.reset(); });
  while (!ZelvaneMidi::SurfaceTestPeer::UpdateCheckStopRequested(*going)) {
    std::this_thread::yield();
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
  }
  changed.notify_all();
  host.join();
  zv::platform::native::SetDownloadHandler(nullptr);
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(zv::platform::native::TakeOpenedDocuments().empty());
}
#endif

}  // namespace
}  // namespace zv::testing
