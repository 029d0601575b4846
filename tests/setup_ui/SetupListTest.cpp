// The setup window's side of the model: layers and fader banks of the selected controller, the
// list's selection rules, the "Stop performing functions" flag and the window's life.

#include <gtest/gtest.h>

#include "SetupModelFixture.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "setup_ui/native/OpenSetupHook.h"
#include "support/Settings.h"

namespace zv::testing {
namespace {

using hostsim::EditorState;
using setup::SetupRefresh;
using setup::SetupWindow;

class SetupListTest : public SetupModelFixture {
 protected:
  void SetTransport(bool playing) {
    editor.WithState([playing](EditorState& s) {
      s.transport.stopped = !playing;
      s.transport.playing = playing;
      return 0;
    });
  }
};

TEST_F(SetupListTest, LayerButtonsWrapAndFollowTheHostGate) {
  Start({{"Desk", ""}});
  CMIDI2FunctionMapper& mapper = Mapper("Desk");
  setup::TakeRecordedPosts();
  struct Step {
    bool next;
    int layer;
  };
  for (const Step step : {Step{false, 7}, Step{true, 0}, Step{true, 1}, Step{false, 0}}) {
    step.next ? controller->NextLayer() : controller->PreviousLayer();
    EXPECT_EQ(mapper.currentLayer, step.layer);
    // The layer observer tells the setup window to redraw its list.
    EXPECT_EQ(TakePosts(SetupWindow::kSetup, SetupRefresh::kControllerList), 1);
  }
  // While the editor plays, layers stay.
  SetTransport(true);
  controller->NextLayer();
  controller->PreviousLayer();
  EXPECT_EQ(mapper.currentLayer, 0);
  EXPECT_EQ(TakePosts(SetupWindow::kSetup, SetupRefresh::kControllerList), 0);
}

TEST_F(SetupListTest, FaderBankButtons) {
  editor.WithState([](EditorState& s) {
    s.SetTrackCount(20);
    return 0;
  });
  Start({{"Desk", "TX\nL0\nP 0 chfader 1\nP 1 chfader 8\n"}});
  CMIDI2FunctionMapper& mapper = Mapper("Desk");
  controller->PreviousFaderBank();  // the first bank has none before it
  EXPECT_EQ(mapper.faderBank, 0);
  controller->NextFaderBank();
  controller->NextFaderBank();
  EXPECT_EQ(mapper.faderBank, 2);
  controller->PreviousFaderBank();
  EXPECT_EQ(mapper.faderBank, 1);
  SetTransport(true);
  controller->PreviousFaderBank();
  controller->NextFaderBank();
  EXPECT_EQ(mapper.faderBank, 1);
  SetTransport(false);
  controller->NextFaderBank();
  EXPECT_EQ(mapper.faderBank, 2);
  controller->NextFaderBank();  // 8 x 3 channels cover the 20: back to the first bank
  EXPECT_EQ(mapper.faderBank, 0);
}

TEST_F(SetupListTest, EmptyRowsGiveTheSelectionBackAndOpenNoOptions) {
  Start({{"Desk A", ""}, {"Desk B", ""}});
  EXPECT_EQ(controller->SelectControllerRow(1), 1);
  EXPECT_EQ(controller->SelectControllerRow(5), 1);  // a blank row of the eight
  EXPECT_EQ(controller->SelectControllerRow(-1), 1);
  EXPECT_EQ(controller->SelectedDevice(), controller->Controllers()[1]);
  EXPECT_FALSE(controller->ChooseControllerForOptions(2));
  EXPECT_TRUE(controller->ChooseControllerForOptions(0));
  EXPECT_EQ(controller->SelectedControllerRow(), 0);
}

TEST_F(SetupListTest, WithoutControllersTheButtonsDoNothing) {
  Start({});
  EXPECT_EQ(controller->SelectedDevice(), nullptr);
  controller->NextLayer();
  controller->PreviousLayer();
  controller->NextFaderBank();
  controller->PreviousFaderBank();
  EXPECT_EQ(controller->SelectControllerRow(0), 0);
  EXPECT_FALSE(controller->ChooseControllerForOptions(0));
  EXPECT_TRUE(surface->Processor()->Mappers()->empty());
  // A device report refreshes the controller states and is accepted.
  setup::TakeRecordedPosts();
  EXPECT_TRUE(controller->DevicesReported({}));
  EXPECT_EQ(TakePosts(SetupWindow::kSetup, SetupRefresh::kControllerState), 1);
}

TEST_F(SetupListTest, StopPerformingFunctionsWhileLearning) {
  Start({{"Desk", "TX\nL0\nK 60 transport Play\n"}});
  const auto playing = [this] {
    return editor.WithState([](EditorState& s) { return s.transport.playing; });
  };
  controller->SetStopPerformingFunctions(true);
  EXPECT_TRUE(surface->Processor()->IsSuspended());
  Play("Desk", 0x90, 60, 127);
  EXPECT_FALSE(playing());                               // the binding did not run
  EXPECT_EQ(controller->ReceivedMessages().size(), 1u);  // but the key was learned

  // Closed with the close box: functions run again, the settings are not written.
  controller->AssignWindowClosed(false);
  EXPECT_FALSE(surface->Processor()->IsSuspended());
  EXPECT_FALSE(Exists(GetSettingsPath()));
  Play("Desk", 0x90, 60, 127);
  EXPECT_TRUE(playing());
  // Closed with Done: the settings are saved.
  controller->SetStopPerformingFunctions(true);
  controller->AssignWindowClosed(true);
  EXPECT_FALSE(surface->Processor()->IsSuspended());
  EXPECT_TRUE(Exists(GetSettingsPath()));
}

TEST_F(SetupListTest, ShowSetupWindowRegistersTheControllerWhileTheWindowIsOpen) {
  Start({{"Desk", ""}});
  controller.reset();  // the window makes its own
  int opened = 0;
  std::vector<std::string> learned;
  setup::SetOpenSetupStandIn([&](ZVSetupController& open, void* owner) {
    ++opened;
    EXPECT_EQ(owner, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(ZVSetupController::Current(), &open);
    EXPECT_EQ(open.processor, surface->Processor());
    surface->ShowSetupWindow(nullptr);  // a second window is not opened
    Play("Desk", 0x90, 61, 127);
    for (const auto& record : open.ReceivedMessages()) learned.push_back(record.label);
    setup::TakeRecordedPosts();
    surface->LayerChanged(nullptr, 1);
    EXPECT_EQ(TakePosts(SetupWindow::kSetup, SetupRefresh::kControllerList), 1);
    return true;
  });
  surface->ShowSetupWindow(reinterpret_cast<void*>(0x1234));
  setup::SetOpenSetupStandIn(nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(learned, std::vector<std::string>{"Desk Ch:0 [Key]: 61 Button"});
  EXPECT_EQ(ZVSetupController::Current(), nullptr);

  // Gone from the manager and the observers with the window.
  setup::TakeRecordedPosts();
  Play("Desk", 0x90, 62, 127);
  surface->LayerChanged(nullptr, 2);
  EXPECT_TRUE(setup::TakeRecordedPosts().empty());
  // And the window opens again.
  surface->ShowSetupWindow(nullptr);
}

}  // namespace
}  // namespace zv::testing
