#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

class CMIDI2FunctionMapper;

// The type codes of the binding families, in mapping-file keyword order.
enum ActionType : std::uint32_t {
  kActionNone = 0,  // the base class: only a search probe
  kActionInternal = 1,
  kActionCommand = 2,
  kActionLumetri = 3,
  kActionChannelFader = 4,
  kActionChannelEncoder = 5,
  kActionShortcut = 6,
  kActionReset = 7,
  kActionTransport = 8,
  kActionChannelState = 9,
  kActionChannelPan = 10,
  kActionToggle = 11,
  kActionMarker = 12,  // read only: creates a modifier action
  kActionModifier = 13,
};

// "internal" ... "modifier" for codes 1 to 13, "" for any other code.
const char* ActionKeyword(std::uint32_t typeCode);
// The type code of a keyword (exact, case-sensitive), 0 when it is none.
std::uint32_t ActionTypeFromKeyword(const std::string& keyword);

// Creates the action of a type from its argument text (the text after the type keyword,
// with its leading blank). Empty when the arguments name no valid target. Numbers that cannot be
// read throw (see NumberParsing), which ends a mapping-file read.
CMIDIActionPtr CreateAction(std::uint32_t typeCode, std::uint8_t number,
                            const std::string& arguments, char kind, CMIDI2FunctionMapper* mapper);

// The rest of mapping/ knows the families only through their type codes and these functions:
// the concrete action classes stay behind the factory.

// What a binding of type `typeCode` (its GetTypeCode()) shows, for ordering bindings by it: the
// strip of the channel actions, the strip and state of a channel-state action, the function of a
// transport action, a hash of the parameter of the colour actions, 0 for the rest. For all but
// the colour actions two bindings of one type show the same thing exactly when their keys are
// equal, so feedback for them needs no probe.
std::uint64_t FeedbackKeyOf(const CMIDIAction& action, std::uint32_t typeCode);
// The key of the channel-state bindings of one state of one (bank-relative) channel.
std::uint64_t ChannelStateKey(std::uint32_t channel, std::uint32_t state);

// A binding that does nothing, filed where a control has no binding on a layer or key list.
CMIDIActionPtr CreatePlaceholderAction(CMIDI2FunctionMapper* mapper, std::uint8_t number,
                                       char kind);

// A search probe: an action bound to no control, compared with IsEqual to find the bindings that
// show one colour parameter (their keys are only a hash of it).
CMIDIActionPtr CreateLumetriProbe(CMIDI2FunctionMapper* mapper, const std::string& parameterId);

// True for a binding that selects a mixer channel, with its bank-relative channel.
bool SelectsChannel(const CMIDIAction& action, std::uint32_t& channel);
