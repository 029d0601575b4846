// Many controllers at full speed while processors come and go and the host thread refreshes:
// built with ThreadSanitizer in its own preset, and with the other sanitizers in the native one.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ManagerFixture.h"
#include "host/MidiControlSurface.h"
#include "mapping/CMIDIProcessorPremiere.h"

namespace zv::testing {
namespace {

class StressTest : public ManagerFixture {};

TEST_F(StressTest, DevicesProcessorsAndHostThreadTogether) {
  constexpr int kDevices = 4;
  constexpr int kMessages = 1500;
  std::vector<int> inputs;
  for (int i = 0; i < kDevices; ++i) {
    const std::string name = "Stress " + std::to_string(i);
    inputs.push_back(hub.AddInput(name));
    hub.AddOutput(name);
  }
  // The mapping engine takes part too: mappers are created by reports and fed by messages.
  ZelvaneMidi::MidiControlSurface surface(0, nullptr);
  CMIDIProcessorPremiere engine(&surface);
  manager->AddProcessor(&engine);
  manager->Start();

  std::atomic<bool> running{true};
  std::vector<std::thread> senders;
  for (int i = 0; i < kDevices; ++i) {
    senders.emplace_back([&, i] {
      for (int n = 0; n < kMessages; ++n) {
        const auto value = static_cast<std::uint8_t>(n % 128);
        switch (n % 4) {
          case 0:
            hub.InjectShort(inputs[i], 0xB0, static_cast<std::uint8_t>(n % 16), value);
            break;
          case 1:
            hub.InjectShort(inputs[i], 0x90, static_cast<std::uint8_t>(n % 8), value);
            break;
          case 2:
            hub.InjectShort(inputs[i], 0xE0, value, value);
            break;
          default:
            if (n % 400 == 3) hub.InjectLong(inputs[i], {0xF0, 0x7E, value, 0xF7});
            hub.InjectShort(inputs[i], 0x80, static_cast<std::uint8_t>(n % 8), 0);
            break;
        }
      }
    });
  }
  std::thread churn([&] {
    while (running) {
      RecordingProcessor extra;
      manager->AddProcessor(&extra);
      std::this_thread::yield();
      manager->RemoveProcessor(&extra);
    }
  });
  std::thread host([&] {
    while (running) {
      for (CMIDIDevice* device : manager->Devices()) manager->RequestUpdate(device);
      manager->Update();
      manager->FindDeviceByName("Stress 1");
      manager->StartDeviceReport();
      std::this_thread::yield();
    }
  });

  for (auto& sender : senders) sender.join();
  for (const auto input : inputs) hub.WaitDelivered(input);
  running = false;
  churn.join();
  host.join();
  manager->RemoveProcessor(&engine);

  EXPECT_EQ(manager->Devices().size(), static_cast<std::size_t>(kDevices));
  std::size_t notes = 0;
  for (const auto& line : processor.Take()) notes += line.find(" on ") != std::string::npos;
  EXPECT_EQ(notes, static_cast<std::size_t>(kDevices * kMessages / 4));
}

}  // namespace
}  // namespace zv::testing
