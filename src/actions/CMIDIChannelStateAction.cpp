#include "actions/CMIDIChannelStateAction.h"

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/KeywordTable.h"

namespace {

constexpr std::uint32_t kCount = CMIDIChannelStateAction::kCount;

constexpr const char* kKeywords[kCount] = {"Record", "Solo", "Mute", "Select", "Automation"};
constexpr const char* kDisplayNames[kCount] = {"Record", "Solo", "Mute", "Select", "Automation"};
constexpr const char* kShortLabels[kCount] = {"Rec", "Solo", "Mute", "Sel", "Auto"};

}  // namespace

CMIDIChannelStateAction::CMIDIChannelStateAction(CMIDI2FunctionMapper* mapper, std::uint8_t number,
                                                 char kind, std::uint32_t channelNumber,
                                                 std::uint32_t stateIndex)
    : CMIDIAction(mapper, number, kind), channel(channelNumber), state(stateIndex) {}

int CMIDIChannelStateAction::FindKeyword(const std::string& keyword) {
  return KeywordTable::Find(kKeywords, keyword);
}

const char* CMIDIChannelStateAction::Keyword(std::uint32_t i) {
  return KeywordTable::At(kKeywords, i);
}
const char* CMIDIChannelStateAction::DisplayNameOf(std::uint32_t i) {
  return KeywordTable::At(kDisplayNames, i);
}
const char* CMIDIChannelStateAction::ShortLabelOf(std::uint32_t i) {
  return KeywordTable::At(kShortLabels, i);
}

// State first: the buttons of one state sit together, in channel order.
bool CMIDIChannelStateAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDIChannelStateAction&>(other);
  return state != o.state ? state < o.state : channel < o.channel;
}

bool CMIDIChannelStateAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDIChannelStateAction&>(other);
  return channel == o.channel && state == o.state;
}

void CMIDIChannelStateAction::WriteArguments(std::string& out) const {
  out += std::to_string(channel);
  out += ' ';
  out += Keyword(state);
}

void CMIDIChannelStateAction::GetShortLabel(std::string& out) const {
  out += ShortLabelOf(state);
  out += std::to_string(EffectiveChannel());
}

void CMIDIChannelStateAction::GetDisplayName(std::string& out) const {
  out += DisplayNameOf(state);
  out += ' ';
  out += std::to_string(EffectiveChannel());
}

std::uint32_t CMIDIChannelStateAction::GetTypeCode() const { return kActionChannelState; }

std::uint32_t CMIDIChannelStateAction::EffectiveChannel() const {
  return mapper ? mapper->AbsoluteChannel(channel) : channel;
}
