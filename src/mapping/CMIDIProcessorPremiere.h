#pragma once

#include <atomic>
#include <condition_variable>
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
// Suspend (user-interface thread) returns once no message handler (slots 1-6) runs any more and
// none will run a binding until Resume; each handler counts itself in mDispatching (atomics
// only, no lock or allocation while no one suspends). Called from inside a handler (a binding
// that suspends), Suspend only sets the flag: waiting there could wait for itself, or for a
// handler blocked on a lock its own caller holds.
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
  // The lights of the bindings of one transport function (a row of the transport table).
  void NotifyTransport(std::uint32_t index, bool on);
  void NotifyTransportPlay(bool on);

  // Saves every mapper's mapping file.
  void SaveAllMappings();

  // Stops incoming messages from reaching any binding. From outside a message handler it returns
  // once the handlers running on other threads have ended, so no binding runs until Resume; from
  // inside one it returns at once, and that handler and any running elsewhere end normally.
  void Suspend();
  // Lets messages reach their bindings again.
  void Resume();
  bool IsSuspended() const { return suspended.load(); }

  HostFacade* host;  // not owned
  std::atomic<CMIDI2FunctionMapper*> currentMapper{nullptr};
  std::atomic<bool> infoClient{false};

 private:
  // Counts one message handler from its start to its end and says whether it may run.
  class Dispatch;

  CMIDI2FunctionMapper* FindMapper(CMIDIDevice* device) const;

  // Copy on write: adding a mapper publishes a new list; readers keep the one they took.
  mutable std::mutex mMappersLock;
  std::shared_ptr<const MapperList> mMappers;
  // Serialises creation, so two threads meeting a new device make one mapper. Never taken by a
  // walk, so a mapper's construction may walk the list.
  std::mutex mCreateLock;

  // Changed only through Suspend and Resume, read by every message.
  std::atomic<bool> suspended{false};
  // Message handlers between their start and their end, whether they run a binding or not.
  std::atomic<std::uint32_t> mDispatching{0};
  // Threads waiting in Suspend for the handlers to end; a handler that ends last wakes them.
  std::atomic<std::uint32_t> mSuspenders{0};
  std::mutex mDispatchLock;
  std::condition_variable mDispatchEnded;
};
