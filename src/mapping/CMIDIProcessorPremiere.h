#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "midi/CMIDIProcessor.h"

class CMIDI2FunctionMapper;
namespace ZelvaneMidi {
class MidiControlSurface;
}

// Runs the bindings: finds (or creates) the mapper of the sending device and calls the bound
// action. Owns every controller's mapper, so the host object broadcasts host changes through it.
// Threads: slots 1-6 on the MIDI input or queue thread, 7-8 on device-report threads, 9 and the
// broadcasts on the host thread; the manager serialises its calls under its processor-list lock.
class CMIDIProcessorPremiere : public CMIDIProcessor {
 public:
  explicit CMIDIProcessorPremiere(ZelvaneMidi::MidiControlSurface* host);
  ~CMIDIProcessorPremiere() override;

  CMIDI2FunctionMapper* GetMapper(CMIDIDevice* device);

  void OnControlChange(CMIDIDevice* device, std::uint8_t channel, std::uint8_t controller,
                       std::uint8_t value) override;
  void OnControlDelta(CMIDIDevice* device, std::uint8_t channel, std::uint8_t controller,
                      std::uint8_t step) override;
  void OnControlButton(CMIDIDevice* device, std::uint8_t channel, std::uint8_t controller,
                       std::uint8_t value) override;
  void OnNoteOn(CMIDIDevice* device, std::uint8_t channel, std::uint8_t note,
                std::uint8_t velocity) override;
  void OnNoteOff(CMIDIDevice* device, std::uint8_t channel, std::uint8_t note,
                 std::uint8_t velocity) override;
  void OnPitchBend(CMIDIDevice* device, std::uint8_t channel, std::uint16_t value) override;
  bool DevicesReported(const std::vector<CMIDIDevice*>& devices) override;
  void UpdateDevice(CMIDIDevice* device) override;

  // Broadcasts of host changes to every enabled mapper.
  void NotifyChannelState(std::uint32_t channel, std::uint32_t state, bool on);
  void NotifyTransportStop(bool on);
  void NotifyTransportPlay(bool on);
  void NotifyTransportRecord(bool on);

  // Saves every mapper's mapping file.
  void SaveAllMappings();

  ZelvaneMidi::MidiControlSurface* host;  // not owned
  CMIDI2FunctionMapper* currentMapper = nullptr;
  std::vector<std::shared_ptr<CMIDI2FunctionMapper>> mappers;
  bool suspended = false;
  bool infoClient = false;

 private:
  void NotifyTransport(std::uint32_t index, bool on);
};
