/*
 * Keeps each attached controller as a named pair of hub ports: an input the simulator plays into
 * and an optional output the plug-in writes to. The hub is TestMidiPorts on Windows and
 * VirtualMidiHub elsewhere, reached only through Hub(). Play injects a message and waits for its
 * delivery, TakeSent collects what the outputs received, and Reset, also run by the destructor,
 * removes every port.
 */
#include "VirtualControllerPorts.h"

#include <algorithm>

#ifdef _WIN32
#include "TestMidiPorts.h"
#else
#include "midi/virtual/VirtualMidiHub.h"
#endif

namespace hostsim {
namespace {

#ifdef _WIN32
testwinmm::TestMidiPorts& Hub() { return testwinmm::TestMidiPorts::Instance(); }
#else
virtualmidi::VirtualMidiHub& Hub() { return virtualmidi::VirtualMidiHub::Instance(); }
#endif

}  // namespace

std::unique_ptr<ControllerPorts> ControllerPorts::Create() {
  return std::make_unique<VirtualControllerPorts>();
}

#ifdef _WIN32
// On Windows the ports exist only if the test winmm library is loaded; Why then explains the skip.
bool VirtualControllerPorts::Available() const { return Hub().Loaded(); }
std::string VirtualControllerPorts::Why() const {
  return Hub().Why() + ": MIDI lines are skipped and only host events run";
}
#else
bool VirtualControllerPorts::Available() const { return true; }
std::string VirtualControllerPorts::Why() const { return {}; }
#endif

VirtualControllerPorts::~VirtualControllerPorts() { Reset(); }

const VirtualControllerPorts::Controller* VirtualControllerPorts::Find(
    const std::string& name) const {
  for (const Controller& controller : mControllers) {
    if (controller.name == name) return &controller;
  }
  return nullptr;
}

bool VirtualControllerPorts::Attach(const std::string& input, const std::string& output) {
  // A name already attached is refused before any port is made.
  if (Find(input)) return false;
  Controller controller;
  controller.name = input;
  // The output first: a plug-in that sees the input pairs it with its output at once.
  if (!output.empty()) controller.output = Hub().AddOutput(output);
  controller.input = Hub().AddInput(input);
  mControllers.push_back(controller);
  return true;
}

bool VirtualControllerPorts::Detach(const std::string& input) {
  const auto it = std::find_if(mControllers.begin(), mControllers.end(),
                               [&](const Controller& c) { return c.name == input; });
  if (it == mControllers.end()) return false;
  Hub().RemovePort(it->input);
  // An output id of 0 means the controller was attached without one.
  if (it->output) Hub().RemovePort(it->output);
  mControllers.erase(it);
  return true;
}

bool VirtualControllerPorts::IsAttached(const std::string& input) const {
  return Find(input) != nullptr;
}

bool VirtualControllerPorts::Play(const std::string& input, const MidiBytes& message) {
  const Controller* controller = Find(input);
  if (!controller || message.empty()) return false;
  // 0xF0 starts a system-exclusive message, sent whole; any other goes as a short message with
  // missing data bytes as 0 and bytes past the third dropped, e.g. {0xC0, 5} becomes 0xC0, 5, 0.
  if (message[0] == 0xF0) {
    Hub().InjectLong(controller->input, message);
  } else {
    Hub().InjectShort(controller->input, message[0], message.size() > 1 ? message[1] : 0,
                      message.size() > 2 ? message[2] : 0);
  }
  // Returns only after the hub has delivered the message to the input.
  Hub().WaitDelivered(controller->input);
  return true;
}

std::vector<std::pair<std::string, MidiBytes>> VirtualControllerPorts::TakeSent() {
  std::vector<std::pair<std::string, MidiBytes>> sent;
  // Messages come grouped by controller in attach order, each tagged with its name.
  for (const Controller& controller : mControllers) {
    if (!controller.output) continue;
    for (auto& buffer : Hub().TakeSent(controller.output)) {
      sent.emplace_back(controller.name, std::move(buffer));
    }
  }
  return sent;
}

void VirtualControllerPorts::Reset() {
  for (const Controller& controller : mControllers) {
    Hub().RemovePort(controller.input);
    if (controller.output) Hub().RemovePort(controller.output);
  }
  mControllers.clear();
}

}  // namespace hostsim
