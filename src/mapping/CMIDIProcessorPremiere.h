#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/CMIDIProcessor.h"

class CMIDI2FunctionMapper;
class HostFacade;

// Runs the bindings: finds (or creates) the mapper of the sending device and calls the bound
// action. Owns every controller's mapper, so the host object broadcasts host changes through it.
// Threads: slots 1-6 on the MIDI input or queue thread, 7-8 on device-report threads, 9 and the
// broadcasts on the host thread; the manager serialises its calls under its processor-list lock.
// The mapper list is guarded by mMappersLock and walked only through a Mappers() snapshot
// (ForEachMapper), taken under the lock and walked without it: everyone walks it that way.
class CMIDIProcessorPremiere : public CMIDIProcessor {
 public:
  using MapperList = std::vector<std::shared_ptr<CMIDI2FunctionMapper>>;

  explicit CMIDIProcessorPremiere(HostFacade* host);
  ~CMIDIProcessorPremiere() override;

  // The device's mapper, created (with its mapping file loaded) on first use.
  CMIDI2FunctionMapper* GetMapper(CMIDIDevice* device);
  // The mappers as they are now. The list itself never changes once handed out, and it keeps
  // its mappers alive, so it may be walked without a lock while another thread adds a mapper.
  std::shared_ptr<const MapperList> Mappers() const;
  // Calls `visit(mapper)` for each mapper of one Mappers() snapshot.
  template <class Visit>
  void ForEachMapper(Visit&& visit) const {
    const auto mappers = Mappers();
    for (const auto& mapper : *mappers) visit(*mapper);
  }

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

  HostFacade* host;  // not owned
  std::atomic<CMIDI2FunctionMapper*> currentMapper{nullptr};
  // Written by the user-interface and host threads, read by every message.
  std::atomic<bool> suspended{false};
  std::atomic<bool> infoClient{false};

 private:
  void NotifyTransport(std::uint32_t index, bool on);
  CMIDI2FunctionMapper* FindMapper(CMIDIDevice* device) const;

  // Copy on write: adding a mapper publishes a new list; readers keep the one they took.
  mutable std::mutex mMappersLock;
  std::shared_ptr<const MapperList> mMappers;
  // Serialises creation, so two threads meeting a new device make one mapper. Never taken by a
  // walk, so a mapper's construction may walk the list.
  std::mutex mCreateLock;
};
