// Many controllers at full speed while processors come and go and the host thread refreshes:
// built with ThreadSanitizer in its own preset, and with the other sanitizers in the native one.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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

// The setup window reads and sets controller modes on the user-interface thread while the
// input thread adds statistics for new controller numbers to the same table.
TEST_F(StressTest, ControlModesChangeWhileInputRecordsStatistics) {
  const int input = hub.AddInput("Modes Stress");
  hub.AddOutput("Modes Stress");
  manager->Start();
  CMIDIDevice* device = manager->FindDeviceByName("Modes Stress");
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->mPerControlModes);

  std::atomic<bool> running{true};
  std::thread ui([&] {
    std::uint8_t controller = 0;
    while (running) {
      device->SetControlMode(controller, CMIDIDevice::kModeRelative1);
      device->GetControlMode(static_cast<std::uint8_t>(controller + 1));
      device->IsDeltaControl(controller);
      (void)device->WriteDeviceSettings();
      controller = static_cast<std::uint8_t>((controller + 1) % 120);
    }
  });
  for (int n = 0; n < 3000; ++n) {
    hub.InjectShort(input, 0xB0, static_cast<std::uint8_t>(n % 120),
                    static_cast<std::uint8_t>(n % 128));
  }
  hub.WaitDelivered(input);
  running = false;
  ui.join();

  device->SetControlMode(7, CMIDIDevice::kModeRelative2);
  EXPECT_EQ(device->GetControlMode(7), CMIDIDevice::kModeRelative2);
}

// --- Drivers replaced while input flows ----------------------------------------------------------

// What the drivers of one device saw. Shared with them, since they may outlive the test body
// (the manager destroys its devices at tear-down).
struct DriverWatch {
  std::atomic<int> created{0};
  std::atomic<int> destroyed{0};
  std::atomic<int> calls{0};
  std::atomic<int> replacedInCall{0};      // the device had another driver while one was called
  std::atomic<int> wrongConfiguration{0};  // the device was not configured for its letter
};

// The driver of every letter: while the input path calls it, it checks that it is still its
// device's driver and that the device is configured for its letter ('N' has 16 display strips
// and fixed modes, 'X' none and modes per control). Asked to, it requests the other letter from
// inside its own calls, as an identity answer does.
class CheckedDriver : public CMIDIDeviceHandler {
 public:
  CheckedDriver(CMIDIDevice* device, char letter, std::shared_ptr<DriverWatch> watch,
                bool asksToSwitch)
      : CMIDIDeviceHandler(device),
        mLetter(letter),
        mWatch(std::move(watch)),
        mAsksToSwitch(asksToSwitch) {
    ++mWatch->created;
  }
  ~CheckedDriver() override { ++mWatch->destroyed; }
  void Initialize() override {}
  void OnSysEx(const std::uint8_t*, std::uint16_t) override { Call(); }
  void OnControlInput(std::uint8_t, std::uint8_t) override { Call(); }
  void OnNoteInput(std::uint8_t) override { Call(); }
  std::uint32_t GetSysExBufferSize() override { return mLetter == 'N' ? 512 : 16; }

 private:
  void Call() {
    ++mWatch->calls;
    Check();
    if (mAsksToSwitch) {
      mDevice->RequestType(mLetter == 'N' ? 'X' : 'N');
      Check();  // still in place: the switch comes after this call
    }
  }
  void Check() {
    if (mDevice->Handler().get() != this) ++mWatch->replacedInCall;
    const bool mackie = mLetter == 'N';
    if (mDevice->mType != mLetter || mDevice->mLabelControls.size() != (mackie ? 16u : 0u) ||
        mDevice->mPerControlModes == mackie) {
      ++mWatch->wrongConfiguration;
    }
  }

  const char mLetter;
  const std::shared_ptr<DriverWatch> mWatch;
  const bool mAsksToSwitch;
};

class CheckedDevice : public CMIDIDevice {
 public:
  CheckedDevice(std::shared_ptr<DriverWatch> watch, bool asksToSwitch)
      : mWatch(std::move(watch)), mAsksToSwitch(asksToSwitch) {}
  ~CheckedDevice() override { SetHandler(nullptr); }
  std::unique_ptr<CMIDIDeviceHandler> CreateDriver(char type) override {
    return std::make_unique<CheckedDriver>(this, type, mWatch, mAsksToSwitch);
  }

