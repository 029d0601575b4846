// Assigning: a learned message and a function of the list become a binding in the controller's
// mapping file, by way of the questions each kind of function asks.

#include <gtest/gtest.h>

#include "SetupModelFixture.h"
#include "mapping/CMIDI2FunctionMapper.h"

namespace zv::testing {
namespace {

using hostsim::EditorState;
using setup::SetupRefresh;
using setup::SetupWindow;

// Prepending a newline lets the first line match, and both newlines make it a whole-line match: "K
// 60" does not match "K 60 transport Play", and a last line without a trailing newline never
// matches.
bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Each Assign call replays the whole flow on a fresh message: play it, learn it, find the
// function's row, then assign with the scripted answers in prompts.
class AssignTest : public SetupModelFixture {
 protected:
  // Learns the message, selects it and picks the function: whether a binding was made.
  bool Assign(const std::string& device, std::uint8_t status, std::uint8_t data1,
              const std::string& function) {
    Play(device, status, data1, 64);
    Learned();
    // A negative row means the function is not in the shown list; EXPECT rather than ASSERT lets
    // the assignment still run and fail visibly.
    const int row = FunctionRow(function);
    EXPECT_GE(row, 0) << function;
    // Discards the refreshes that learning posted, so a caller's TakePosts counts only what the
    // assignment itself posted.
    setup::TakeRecordedPosts();
    return controller->AssignFunction(row, prompts);
  }
};

TEST_F(AssignTest, FunctionsWithoutQuestionsGoThroughTheFactoryIntoTheFile) {
  // The file starts with a pan binding on CC 7, so the CC 7 case can show that a new binding
  // replaces the old one.
  Start({{"Desk", "TX\nL0\nC 7 chpan 1\n"}});
  struct Case {
    std::uint8_t status, number;
    const char* function;
    const char* line;
  };
  // 0x90 is a note on, 0xB0 a control change and 0xE2 a pitch bend on channel 2; the expected
  // lines accumulate in the same file across cases.
  const Case cases[] = {
      {0x90, 60, "Play", "K 60 transport Play"},
      {0x90, 61, "Mute Channel 3", "K 61 chstate 3 Mute"},
      {0x90, 62, "Save (global:cmd.file.save)", "K 62 command global cmd.file.save"},
      {0x90, 63, "Shift Modifier", "K 63 modifier Shift"},
      {0x90, 64, "Select Layer 2", "K 64 internal SelectLayer2"},
      {0xB0, 7, "Level Channel 2", "C 7 chfader 2"},  // replaces the pan binding
      {0xE2, 0, "Master Level", "P 2 chfader 0"},     // a pitch bend binds by its channel
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Assign("Desk", c.status, c.number, c.function)) << c.function;
    EXPECT_TRUE(HasLine(SavedMapping("Desk"), c.line)) << c.line << "\n" << SavedMapping("Desk");
    // Each successful binding posts exactly one received-messages refresh to the Assign window.
    EXPECT_EQ(TakePosts(SetupWindow::kAssign, SetupRefresh::kReceivedMessages), 1) << c.line;
  }
  EXPECT_FALSE(HasLine(SavedMapping("Desk"), "C 7 chpan 1"));
  // None of these functions shows a message to the user.
  EXPECT_TRUE(prompts.messages.empty());
  // The rows show the new bindings.
  const auto rows = controller->RefillMessageList();
  // Rows follow learning order: note 60 was learned first and the pitch bend last; the row text
  // for the channel 0 fader is "Mix Volume", not the catalogue's "Master Level".
  EXPECT_EQ(rows.front(), "Desk Ch:0 [Key]: 60 Button = Play");
  EXPECT_EQ(rows.back(), "Desk Ch:2 [PB]: 0 = Mix Volume");
}

TEST_F(AssignTest, RefusedAndFailedFunctionsBindNothing) {
  editor.WithState([](EditorState& s) {
    s.commands.push_back({"", "Broken", "cmd.broken", "Broken"});  // no context to run it in
    return 0;
  });
  // The B-Control models send nothing when a button is released.
  Start({{"Desk", ""}, {"BCR2000 Port 1", ""}});
  // The same note works for a lock below, so the refusal comes from the function needing a
  // release, not from the note.
  EXPECT_FALSE(Assign("BCR2000 Port 1", 0x90, 40, "Shift Modifier"));
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{"This function does not work on your controller because it "
                                     "does not send a midi message when a button is released."});
  // A lock needs no release.
  EXPECT_TRUE(Assign("BCR2000 Port 1", 0x90, 40, "Shift Lock"));
  EXPECT_TRUE(HasLine(SavedMapping("BCR2000 Port 1"), "K 40 modifier ShiftLock"));

  // Cleared so the next check sees only the failure message.
  prompts.messages.clear();
  // The empty context leaves nothing before the colon in the row name.
  EXPECT_FALSE(Assign("Desk", 0x90, 70, "Broken (:cmd.broken)"));
  EXPECT_EQ(prompts.messages,
            std::vector<std::string>{"Failed to create action,Broken (:cmd.broken)"});
  // A failed binding posts no refresh and writes nothing.
  EXPECT_EQ(TakePosts(SetupWindow::kAssign, SetupRefresh::kReceivedMessages), 0);
  EXPECT_EQ(SavedMapping("Desk").find("cmd.broken"), std::string::npos);
}

