#include "actions/CMIDITransportAction.h"

#include "mapping/CMIDIActionFactory.h"
#include "mapping/KeywordTable.h"

namespace {

constexpr std::uint32_t kCount = CMIDITransportAction::kCount;

constexpr const char* kKeywords[kCount] = {
    "Rewind",   "Forward",   "Stop",    "Play", "Record", "Pause", "Cycle", "GotoPrevious",
    "GotoNext", "GotoStart", "Shuttle", "Jog",  "Goj",    "Scrub", "Burcs"};

constexpr const char* kDisplayNames[kCount] = {
    "Rewind",  "Forward", "Stop",          "Play",      "Record",
    "Pause",   "Cycle",   "Goto Previous", "Goto Next", "Goto Start",
    "Shuttle", "Jog",     "Jog Reversed",  "Scrub",     "Scrub Reversed"};

constexpr const char* kShortLabels[kCount] = {"Rewind", "Forwrd", "Stop",   "Play",   "Record",
                                              "Pause",  "Cycle",  "GoPrev", "GoNext", "GoStrt",
                                              "Shuttl", "Jog",    "Jog R",  "Scrub",  "Scrub R"};

}  // namespace

CMIDITransportAction::CMIDITransportAction(CMIDI2FunctionMapper* mapper, std::uint8_t number,
                                           char kind, std::uint32_t tableIndex)
    : CMIDIAction(mapper, number, kind), function(tableIndex) {}

int CMIDITransportAction::FindKeyword(const std::string& keyword) {
  return KeywordTable::Find(kKeywords, keyword);
}

const char* CMIDITransportAction::Keyword(std::uint32_t i) {
  return KeywordTable::At(kKeywords, i);
}
const char* CMIDITransportAction::DisplayNameOf(std::uint32_t i) {
  return KeywordTable::At(kDisplayNames, i);
}
const char* CMIDITransportAction::ShortLabelOf(std::uint32_t i) {
  return KeywordTable::At(kShortLabels, i);
}

bool CMIDITransportAction::IsLess(const CMIDIAction& other) const {
  return function < static_cast<const CMIDITransportAction&>(other).function;
}

bool CMIDITransportAction::IsEqual(const CMIDIAction& other) const {
  return function == static_cast<const CMIDITransportAction&>(other).function;
}

void CMIDITransportAction::WriteArguments(std::string& out) const { out += Keyword(function); }

void CMIDITransportAction::GetShortLabel(std::string& out) const { out += ShortLabelOf(function); }

void CMIDITransportAction::GetDisplayName(std::string& out) const {
  out += DisplayNameOf(function);
}

std::uint32_t CMIDITransportAction::GetTypeCode() const { return kActionTransport; }
