#pragma once

#include <cstdint>
#include <string>

class CMIDI2FunctionMapper;

// Helpers the channel level actions share.
namespace ChannelStrips {

// Shows a value text in a display strip of the mapper's controller, when it has a driver, and
// holds the labels off for a while so that the value stays readable.
void ShowOnStrip(CMIDI2FunctionMapper& mapper, std::uint8_t strip, const std::string& text);

}  // namespace ChannelStrips
