#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "TestPorts.h"
#ifdef _WIN32
#include "midi/CMIDIManager.h"
#include "midi/win/CMIDIDeviceWin.h"
#include "midi/win/CMIDIManagerWin.h"
#else
#include "midi/virtual/CMIDIDeviceVirtual.h"
#endif

namespace zv::testing {

// A device whose output is a test port, so the bytes it sends can be read.
class OutputCapture {
 public:
  using Bytes = std::vector<std::uint8_t>;

  OutputCapture() {
    static std::atomic<int> serial{0};
    const std::string name = "device test output " + std::to_string(++serial);
    mPort = Hub().AddOutput(name);
#ifdef _WIN32
    device.PairOutput(name);
    EXPECT_TRUE(device.mOutputOpen);
#else
    EXPECT_TRUE(Hub().OpenOutput(mPort));
    device.mOutputPort = mPort;
#endif
  }
  ~OutputCapture() {
#ifdef _WIN32
    Manager().ReleaseOutput(device);  // nothing queued for the device outlives it
    device.CloseOutput(false);
#else
    device.mOutputPort = CMIDIDeviceVirtual::kNoPort;
    Hub().CloseOutput(mPort);
#endif
    Hub().RemovePort(mPort);
  }
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  std::vector<Bytes> Sent() {
#ifdef _WIN32
    Manager().FlushSends();  // long messages go out from the back end's sender thread
#endif
    return Hub().TakeSent(mPort);
  }

#ifdef _WIN32
  CMIDIDeviceWin device;
#else
  CMIDIDeviceVirtual device;
#endif

 private:
  static PortHub& Hub() { return PortHub::Instance(); }
#ifdef _WIN32
  static CMIDIManagerWin& Manager() {
    return dynamic_cast<CMIDIManagerWin&>(*CMIDIManager::GetInstance());
  }
#endif
  int mPort;
};

}  // namespace zv::testing