TEST_F(AssignTest, ResetTargetIsAContinuousControlChosenByTheUser) {
  Start({{"Desk", ""}});
  // A control change on channel 0 and a pitch bend on channel 1 become the two reset targets; the
  // note Assign plays is not offered.
  Play("Desk", 0xB0, 7, 64);
  Play("Desk", 0xE1, 0, 64);
  struct Case {
    int choice;
    const char* line;  // null: nothing bound
  };
  // -1 cancels and 2 is past the two targets, so both bind nothing; 1 picks the pitch bend, saved
  // by its channel as "1 P", and 0 then rebinds note 60 to CC 7 as "7 C".
  const Case cases[] = {{-1, nullptr}, {2, nullptr}, {1, "K 60 reset 1 P"}, {0, "K 60 reset 7 C"}};
  for (const Case& c : cases) {
    prompts.resetChoice = c.choice;
    prompts.asked.clear();
    const bool bound = Assign("Desk", 0x90, 60, "Reset Target Control");
    // Targets are offered in learning order, joined by '|'.
    EXPECT_EQ(prompts.asked, std::vector<std::string>{"reset Desk Ch:0 [CC-Absolute]: 7|"
                                                      "Desk Ch:1 [PB]: 0"});
    EXPECT_EQ(bound, c.line != nullptr) << c.choice;
    // The refused cases come first, when no file has been written yet.
    const std::string saved = Exists(GetUserFolder() / "Desk.dat") ? SavedMapping("Desk") : "";
    if (c.line) {
      EXPECT_TRUE(HasLine(saved, c.line)) << saved;
    } else {
      EXPECT_EQ(saved.find("reset"), std::string::npos) << c.choice;
    }
  }
}

TEST_F(AssignTest, ShortcutFromTheLastUsedOne) {
  Start({{"Desk", ""}});
  // With no shortcut answer the dialog counts as cancelled, and no file is created.
  EXPECT_FALSE(Assign("Desk", 0x90, 64, "Custom Keyboard Shortcut"));  // cancelled
  EXPECT_FALSE(Exists(GetUserFolder() / "Desk.dat"));

  struct Case {
    std::uint8_t note;
    bool ctrl, shift, alt;
    int group, key;
    const char* title;
    const char* line;
  };
  // The first three letters are upper case where ctrl, shift and alt are set, e.g. ctrl and alt
  // give "CsO"; the CR and LF in the first title each become a blank.
  const Case cases[] = {
      {64, true, false, true, 4, 8, "Close\r\nPanel", "K 64 shortcut CsOe Close  Panel"},
      {65, false, true, false, 0, 2, "Copy", "K 65 shortcut cSoC Copy"},
      {66, false, false, false, 2, 3, "Back slash", "K 66 shortcut cso\\ Back slash"},
      {67, false, false, false, 3, 21, "Last", "K 67 shortcut csof22 Last"},
  };
  for (const Case& c : cases) {
    prompts.shortcut = std::make_unique<setup::LastShortcut>();
    *prompts.shortcut = {c.ctrl, c.shift, c.alt, c.group, c.key, c.title};
    ASSERT_TRUE(Assign("Desk", 0x90, c.note, "Custom Keyboard Shortcut")) << c.line;
    EXPECT_TRUE(HasLine(SavedMapping("Desk"), c.line)) << SavedMapping("Desk");
  }
  // A key the tables do not have binds nothing.
  *prompts.shortcut = {false, false, false, 4, 14, "None"};
  EXPECT_FALSE(Assign("Desk", 0x90, 68, "Custom Keyboard Shortcut"));
  EXPECT_EQ(SavedMapping("Desk").find("K 68"), std::string::npos);
}

TEST_F(AssignTest, LumetriAsksForARangeOrForStepsOnRelativeEncoders) {
  Start({{"Desk", ""}, {"X-Touch", ""}});
  // Cancelled: nothing bound.
  EXPECT_FALSE(Assign("Desk", 0xB0, 7, "Exposure"));
  EXPECT_EQ(prompts.asked, std::vector<std::string>{"range Exposure -5.00 5.00"});  // the host's
  EXPECT_FALSE(Exists(GetUserFolder() / "Desk.dat"));

  prompts.range = std::make_unique<std::pair<float, float>>(-2.0f, 3.0f);
  EXPECT_TRUE(Assign("Desk", 0xB0, 7, "Exposure"));
  EXPECT_TRUE(
      HasLine(SavedMapping("Desk"), "C 7 lumetri Lumetri.Basic.Exposure range -2.000000 3.000000"))
      << SavedMapping("Desk");
  // Bound again: the range it had is offered.
  prompts.asked.clear();
  prompts.range.reset();
  // The saved range, -2 to 3, becomes the offered default even though this prompt is cancelled.
  EXPECT_FALSE(Assign("Desk", 0xB0, 7, "Exposure"));
  EXPECT_EQ(prompts.asked, std::vector<std::string>{"range Exposure -2.00 3.00"});

  // A V-Pot turns: steps over the host's range.
  prompts.asked.clear();
  prompts.steps = std::make_unique<unsigned>(400);
  // The X-Touch CC 16 is a relative encoder, so a step count is asked instead of a range; 400 is
  // kept on the controller and the saved step is written with six decimals.
  EXPECT_TRUE(Assign("X-Touch", 0xB0, 16, "Temperature"));
  EXPECT_EQ(prompts.asked, std::vector<std::string>{"step Temperature 0"});
  EXPECT_TRUE(
      HasLine(SavedMapping("X-Touch"), "C 16 lumetri Lumetri.Basic.Temperature step 0.500000"))
      << SavedMapping("X-Touch");
  EXPECT_EQ(controller->stepCount, 400u);
}

}  // namespace
}  // namespace zv::testing
