#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ManagerFixture.h"
#include "SimulatedEditor.h"
#include "Transcript.h"
#include "host/MidiControlSurface.h"
#include "setup_ui/LastShortcut.h"
#include "setup_ui/ZVSetupController.h"
#include "setup_ui/ZVSetupPrompts.h"
#include "setup_ui/native/RecordedPosts.h"

namespace zv::testing {

// Answers the setup model's questions from a script and keeps what it was asked.
class ScriptedPrompts : public ZVSetupPrompts {
 public:
  int ChooseResetTarget(const std::vector<std::string>& labels) override;
  bool AskKeyboardShortcut() override;
  bool AskStepCount(const std::string& title, unsigned& stepCount) override;
  bool AskValueRange(const std::string& title, float& minimum, float& maximum) override;
  void ShowMessage(const std::string& text, Icon icon) override;
  bool Confirm(const std::string&, const std::string&, Icon) override { return false; }
  std::u16string ChooseFileToOpen() override { return {}; }
  std::u16string ChooseFileToSave(const std::string&) override { return {}; }

  // The answers; an empty one cancels.
  int resetChoice = -1;
  std::unique_ptr<setup::LastShortcut> shortcut;  // stored as the last-used one on OK
  std::unique_ptr<unsigned> steps;
  std::unique_ptr<std::pair<float, float>> range;

  // What was asked: "reset <labels joined by |>", "shortcut", "step <title> <shown count>",
  // "range <title> <min> <max>".
  std::vector<std::string> asked;
  std::vector<std::string> messages;
};

// The plug-in core as the editor runs it (a surface in full MIDI operation, connected to the
// simulated editor), virtual controllers plugged in by name, and a setup controller registered
// as ShowSetupWindow registers it.
class SetupModelFixture : public ManagerFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Plugs controllers in (input and output of each name; a mapping file when given), then
  // starts the surface and the setup controller.
  void Start(const std::vector<std::pair<std::string, std::string>>& controllers);
  // A short message from a controller, delivered (and learned) before it returns.
  void Play(const std::string& controller, std::uint8_t status, std::uint8_t data1,
            std::uint8_t data2);
  CMIDIDevice& Device(const std::string& controller);
  CMIDI2FunctionMapper& Mapper(const std::string& controller);
  std::string SavedMapping(const std::string& controller);
  // How many posts of a kind to a window were recorded since the last call (others dropped).
  static int TakePosts(setup::SetupWindow window, setup::SetupRefresh refresh);
  // Refills the message list and selects the row of the newest record; its function list.
  std::vector<std::string> Learned();
  // The row of a function in the list shown now, -1 when it is not shown.
  int FunctionRow(const std::string& displayName);

  hostsim::Transcript transcript;
  hostsim::SimulatedEditor editor{transcript};
  std::unique_ptr<ZelvaneMidi::MidiControlSurface> surface;
  std::unique_ptr<ZVSetupController> controller;
  std::map<std::string, int> inputs;
  ScriptedPrompts prompts;
};

}  // namespace zv::testing
