/*
 * Builds the two lists of functions the assignment UI offers: one for buttons, one for continuous
 * controls. Each entry holds an action kind as an integer, the name the list shows, and the
 * argument text a mapping line holds. The button list is built from the host's commands on first
 * request, under mLock, and kept as a shared pointer to a const list, so callers share one list
 * that none of them can change. The control list is built again on every call from the host's
 * current Lumetri parameters.
 */
#include "setup_ui/ZVFunctionCatalogue.h"

#include <string>

#include "actions/CMIDIChannelStateAction.h"
#include "actions/CMIDIInternalAction.h"
#include "actions/CMIDIModifierAction.h"
#include "actions/CMIDIToggleAction.h"
#include "actions/CMIDITransportAction.h"
#include "mapping/CMIDIActionFactory.h"

namespace {

// The mixer channels the lists offer one by one; further channels come through the fader banks.
constexpr std::uint32_t kListedChannels = 8;
// The transport functions from this row on are continuous controls, the rows before buttons.
constexpr std::uint32_t kFirstContinuousTransport = CMIDITransportAction::kShuttle;

// Entries store the action kind as a plain integer.
std::int32_t Kind(ActionType type) { return static_cast<std::int32_t>(type); }

// A command's id inside a mapping line: one token, so its blanks become "~".
std::string CommandToken(std::string id) {
  // For example, "Select All" becomes "Select~All".
  for (char& c : id) {
    if (c == ' ') c = '~';
  }
  return id;
}

}  // namespace

std::shared_ptr<const ZVFunctionCatalogue::Entries> ZVFunctionCatalogue::ButtonFunctions() {
  // The lock lets only the first caller build the cached list; later callers get the same pointer.
  std::lock_guard<std::mutex> lock(mLock);
  if (!mButtons) {
    // The host's commands are read only while the cache is empty.
    mButtons = std::make_shared<const Entries>(BuildButtonFunctions(mHost.HostCommands()));
  }
  return mButtons;
}

std::shared_ptr<const ZVFunctionCatalogue::Entries> ZVFunctionCatalogue::ControlFunctions() {
  // This list has no lock and no cache, so each call reflects the parameters the host reports at
  // that moment.
  return std::make_shared<const Entries>(BuildControlFunctions(mHost.LumetriParameters()));
}

ZVFunctionCatalogue::Entries ZVFunctionCatalogue::BuildButtonFunctions(
    const std::vector<HostFacade::CommandInfo>& commands) {
  Entries entries;
  for (std::uint32_t i = 0; i < CMIDIInternalAction::kCount; ++i) {
    entries.emplace_back(Kind(kActionInternal), CMIDIInternalAction::DisplayNameOf(i),
                         CMIDIInternalAction::Keyword(i));
  }
  // These two entries carry no argument text.
  entries.emplace_back(Kind(kActionShortcut), "Custom Keyboard Shortcut", "");
  entries.emplace_back(Kind(kActionReset), "Reset Target Control", "");
  // Only the transport rows before kShuttle are offered to buttons; the rest go to the control
  // list.
  for (std::uint32_t i = 0; i < kFirstContinuousTransport; ++i) {
    entries.emplace_back(Kind(kActionTransport), CMIDITransportAction::DisplayNameOf(i),
                         CMIDITransportAction::Keyword(i));
  }
  for (std::uint32_t i = 0; i < CMIDIToggleAction::kCount; ++i) {
    entries.emplace_back(Kind(kActionToggle), CMIDIToggleAction::DisplayNameOf(i),
                         CMIDIToggleAction::Keyword(i));
  }
  for (std::uint32_t i = 0; i < CMIDIModifierAction::kCount; ++i) {
    entries.emplace_back(Kind(kActionModifier), CMIDIModifierAction::DisplayNameOf(i),
                         CMIDIModifierAction::Keyword(i));
  }
  using State = CMIDIChannelStateAction;
  // The master channel is channel 0, so its argument is "0 " followed by the state keyword.
  for (std::uint32_t state = 0; state < State::kCount; ++state) {
    entries.emplace_back(Kind(kActionChannelState),
                         std::string(State::DisplayNameOf(state)) + " Master Channel",
                         std::string("0 ") + State::Keyword(state));
  }
  // Channels 1 to 8 each get one entry per state, so with three states this adds 24 entries.
  for (std::uint32_t channel = 1; channel <= kListedChannels; ++channel) {
    const std::string number = std::to_string(channel);
    for (std::uint32_t state = 0; state < State::kCount; ++state) {
      entries.emplace_back(Kind(kActionChannelState),
                           std::string(State::DisplayNameOf(state)) + " Channel " + number,
                           number + " " + State::Keyword(state));
    }
  }
  for (const HostFacade::CommandInfo& command : commands) {
    // A command named "Copy" in context "Edit" with id "copy" shows as "Copy (Edit:copy)"; when
    // the id equals the name, only "(Edit)" is added. Its argument is "Edit copy".
    std::string display = command.name + " (" + command.context;
    if (command.id != command.name) display += ":" + command.id;
    display += ")";
    entries.emplace_back(Kind(kActionCommand), std::move(display),
                         command.context + " " + CommandToken(command.id));
  }
  return entries;
}

ZVFunctionCatalogue::Entries ZVFunctionCatalogue::BuildControlFunctions(
    const std::vector<HostFacade::LumetriParameterInfo>& parameters) {
  Entries entries;
  // The control list starts with the internal kNone entry, so a control can be left without a
  // function.
  entries.emplace_back(Kind(kActionInternal),
                       CMIDIInternalAction::DisplayNameOf(CMIDIInternalAction::kNone),
                       CMIDIInternalAction::Keyword(CMIDIInternalAction::kNone));
  for (std::uint32_t i = kFirstContinuousTransport; i < CMIDITransportAction::kCount; ++i) {
    entries.emplace_back(Kind(kActionTransport), CMIDITransportAction::DisplayNameOf(i),
                         CMIDITransportAction::Keyword(i));
  }
  // Each channel gets a level, an encoder and a pan entry, each with the bare channel number as
  // its argument.
  for (std::uint32_t channel = 1; channel <= kListedChannels; ++channel) {
    const std::string number = std::to_string(channel);
    entries.emplace_back(Kind(kActionChannelFader), "Level Channel " + number, number);
    entries.emplace_back(Kind(kActionChannelEncoder), "Encoder Channel " + number, number);
    entries.emplace_back(Kind(kActionChannelPan), "Pan Channel " + number, number);
  }
  // The master, as channel 0, has a level and a pan entry but no encoder.
  entries.emplace_back(Kind(kActionChannelFader), "Master Level", "0");
  entries.emplace_back(Kind(kActionChannelPan), "Master Pan", "0");
  for (const HostFacade::LumetriParameterInfo& parameter : parameters) {
    // Lumetri parameter ids go into the argument as they are, without the "~" replacement commands
    // get.
    entries.emplace_back(Kind(kActionLumetri), parameter.name, parameter.id);
  }
  return entries;
}
