/*
 * Turns mapping-file keywords and their argument text into action objects, and reads back from an
 * action the key used to order and match bindings. CreateAction splits the arguments on blanks and
 * reads the first token before it looks at the type. It then builds the concrete class for that
 * type code, or returns empty when a named function, state or flag string is not recognised.
 * FeedbackKeyOf, SelectsChannel and the two helper creators let callers work with type codes only.
 * The concrete classes are reached by static downcasts that depend on the type code matching the
 * object's real class.
 */
#include "mapping/CMIDIActionFactory.h"

#include <cmath>
#include <functional>
#include <sstream>

#include "actions/CMIDIChannelStateAction.h"
#include "actions/CMIDICommandAction.h"
#include "actions/CMIDIInternalAction.h"
#include "actions/CMIDIModifierAction.h"
#include "actions/CMIDIResetAction.h"
#include "actions/CMIDISetChannelEncoderAction.h"
#include "actions/CMIDISetChannelFaderAction.h"
#include "actions/CMIDISetChannelPanAction.h"
#include "actions/CMIDISetLumetriAction.h"
#include "actions/CMIDIShortcutAction.h"
#include "actions/CMIDIToggleAction.h"
#include "actions/CMIDITransportAction.h"
#include "mapping/NumberParsing.h"
#include "support/Log.h"

namespace {

// The index of each keyword is its ActionType code, so this order must follow the enum. Entry 0 is
// empty, so kActionNone has no keyword.
constexpr const char* kKeywords[] = {"",          "internal", "command", "lumetri",   "chfader",
                                     "chencoder", "shortcut", "reset",   "transport", "chstate",
                                     "chpan",     "toggle",   "marker",  "modifier"};
// With the 14 keywords shown this is 14, so codes 1 to 13 are valid lookups.
constexpr std::uint32_t kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];

// The parameter id, then any number of options until the text ends: "range" with the lower and
// upper end, "step" with the change per detent. Other tokens are skipped.
CMIDIActionPtr CreateLumetriAction(std::uint8_t number, const std::string& parameterId,
                                   std::istringstream& tokens, char kind,
                                   CMIDI2FunctionMapper* mapper) {
  auto action = std::make_shared<CMIDISetLumetriAction>(mapper, number, kind, parameterId);
  std::string option;
  // Options may come in any order and may repeat; a later "range" or "step" overwrites an earlier
  // one.
  while (tokens >> option) {
    if (option == "range") {
      std::string lower;
      std::string upper;
      // "range" takes the next two tokens. When the text ends early, the missing ones stay empty
      // strings and go to Stof as they are.
      tokens >> lower >> upper;
      action->rangeMin = NumberParsing::Stof(lower);
      action->rangeMax = NumberParsing::Stof(upper);
    } else if (option == "step") {
      std::string step;
      tokens >> step;
      action->step = NumberParsing::Stof(step);
    }
  }
  // These numbers reach the editor: "nan", "inf" or a range too wide to scale over would send it
  // values that are not numbers.
  if (!std::isfinite(action->rangeMin) || !std::isfinite(action->rangeMax) ||
      !std::isfinite(action->rangeMax - action->rangeMin) || !std::isfinite(action->step)) {
    zv::Log("CreateAction() lumetri %s: a range or step that is not a finite number",
            parameterId.c_str());
    // A null result means the line creates no binding at all; there is no partly set-up lumetri
    // action.
    return nullptr;
  }
  return action;
}

}  // namespace

const char* ActionKeyword(std::uint32_t typeCode) {
  // Codes outside the table give "", the same as code 0, so a caller cannot tell an unknown code
  // from kActionNone.
  return typeCode < kKeywordCount ? kKeywords[typeCode] : "";
}

std::uint32_t ActionTypeFromKeyword(const std::string& keyword) {
  // The search starts at 1 so that an empty keyword never matches entry 0. Only an exact match
  // returns a code.
  for (std::uint32_t i = 1; i < kKeywordCount; ++i) {
    if (keyword == kKeywords[i]) return i;
  }
  return kActionNone;
}

