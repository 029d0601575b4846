/*
 * Backs the setup tests. ScriptedPrompts records each question as one line in asked and answers
 * from its optional members; when a member is null, the caller's values stay as they were. The
 * fixture plugs virtual controllers into the hub, builds a surface and connects it to the
 * simulated editor, and registers a setup controller with the manager and as a layer observer.
 * Start must run before Play, Device or Mapper, and TearDown undoes it in reverse.
 */
#include "SetupModelFixture.h"

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "support/Settings.h"

#include <cstdio>

namespace zv::testing {

int ScriptedPrompts::ChooseResetTarget(const std::vector<std::string>& labels) {
  std::string joined;
  // Labels are joined with a bar, so {"A", "B"} is recorded as "reset A|B".
  for (const auto& label : labels) joined += (joined.empty() ? "" : "|") + label;
  asked.push_back("reset " + joined);
  return resetChoice;
}

bool ScriptedPrompts::AskKeyboardShortcut() {
  asked.emplace_back("shortcut");
  if (!shortcut) return false;
  // On OK the scripted shortcut replaces the shared last-used one, which SetUp resets before each
  // test.
  setup::LastUsedShortcut() = *shortcut;
  return true;
}

bool ScriptedPrompts::AskStepCount(const std::string& title, unsigned& stepCount) {
  // The count is recorded as it was passed in, before the scripted answer replaces it.
  asked.push_back("step " + title + " " + std::to_string(stepCount));
  if (!steps) return false;
  stepCount = *steps;
  return true;
}

bool ScriptedPrompts::AskValueRange(const std::string& title, float& minimum, float& maximum) {
  char shown[64];
  // Two decimals: a range of -5 to 5 is recorded as "range <title> -5.00 5.00".
  std::snprintf(shown, sizeof shown, "%.2f %.2f", minimum, maximum);
  asked.push_back("range " + title + " " + shown);
  if (!range) return false;
  minimum = range->first;
  maximum = range->second;
  return true;
}

void ScriptedPrompts::ShowMessage(const std::string& text, Icon) { messages.push_back(text); }

void SetupModelFixture::SetUp() {
  ManagerFixture::SetUp();
  editor.SetRecording(false);
  // The last shortcut and the recorded posts are cleared so that no test sees what an earlier one
  // left.
  setup::LastUsedShortcut() = setup::LastShortcut{};
  setup::TakeRecordedPosts();
}

void SetupModelFixture::TearDown() {
  // The controller is destroyed while the surface it was given still exists; surface is null when
  // Start never ran.
  controller.reset();
  if (surface) surface->Disconnect();
  surface.reset();
  ManagerFixture::TearDown();
}

void SetupModelFixture::Start(const std::vector<std::pair<std::string, std::string>>& controllers) {
  for (const auto& [name, mapping] : controllers) {
    // An empty mapping writes no file; otherwise the text goes to "<name>.dat" in the user folder.
    if (!mapping.empty()) WriteText(GetUserFolder() / (name + ".dat"), mapping);
    inputs[name] = hub.AddInput(name);
    hub.AddOutput(name);
  }
  surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(1, editor.Basic());
  surface->Connect(editor.HostReference());
  controller = std::make_unique<ZVSetupController>(surface->Processor(), surface.get());
  CMIDIManager::GetInstance()->AddProcessor(controller.get());
  surface->AddLayerObserver(controller.get());
}

void SetupModelFixture::Play(const std::string& name, std::uint8_t status, std::uint8_t data1,
                             std::uint8_t data2) {
  hub.InjectShort(inputs.at(name), status, data1, data2);
  // Waits until the hub has delivered the message, so its effects are visible when Play returns.
  hub.WaitDelivered(inputs.at(name));
}

CMIDIDevice& SetupModelFixture::Device(const std::string& name) {
  CMIDIDevice* device = CMIDIManager::GetInstance()->FindDeviceByName(name);
  EXPECT_NE(device, nullptr) << name;
  return *device;
}

CMIDI2FunctionMapper& SetupModelFixture::Mapper(const std::string& name) {
  return *surface->Processor()->GetMapper(&Device(name));
}

std::string SetupModelFixture::SavedMapping(const std::string& name) {
  return ReadText(GetUserFolder() / (name + ".dat"));
}

int SetupModelFixture::TakePosts(setup::SetupWindow window, setup::SetupRefresh refresh) {
  int count = 0;
  // TakeRecordedPosts drains every post, so posts of other kinds are lost rather than kept for a
  // later call.
  for (const auto& post : setup::TakeRecordedPosts()) {
    if (post.first == window && post.second == refresh) ++count;
  }
  return count;
}

std::vector<std::string> SetupModelFixture::Learned() {
  auto rows = controller->RefillMessageList();
  // The function list is filled only when it is still empty.
  if (controller->shownFunctions.empty()) controller->ListFunctions();
  return rows;
}

int SetupModelFixture::FunctionRow(const std::string& displayName) {
  const auto& shown = controller->shownFunctions;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i]->displayName == displayName) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace zv::testing
