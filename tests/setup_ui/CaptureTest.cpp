// Learning: what the setup controller keeps of the messages virtual controllers send, the labels
// and rows the Assign window shows, and the refreshes it posts.

#include <gtest/gtest.h>

#include "SetupModelFixture.h"
#include "midi/CMIDIDeviceHandler.h"

namespace zv::testing {
namespace {

using setup::SetupRefresh;
using setup::SetupWindow;

std::vector<std::string> Labels(const std::vector<ReceivedMessage>& records) {
  std::vector<std::string> labels;
  for (const auto& record : records) labels.push_back(record.label);
  return labels;
}

class CaptureTest : public SetupModelFixture {};

TEST_F(CaptureTest, RepeatsMakeOneRowAndAControlMovedAgainGoesToTheBottom) {
  Start({{"Desk", ""}});
  Play("Desk", 0xB0, 7, 64);
  EXPECT_EQ(TakePosts(SetupWindow::kAssign, SetupRefresh::kReceivedMessages), 1);
  Play("Desk", 0xB0, 7, 70);  // the same control again: nothing new, nothing posted
  EXPECT_EQ(TakePosts(SetupWindow::kAssign, SetupRefresh::kReceivedMessages), 0);
  Play("Desk", 0xB0, 8, 64);
  Play("Desk", 0x90, 60, 127);
  Play("Desk", 0x80, 60, 0);  // a release teaches nothing
  Play("Desk", 0xE3, 0, 64);
  Play("Desk", 0xB0, 7, 75);  // moved again: to the bottom
  EXPECT_EQ(Labels(controller->ReceivedMessages()),
            (std::vector<std::string>{"Desk Ch:0 [CC-Absolute]: 8", "Desk Ch:0 [Key]: 60 Button",
                                      "Desk Ch:3 [PB]: 0", "Desk Ch:0 [CC-Absolute]: 7"}));
  // Only continuous controls can be reset targets.
  EXPECT_EQ(Labels(controller->ResettableControls()),
            (std::vector<std::string>{"Desk Ch:0 [CC-Absolute]: 8", "Desk Ch:3 [PB]: 0",
                                      "Desk Ch:0 [CC-Absolute]: 7"}));
  const auto posts = setup::TakeRecordedPosts();
  const std::vector<setup::RecordedPost> eachWindow = {
      {SetupWindow::kAssign, SetupRefresh::kReceivedMessages},
      {SetupWindow::kChooseReset, SetupRefresh::kReceivedMessages},
      {SetupWindow::kSetup, SetupRefresh::kReceivedMessages}};
  int captures = 0;
  for (std::size_t i = 0; i + 3 <= posts.size(); i += 3) {
    if (std::vector<setup::RecordedPost>(posts.begin() + static_cast<std::ptrdiff_t>(i),
                                         posts.begin() + static_cast<std::ptrdiff_t>(i + 3)) ==
        eachWindow) {
      ++captures;
    }
  }
  EXPECT_EQ(captures, 4);

  // Clear forgets the list but keeps the reset targets.
  controller->ClearMessages();
  EXPECT_TRUE(controller->ReceivedMessages().empty());
  EXPECT_EQ(controller->ResettableControls().size(), 3u);
  EXPECT_EQ(controller->selectedMessage, 0);
  EXPECT_EQ(TakePosts(SetupWindow::kAssign, SetupRefresh::kReceivedMessages), 1);
}

TEST_F(CaptureTest, AMessageFromAnotherControllerSelectsIt) {
  Start({{"Desk A", ""}, {"Desk B", ""}});
  const auto devices = controller->Controllers();
  ASSERT_EQ(devices.size(), 2u);
  const int rowB = devices[0] == &Device("Desk B") ? 0 : 1;
  const int rowA = 1 - rowB;
  controller->SelectControllerRow(rowA);

  Play("Desk B", 0x90, 5, 127);
  EXPECT_EQ(controller->SelectedControllerRow(), rowB);
  setup::TakeRecordedPosts();
  // The same message again from the same controller is dropped ...
  Play("Desk B", 0x90, 5, 127);
  EXPECT_EQ(TakePosts(SetupWindow::kAssign, SetupRefresh::kReceivedMessages), 0);
  // ... but after the user chose another controller it selects its sender again and refreshes,
  // without a second row.
  controller->SelectControllerRow(rowA);
  Play("Desk B", 0x90, 5, 127);
  EXPECT_EQ(controller->SelectedControllerRow(), rowB);
  EXPECT_EQ(TakePosts(SetupWindow::kAssign, SetupRefresh::kReceivedMessages), 1);
  EXPECT_EQ(controller->ReceivedMessages().size(), 1u);
  // The same control on another controller is another row.
  Play("Desk A", 0x90, 5, 127);
  EXPECT_EQ(
      Labels(controller->ReceivedMessages()),
      (std::vector<std::string>{"Desk B Ch:0 [Key]: 5 Button", "Desk A Ch:0 [Key]: 5 Button"}));
  EXPECT_EQ(controller->SelectedControllerRow(), rowA);
}

TEST_F(CaptureTest, FaderTouchSensorsAreNeverLearned) {
  // Touch as control changes (X-TOUCH COMPACT) and as notes (X-Touch, Mackie protocol).
  Start({{"X-TOUCH COMPACT", ""}, {"X-Touch", ""}});
  Play("X-TOUCH COMPACT", 0xB0, 101, 127);
  Play("X-TOUCH COMPACT", 0xB0, 109, 0);
  Play("X-Touch", 0x90, 104, 127);
  Play("X-Touch", 0x90, 112, 127);
  EXPECT_TRUE(controller->ReceivedMessages().empty());
  // Their other controls are learned.
  Play("X-TOUCH COMPACT", 0xB0, 1, 64);
  Play("X-Touch", 0x90, 113, 127);
  Play("X-Touch", 0xB0, 16, 1);  // a V-Pot: relative
  EXPECT_EQ(Labels(controller->ReceivedMessages()),
            (std::vector<std::string>{"X-TOUCH COMPACT Ch:0 [CC-Absolute]: 1",
                                      "X-Touch Ch:0 [Key]: 113 Button",
                                      "X-Touch Ch:0 [CC-Relative-Mackie]: 16"}));
}

// A driver that gives every controller the mode it is told.
class ModeHandler : public CMIDIDeviceHandler {
 public:
  using CMIDIDeviceHandler::CMIDIDeviceHandler;
  void Initialize() override {}
  void OnSysEx(const std::uint8_t*, std::uint16_t) override {}
  std::uint32_t GetControlProtocol(std::uint8_t) override { return mode; }
  std::uint32_t mode = 0;
};

TEST(SetupLabelTest, LabelsNameTheControllersModeAndTheButtonPath) {
  CMIDIDevice device;
  device.mName = "Pad";
  device.SetHandler(std::make_shared<ModeHandler>(&device));
  auto& handler = static_cast<ModeHandler&>(*device.Handler());
  struct Case {
    char kind;
    std::uint8_t channel, number, isButton;
    std::uint32_t mode;
    const char* label;
  };
  const Case cases[] = {
      {'C', 0, 1, 0, 0, "Pad Ch:0 [CC-Unknown]: 1"},
      {'C', 0, 2, 1, 1, "Pad Ch:0 [CC-Button]: 2 Button"},
      {'C', 1, 3, 0, 2, "Pad Ch:1 [CC-Absolute]: 3"},
      {'C', 2, 4, 0, 3, "Pad Ch:2 [CC-Relative-Mackie]: 4"},
      {'C', 15, 5, 0, 4, "Pad Ch:15 [CC-Relative-1]: 5"},
      {'C', 0, 127, 0, 5, "Pad Ch:0 [CC-Relative-2]: 127"},
      {'C', 0, 6, 0, 6, "Pad Ch:0 [CC-Relative-3]: 6"},
      {'K', 9, 36, 1, 0, "Pad Ch:9 [Key]: 36 Button"},
      {'P', 4, 0, 0, 0, "Pad Ch:4 [PB]: 0"},
  };
  for (const Case& c : cases) {
    handler.mode = c.mode;
    ReceivedMessage record;
    record.kind = c.kind;
    record.channel = c.channel;
    record.number = c.number;
    record.isButton = c.isButton;
    EXPECT_EQ(ZVSetupController::Label(device, record), c.label);
  }
}

TEST_F(CaptureTest, RowsShowTheBindingOnTheCurrentLayerAndTheNewestIsSelected) {
  Start({{"Desk", "TX\nL0\nC 7 chpan 1\nK 60 transport Play\n"}});
  Play("Desk", 0x90, 60, 127);
  Play("Desk", 0xB0, 8, 64);
  Play("Desk", 0xB0, 7, 64);
  EXPECT_EQ(controller->RefillMessageList(),
            (std::vector<std::string>{"Desk Ch:0 [Key]: 60 Button = Play",
                                      "Desk Ch:0 [CC-Absolute]: 8 = Free",
                                      "Desk Ch:0 [CC-Absolute]: 7 = Pan A1"}));
  EXPECT_EQ(controller->selectedMessage, 2);
  EXPECT_EQ(controller->assignedFunctionIndex, -1);
  EXPECT_FALSE(controller->selectedIsButton);
  controller->ListFunctions();
  const std::size_t controls = controller->shownFunctions.size();

  // Selecting the note lists the button catalogue and finds its function there.
  controller->SelectMessage(0);
  EXPECT_TRUE(controller->selectedIsButton);
  EXPECT_GT(controller->shownFunctions.size(), controls);
  ASSERT_GE(controller->assignedFunctionIndex, 0);
  EXPECT_EQ(controller->shownFunctions[static_cast<std::size_t>(controller->assignedFunctionIndex)]
                ->displayName,
            "Play");

  // A newer note switches back on the next refill.
  Play("Desk", 0xB0, 9, 64);
  controller->RefillMessageList();
  EXPECT_FALSE(controller->selectedIsButton);
  EXPECT_EQ(controller->shownFunctions.size(), controls);
  EXPECT_EQ(controller->selectedMessage, 3);
}

}  // namespace
}  // namespace zv::testing