CMIDIActionPtr CreateAction(std::uint32_t typeCode, std::uint8_t number,
                            const std::string& arguments, char kind, CMIDI2FunctionMapper* mapper) {
  // The first token is read before the switch because every family takes its target from it.
  // Blanks before it are skipped, so the leading blank of the arguments does no harm.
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
    case kActionCommand: {
      std::string command;
      tokens >> command;
      // A command needs two tokens. For example, "edit" alone gives an empty command and no
      // action.
      if (first.empty() || command.empty()) return nullptr;
      return std::make_shared<CMIDICommandAction>(mapper, number, kind, first, command);
    }
    case kActionLumetri:
      return CreateLumetriAction(number, first, tokens, kind, mapper);
    case kActionChannelFader:
      return std::make_shared<CMIDISetChannelFaderAction>(mapper, number, kind,
                                                          NumberParsing::Stoul(first));
    case kActionChannelEncoder:
      return std::make_shared<CMIDISetChannelEncoderAction>(mapper, number, kind,
                                                            NumberParsing::Stoul(first));
    case kActionShortcut: {
      // The flag token must have at least kFlagLetters characters. Everything after it is the
      // shortcut name.
      if (first.size() < CMIDIShortcutAction::kFlagLetters) return nullptr;
      std::string rest;
      // After the extraction above, the stream stands on the blank that ended the flag token, so
      // the name begins with that blank.
      std::getline(tokens, rest);  // the name keeps its inner blanks
      return std::make_shared<CMIDIShortcutAction>(mapper, number, kind, first, rest);
    }
    case kActionReset: {
      const auto target = static_cast<std::uint8_t>(NumberParsing::Stoul(first));
      std::string targetKind;
      tokens >> targetKind;
      return std::make_shared<CMIDIResetAction>(mapper, number, kind, target,
                                                targetKind.empty() ? '\0' : targetKind[0]);
    }
    case kActionTransport: {
      const int index = CMIDITransportAction::FindKeyword(first);
      if (index < 0) return nullptr;
      return std::make_shared<CMIDITransportAction>(mapper, number, kind,
                                                    static_cast<std::uint32_t>(index));
    }
    case kActionChannelState: {
      // The channel is parsed before the state is checked, so a bad number throws even when the
      // state word is also invalid.
      const std::uint32_t channel = NumberParsing::Stoul(first);
      std::string state;
      tokens >> state;
      const int index = CMIDIChannelStateAction::FindKeyword(state);
      if (index < 0) return nullptr;
      return std::make_shared<CMIDIChannelStateAction>(mapper, number, kind, channel,
                                                       static_cast<std::uint32_t>(index));
    }
    case kActionChannelPan:
      return std::make_shared<CMIDISetChannelPanAction>(mapper, number, kind,
                                                        NumberParsing::Stoul(first));
    case kActionToggle: {
      const int index = CMIDIToggleAction::FindKeyword(first);
      if (index < 0) return nullptr;
      return std::make_shared<CMIDIToggleAction>(mapper, number, kind,
                                                 static_cast<std::uint32_t>(index));
    }
    // Both keywords resolve to the modifier class, so a marker binding is built exactly like a
    // modifier binding.
    case kActionMarker:
    case kActionModifier: {
      const int index = CMIDIModifierAction::FindKeyword(first);
      if (index < 0) return nullptr;
      return std::make_shared<CMIDIModifierAction>(mapper, number, kind,
                                                   static_cast<std::uint32_t>(index));
    }
    default:
      return nullptr;
  }
}

std::uint64_t ChannelStateKey(std::uint32_t channel, std::uint32_t state) {
  // The channel goes in the high 32 bits and the state in the low 32 bits. For example, channel 2
  // and state 5 give 0x0000000200000005, so each pair has its own key.
  return (static_cast<std::uint64_t>(channel) << 32) | state;
}

std::uint64_t FeedbackKeyOf(const CMIDIAction& action, std::uint32_t typeCode) {
  switch (typeCode) {
    case kActionChannelFader:
      // The downcast holds only when typeCode is the action's own type code. A different code
      // would read a field of the wrong class.
      return static_cast<const CMIDISetChannelFaderAction&>(action).channel;
    case kActionChannelEncoder:
      return static_cast<const CMIDISetChannelEncoderAction&>(action).channel;
    case kActionChannelPan:
      return static_cast<const CMIDISetChannelPanAction&>(action).channel;
    case kActionChannelState: {
      const auto& state = static_cast<const CMIDIChannelStateAction&>(action);
      return ChannelStateKey(state.channel, state.state);
    }
    case kActionTransport:
      return static_cast<const CMIDITransportAction&>(action).function;
    case kActionLumetri:
      // The key is a string hash, so two parameter names can share a key. Equal keys therefore do
      // not prove that two colour bindings match.
      return std::hash<std::string>{}(static_cast<const CMIDISetLumetriAction&>(action).name);
    default:
      return 0;
  }
}

CMIDIActionPtr CreatePlaceholderAction(CMIDI2FunctionMapper* mapper, std::uint8_t number,
                                       char kind) {
  // Uses the internal family with kNone, so a control without a binding still holds a real action
  // object.
  return std::make_shared<CMIDIInternalAction>(mapper, number, kind, CMIDIInternalAction::kNone);
}

CMIDIActionPtr CreateLumetriProbe(CMIDI2FunctionMapper* mapper, const std::string& parameterId) {
  // Control number 0 and kind 'C' are fixed values, because a probe belongs to no control.
  return std::make_shared<CMIDISetLumetriAction>(mapper, 0, 'C', parameterId);
}

bool SelectsChannel(const CMIDIAction& action, std::uint32_t& channel) {
  // The type is checked before the downcast, which makes the cast below sound. On a false return,
  // channel is left untouched.
  if (action.GetTypeCode() != kActionChannelState) return false;
  const auto& state = static_cast<const CMIDIChannelStateAction&>(action);
  if (state.state != CMIDIChannelStateAction::kSelect) return false;
  channel = state.channel;
  return true;
}