 private:
  std::shared_ptr<DriverWatch> mWatch;
  bool mAsksToSwitch;
};

class DriverSwitchStressTest : public ManagerFixture {
 protected:
  // A device of type 'X' added to the manager, whose drivers report to `watch`.
  CMIDIDevice* AddCheckedDevice(bool asksToSwitch) {
    std::unique_ptr<CMIDIDevice> device = std::make_unique<CheckedDevice>(watch, asksToSwitch);
    device->mName = "Checked";
    device->mType = 'X';
    device->SetId('X');
    device->mReported = true;
    CMIDIDevice* added = device.get();
    EXPECT_TRUE(manager->AddDevice(device));
    manager->mOpen = true;
    return added;
  }

  // Input as the back ends deliver it, on the calling thread: control changes, notes, a
  // system-exclusive message in short messages and one in a long buffer.
  void SendInput(CMIDIDevice* device, int messages) {
    for (int n = 0; n < messages; ++n) {
      const auto value = static_cast<std::uint8_t>(n % 128);
      switch (n % 5) {
        case 0: {
          const std::uint8_t cc[3] = {0xB0, static_cast<std::uint8_t>(n % 24), value};
          manager->HandleShortMessage(device, cc);
          break;
        }
        case 1: {
          const std::uint8_t note[3] = {0x90, static_cast<std::uint8_t>(n % 8), value};
          manager->HandleShortMessage(device, note);
          break;
        }
        case 2: {
          const std::uint8_t start[3] = {0xF0, 0x7E, value};
          const std::uint8_t end[3] = {0x01, 0xF7, 0x00};
          manager->HandleShortMessage(device, start);
          manager->HandleShortMessage(device, end);
          break;
        }
        case 3: {
          const std::uint8_t identity[] = {0xF0, 0x00, 0x20, 0x32, 0x00, 0x14, 0x02, 0xF7};
          manager->HandleSysExBuffer(device, identity, sizeof identity);
          break;
        }
        default: {
          const std::uint8_t bend[3] = {0xE0, value, value};
          manager->HandleShortMessage(device, bend);
          break;
        }
      }
    }
  }

  void ExpectNoDriverSawAnythingWrong() {
    EXPECT_EQ(watch->replacedInCall, 0);
    EXPECT_EQ(watch->wrongConfiguration, 0);
    // Every driver but the one in place is gone.
    EXPECT_EQ(watch->destroyed, watch->created - 1);
  }

  std::shared_ptr<DriverWatch> watch = std::make_shared<DriverWatch>();
};

// A driver asks for another type from inside its own calls (as an identity answer does): the
// switch waits until the input path has left it, while the host thread runs the manager's update
// (which takes requests too).
TEST_F(DriverSwitchStressTest, ADriverAskingToBeReplacedIsReplacedAfterItsCall) {
  CMIDIDevice* device = AddCheckedDevice(true);
  std::atomic<bool> running{true};
  std::thread host([&] {
    while (running) {
      manager->Update();
      std::this_thread::yield();
    }
  });
  std::thread input([&] { SendInput(device, 4000); });
  input.join();
  running = false;
  host.join();
  manager->Update();  // a request left by the last call

  EXPECT_GT(watch->created, 1000);  // replaced after nearly every call
  ExpectNoDriverSawAnythingWrong();
  processor.Take();
}

// The host thread switches the device's type back and forth (the controller options) while
// input flows: no message meets a driver being replaced or a half-written configuration.
TEST_F(DriverSwitchStressTest, ATypeSwitchFromAnotherThreadWaitsForTheInput) {
  CMIDIDevice* device = AddCheckedDevice(false);
  std::atomic<bool> running{true};
  std::atomic<int> switches{0};
  std::thread host([&] {
    while (running) {
      device->ChangeType(switches % 2 == 0 ? 'N' : 'X');
      ++switches;
      std::this_thread::yield();
    }
  });
  // Input flows until the host thread has switched often enough (the input lock is not fair).
  int sent = 0;
  std::thread input([&] {
    while (switches < 200) {
      SendInput(device, 50);
      sent += 50;
    }
  });
  input.join();
  running = false;
  host.join();

  EXPECT_EQ(watch->calls, sent * 4 / 5);  // every input but the pitch bends calls the driver
  ExpectNoDriverSawAnythingWrong();
  processor.Take();
}

}  // namespace
}  // namespace zv::testing
