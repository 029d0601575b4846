#include "mapping/CMIDIActionFactory.h"

#include <sstream>

#include "actions/CMIDIInternalAction.h"
#include "actions/CMIDISetChannelEncoderAction.h"
#include "actions/CMIDISetChannelFaderAction.h"
#include "actions/CMIDISetChannelPanAction.h"
#include "mapping/NumberParsing.h"

namespace {

constexpr const char* kKeywords[] = {"",          "internal", "command", "lumetri",   "chfader",
                                     "chencoder", "shortcut", "reset",   "transport", "chstate",
                                     "chpan",     "toggle",   "marker",  "modifier"};
constexpr std::uint32_t kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];

}  // namespace

const char* ActionKeyword(std::uint32_t typeCode) {
  return typeCode < kKeywordCount ? kKeywords[typeCode] : "";
}

std::uint32_t ActionTypeFromKeyword(const std::string& keyword) {
  for (std::uint32_t i = 1; i < kKeywordCount; ++i) {
    if (keyword == kKeywords[i]) return i;
  }
  return kActionNone;
}

CMIDIActionPtr CreateAction(std::uint32_t typeCode, std::uint8_t number,
                            const std::string& arguments, char kind, CMIDI2FunctionMapper* mapper) {
  std::istringstream tokens(arguments);
  std::string first;
  tokens >> first;
  switch (typeCode) {
    case kActionInternal: {
      const int index = CMIDIInternalAction::FindKeyword(first);
      if (index < 0) return nullptr;
      return std::make_shared<CMIDIInternalAction>(mapper, number, kind,
                                                   static_cast<std::uint32_t>(index));
    }
    case kActionChannelFader:
      return std::make_shared<CMIDISetChannelFaderAction>(mapper, number, kind,
                                                          NumberParsing::Stoul(first));
    case kActionChannelEncoder:
      return std::make_shared<CMIDISetChannelEncoderAction>(mapper, number, kind,
                                                            NumberParsing::Stoul(first));
    case kActionChannelPan:
      return std::make_shared<CMIDISetChannelPanAction>(mapper, number, kind,
                                                        NumberParsing::Stoul(first));
    default:
      return nullptr;
  }
}
