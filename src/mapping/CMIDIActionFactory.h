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
