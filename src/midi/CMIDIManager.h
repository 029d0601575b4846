#pragma once

#include <cstdint>
#include <string>

class CMIDIDevice;
class CMIDIOutput;

// The process-wide owner of MIDI ports, devices and processors.
//
// This is the part the mapping engine needs so far: the singleton, sending bytes to a device's
// output and finding an output by name. The platform back ends, routing, the queue and device
// reports build on it.
// Threads: any.
class CMIDIManager {
 public:
  virtual ~CMIDIManager() = default;

  // The one manager of the process, created on first use.
  static CMIDIManager* GetInstance();

  // Sends bytes to the device's output; more than 4 bytes travel as one long message.
  virtual void Send(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device);
  virtual void SendSysEx(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device);
  // The output of that name, or null.
  virtual CMIDIOutput* FindOutput(const std::string& name);

 protected:
  CMIDIManager() = default;
};
