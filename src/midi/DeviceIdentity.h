#pragma once

#include <string>

// The type letter of a controller from its port name ('X' when no rule matches; knownModel
// false then).
char IdentifyPortName(const std::string& portName, bool& knownModel);
