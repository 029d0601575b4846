#include "mapping/CMIDIProcessorPremiere.h"

#include "actions/CMIDIChannelStateAction.h"
#include "actions/CMIDITransportAction.h"
#include "mapping/CMIDI2FunctionMapper.h"

CMIDIProcessorPremiere::CMIDIProcessorPremiere(ZelvaneMidi::MidiControlSurface* hostObject)
    : host(hostObject) {}

CMIDIProcessorPremiere::~CMIDIProcessorPremiere() = default;

CMIDI2FunctionMapper* CMIDIProcessorPremiere::GetMapper(CMIDIDevice* device) {
  for (const auto& mapper : mappers) {
    if (mapper->GetDevice() == device) {
      currentMapper = mapper.get();
      return currentMapper;
    }
  }
  auto mapper = std::make_shared<CMIDI2FunctionMapper>(host, device);
  mappers.push_back(mapper);
  currentMapper = mapper.get();
  if (infoClient) {
    mapper->showInfo = true;
    mapper->infoSent = false;
  }
  return currentMapper;
}

void CMIDIProcessorPremiere::OnControlChange(CMIDIDevice* device, std::uint8_t channel,
                                             std::uint8_t controller, std::uint8_t value) {
  if (suspended) return;
  CMIDI2FunctionMapper* mapper = GetMapper(device);
  if (!mapper->IsEnabled()) return;
  if (CMIDIAction* action = mapper->FindControlAction(channel, controller)) {
    action->OnAbsolute7(controller, value);
  }
}

void CMIDIProcessorPremiere::OnControlDelta(CMIDIDevice* device, std::uint8_t channel,
                                            std::uint8_t controller, std::uint8_t step) {
  if (suspended) return;
  CMIDI2FunctionMapper* mapper = GetMapper(device);
  if (!mapper->IsEnabled() || step == 0) return;
  if (CMIDIAction* action = mapper->FindControlAction(channel, controller)) {
    action->OnRelative(controller, step);
  }
}

void CMIDIProcessorPremiere::OnControlButton(CMIDIDevice* device, std::uint8_t channel,
                                             std::uint8_t controller, std::uint8_t value) {
  if (suspended) return;
  CMIDI2FunctionMapper* mapper = GetMapper(device);
  if (!mapper->IsEnabled()) return;
  if (CMIDIAction* action = mapper->FindControlAction(channel, controller)) {
    action->OnButtonCC(controller, value);
  }
}

void CMIDIProcessorPremiere::OnNoteOn(CMIDIDevice* device, std::uint8_t channel, std::uint8_t note,
                                      std::uint8_t velocity) {
  if (suspended) return;
  CMIDI2FunctionMapper* mapper = GetMapper(device);
  if (velocity == 0) {
    mapper->KeyReleased(channel, note, 0);
    return;
  }
  if (!mapper->IsEnabled()) return;
  if (CMIDIAction* action = mapper->FindKeyAction(channel, note)) {
    action->OnPress(channel, note, velocity);
  }
}

void CMIDIProcessorPremiere::OnNoteOff(CMIDIDevice* device, std::uint8_t channel, std::uint8_t note,
                                       std::uint8_t velocity) {
  if (suspended) return;
  GetMapper(device)->KeyReleased(channel, note, velocity);
}

void CMIDIProcessorPremiere::OnPitchBend(CMIDIDevice* device, std::uint8_t channel,
                                         std::uint16_t value) {
  if (suspended) return;
  CMIDI2FunctionMapper* mapper = GetMapper(device);
  if (!mapper->IsEnabled()) return;
  CMIDIAction* action = mapper->FindPitchBendAction(channel);
  if (!action && mapper->currentLayer != 0) {
    action = CMIDI2FunctionMapper::FindAction(mapper->layers[0], channel, 0, 'P');
  }
  if (action) action->OnAbsolute14(channel, value);
}

bool CMIDIProcessorPremiere::DevicesReported(const std::vector<CMIDIDevice*>& devices) {
  for (CMIDIDevice* device : devices) GetMapper(device);
  return true;
}

void CMIDIProcessorPremiere::UpdateDevice(CMIDIDevice* device) {
  GetMapper(device)->UpdateController();
}

void CMIDIProcessorPremiere::NotifyChannelState(std::uint32_t channel, std::uint32_t state,
                                                bool on) {
  for (const auto& mapper : mappers) {
    std::uint32_t relative = 0;
    if (!mapper->IsEnabled() || !mapper->RelativeChannel(channel, relative)) continue;
    const CMIDIChannelStateAction probe(mapper.get(), 0, 'K', relative, state);
    mapper->NotifyMatchingActions(probe, on);
  }
}

void CMIDIProcessorPremiere::NotifyTransport(std::uint32_t index, bool on) {
  for (const auto& mapper : mappers) {
    if (!mapper->IsEnabled()) continue;
    const CMIDITransportAction probe(mapper.get(), 0, 'K', index);
    mapper->NotifyMatchingActions(probe, on);
  }
}

void CMIDIProcessorPremiere::NotifyTransportStop(bool on) { NotifyTransport(2, on); }
void CMIDIProcessorPremiere::NotifyTransportPlay(bool on) { NotifyTransport(3, on); }
void CMIDIProcessorPremiere::NotifyTransportRecord(bool on) { NotifyTransport(4, on); }

void CMIDIProcessorPremiere::SaveAllMappings() {
  for (const auto& mapper : mappers) mapper->SaveMappingFile();
}
