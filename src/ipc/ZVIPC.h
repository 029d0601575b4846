#pragma once

#include <cstddef>

class ZVIPC_Receiver;

// The channel to the external display program: "F" and "L" text lines, written whole.
// Threads: any sender; Send serialises writers through Lock/Unlock.
class ZVIPC {
 public:
  virtual void Connect() = 0;                                    // 0
  virtual void Disconnect() = 0;                                 // 1
  virtual void Reserved2() {}                                    // 2
  virtual void Wait(unsigned seconds) = 0;                       // 3
  virtual ~ZVIPC() = default;                                    // 4
  virtual void Lock() {}                                         // 5
  virtual void Unlock() {}                                       // 6
  virtual void Write(const void* data, std::size_t length) = 0;  // 7

  // The only entry senders use.
  void Send(const void* data, std::size_t length) {
    Lock();
    Write(data, length);
    Unlock();
  }

  ZVIPC_Receiver* mReceiver = nullptr;
};
