#include "actions/ChannelStrips.h"

#include "host/MidiControlSurface.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "support/Clock.h"

namespace ChannelStrips {

void ShowOnStrip(CMIDI2FunctionMapper& mapper, std::uint8_t strip, const std::string& text) {
  CMIDIDevice* device = mapper.GetDevice();
  const auto handler = device ? device->Handler() : nullptr;
  if (handler) handler->ShowValue(strip, text);
  if (ZelvaneMidi::MidiControlSurface* host = mapper.GetHost()) {
    host->messageTime = zv::GetClock().SteadyNanoseconds();
    host->messageShown = true;
  }
}

}  // namespace ChannelStrips
