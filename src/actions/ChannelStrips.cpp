/*
 * Writes text to one strip of the device display through the device's handler, when both the
 * device and the handler exist, and then calls HoldDisplayLabels on the host if there is one.
 */
#include "actions/ChannelStrips.h"

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/HostFacade.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"

namespace ChannelStrips {

void ShowOnStrip(CMIDI2FunctionMapper& mapper, std::uint8_t strip, const std::string& text) {
  CMIDIDevice* device = mapper.GetDevice();
  const auto handler = device ? device->Handler() : nullptr;
  if (handler) handler->ShowValue(strip, text);
  if (HostFacade* host = mapper.GetHost()) host->HoldDisplayLabels();
}

}  // namespace ChannelStrips
