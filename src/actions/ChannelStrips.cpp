#include "actions/ChannelStrips.h"

#include "host/MidiControlSurface.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "support/Clock.h"

namespace ChannelStrips {

std::uint32_t RefreshChannelCount(ZelvaneMidi::MidiControlSurface& host) {
  const ControlSurfaceHostMixerSuite* mixer = host.hostMixerSuite;
  std::uint32_t count = 0;
  if (mixer && mixer->GetTrackCount && mixer->GetTrackCount(host.mixerRef, &count) == 0) {
    host.channelCount = count;
  }
  return host.channelCount;
}

void ShowOnStrip(CMIDI2FunctionMapper& mapper, std::uint8_t strip, const std::string& text) {
  CMIDIDevice* device = mapper.GetDevice();
  if (!device || !device->mHandler) return;
  device->mHandler->ShowValue(strip, text);
  if (ZelvaneMidi::MidiControlSurface* host = mapper.GetHost()) {
    host->messageTime = zv::GetClock().SteadyNanoseconds();
    host->messageShown = true;
  }
}

}  // namespace ChannelStrips
