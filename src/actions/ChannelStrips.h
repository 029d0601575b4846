#pragma once

#include <cstdint>
#include <string>

class CMIDI2FunctionMapper;
namespace ZelvaneMidi {
class MidiControlSurface;
}

// Helpers the channel level actions share.
namespace ChannelStrips {

// Asks the host for its track count (host mixer 3) and adopts it as the strip count when the
// call succeeds; returns the strip count in use. Labels of strips the host no longer has go
// blank at once instead of waiting for the next mixer notification.
std::uint32_t RefreshChannelCount(ZelvaneMidi::MidiControlSurface& host);

// Shows a value text in a display strip of the mapper's controller, when it has a driver, and
// holds the labels off for a while so that the value stays readable.
void ShowOnStrip(CMIDI2FunctionMapper& mapper, std::uint8_t strip, const std::string& text);

}  // namespace ChannelStrips
