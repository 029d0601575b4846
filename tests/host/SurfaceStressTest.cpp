// The whole plug-in core under the threads a working editor gives it: the host thread idling,
// notifying and reconnecting while controllers are plugged in and out and play at full speed,
// a second plug-in instance coming and going, and drivers being replaced while they are used.
// Built with ThreadSanitizer in its own preset, and with the other sanitizers in the native one.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ManagerFixture.h"
#include "SimulatedEditor.h"
#include "Transcript.h"
#include "host/MidiControlSurface.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "midi/CMIDIDeviceHandler.h"
#include "support/Settings.h"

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

class SurfaceStressTest : public ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    editor.SetRecording(false);
  }

  void WriteMapping(const std::string& device) {
    std::ofstream(zv::platform::ToFsPath((zv::GetUserFolder() / (device + ".dat")).native()))
        << kMapping;
  }

  // Plays a mixed stream into the input: faders, pan, keys (layer switches among them), a
  // system-exclusive message now and then.
  void Play(Port input, int messages) {
    for (int n = 0; n < messages; ++n) {
      const auto value = static_cast<std::uint8_t>(n % 128);
      switch (n % 6) {
        case 0:
          hub.InjectShort(input, 0xE0 | (n % 2), value, value);
          break;
        case 1:
          hub.InjectShort(input, 0xB0, 7, value);
          break;
        case 2:
          hub.InjectShort(input, 0x90, static_cast<std::uint8_t>(1 + n % 3), 127);
          break;
        case 3:
          hub.InjectShort(input, 0x90, static_cast<std::uint8_t>(16 + n % 2), 127);
          break;
        case 4:
          hub.InjectShort(input, 0x80, static_cast<std::uint8_t>(16 + n % 2), 0);
          break;
        default:
          if (n % 300 == 5) hub.InjectLong(input, {0xF0, 0x7E, value, 0xF7});
          hub.InjectShort(input, 0x80, static_cast<std::uint8_t>(1 + n % 3), 0);
          break;
      }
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
  for (int i = 0; i < kDevices; ++i) {
    const std::string name = "Stress Desk " + std::to_string(i);
    WriteMapping(name);
    inputs.push_back(hub.AddInput(name));
    outputs.push_back(hub.AddOutput(name));
  }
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

}  // namespace
}  // namespace zv::testing
