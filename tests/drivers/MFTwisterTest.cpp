#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "drivers/CMFTwister.h"

namespace {

using zv::testing::ManualClock;
using zv::testing::ScopedClock;
using Calls = std::vector<std::string>;

// The Twister's turns go through the manager's paced queue: one message passes, the next values
// of the same control wait as one.
class TwisterQueueTest : public zv::testing::ManagerFixture {
 protected:
  void TearDown() override {
    clock.Advance(CMIDIManager::kQueuePauseNanoseconds);
    ManagerFixture::TearDown();
  }
  ManualClock clock{0, 0};
  ScopedClock scoped{clock};
};

TEST_F(TwisterQueueTest, TurnsArePacedByTheManagersQueue) {
  hub.AddInput("Midi Fighter Twister");
  manager->Start();
  ASSERT_EQ(manager->Devices().size(), 1u);
  CMIDIDevice* device = manager->Devices()[0];
  ASSERT_TRUE(dynamic_cast<CMFTwister*>(device->Handler().get()));
  device->mReported = true;
  auto turn = [&](std::uint8_t value) {
    const std::uint8_t message[] = {0xB0, 3, value};
    manager->HandleShortMessage(device, message);
  };
  turn(10);
  clock.WaitForSleepCalls(1);  // passed on; the worker pauses
  EXPECT_EQ(processor.Take(), Calls{"Midi Fighter Twister cc 0 3 10"});
  turn(11);
  turn(12);
  EXPECT_TRUE(processor.Take().empty());
  EXPECT_EQ(manager->QueueLength(), 1u);
  clock.Advance(CMIDIManager::kQueuePauseNanoseconds);
  clock.WaitForSleepCalls(2);
  EXPECT_EQ(processor.Take(), Calls{"Midi Fighter Twister cc 0 3 12"});
}

}  // namespace
