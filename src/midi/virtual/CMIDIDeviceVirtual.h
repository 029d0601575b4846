#pragma once

#include <atomic>

#include "midi/CMIDIDevice.h"
#include "midi/virtual/VirtualMidiHub.h"

// A controller on the virtual MIDI system: an input port paired with the output of its name.
// Threads: opened and closed on the host and hot-plug threads; mOutputPort is read by whichever
// thread sends feedback.
class CMIDIDeviceVirtual : public CMIDIDevice {
 public:
  static constexpr virtualmidi::PortId kNoPort = 0;

  void Identify() override;
  int SetOutput(CMIDIOutput* output) override;
  bool UsesOutput(CMIDIOutput* output) override;

  virtualmidi::PortId mInputPort = kNoPort;
  std::atomic<virtualmidi::PortId> mOutputPort{kNoPort};
  std::atomic<bool> mInputOpen{false};
};
