#include "actions/CMIDICommandAction.h"

#include <algorithm>

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/HostFacade.h"

namespace {

constexpr std::size_t kShortLabelLength = 6;

// The last `count` characters of UTF-8 text; a host's command name may hold non-ASCII letters,
// which must not be cut in half.
std::string LastCharacters(const std::string& text, std::size_t count) {
  std::size_t start = text.size();
  std::size_t characters = 0;
  while (start > 0 && characters < count) {
    --start;
    const auto byte = static_cast<unsigned char>(text[start]);
    if ((byte & 0xC0) != 0x80) ++characters;  // not a continuation byte: a character starts here
  }
  return text.substr(start);
}

}  // namespace

CMIDICommandAction::CMIDICommandAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                                       const std::string& commandContext,
                                       const std::string& command)
    : CMIDIAction(mapper, number, kind),
      context(commandContext.empty() ? std::string("global") : commandContext),
      commandId(command) {}

bool CMIDICommandAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDICommandAction&>(other);
  return context != o.context ? context < o.context : commandId < o.commandId;
}

bool CMIDICommandAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDICommandAction&>(other);
  return context == o.context && commandId == o.commandId;
}

void CMIDICommandAction::WriteArguments(std::string& out) const {
  out += context;
  out += ' ';
  out += commandId;
}

// Displays have room for six characters; the end of a name tells commands apart best.
void CMIDICommandAction::GetShortLabel(std::string& out) const {
  std::string name;
  GetDisplayName(name);
  out += LastCharacters(name, kShortLabelLength);
}

// The host's readable name when it listed the command at connect time, else the id. The host
// lists an id with its blanks; the mapping file writes them as "~".
void CMIDICommandAction::GetDisplayName(std::string& out) const {
  const HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  const std::string name = host ? host->CommandName(HostCommandId()) : std::string();
  out += name.empty() ? commandId : name;
}

std::string CMIDICommandAction::HostCommandId() const {
  std::string id = commandId;
  std::replace(id.begin(), id.end(), '~', ' ');
  return id;
}

std::uint32_t CMIDICommandAction::GetTypeCode() const { return kActionCommand; }

float CMIDICommandAction::ApplyValue(std::uint8_t, float value) {
  if (ActsOnValue(value)) Execute();
  return value;
}

void CMIDICommandAction::OnPress(std::uint8_t, std::uint8_t, std::uint8_t velocity) {
  if (velocity > 0) Execute();
}

void CMIDICommandAction::Execute() {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return;
  host->ExcuteCommand(context, HostCommandId());
  mapper->ShowActionInfo(this, 0.0f, false);
}
