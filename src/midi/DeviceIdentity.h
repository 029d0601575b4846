#pragma once

#include <string>

// The type of a port whose capabilities could not be read: such a device is refused.
constexpr char kInvalidType = 'Z';

// The type letter of a controller from its port name ('X' when no rule matches; knownModel
// false then).
char IdentifyPortName(const std::string& portName, bool& knownModel);
