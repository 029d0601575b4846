#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class CMIDIDeviceWin;

// Sends to the devices' output ports without ever pausing the caller. A long message (more than
// three bytes: system exclusive, or a burst of feedback messages) waits for drivers that are not
// ready and for buffers still playing, so it goes to a sender thread of its own, one FIFO per
// device; a short message goes straight out unless something is queued for its device, in which
// case it queues behind, so every device's messages reach its port in the order they were sent.
// A FIFO holds at most kMaxQueuedPerDevice messages; beyond that its oldest is dropped.
// Threads: any thread sends (the system's input callbacks included); the sender thread; closing
// threads release devices and stop it. Guarded by mLock, which comes before a device's
// mOutputLock: the sender holds that lock only while sending, never with mLock.
class CMIDIOutputQueueWin {
 public:
  // A driver that has stopped taking messages must not take memory without end. When a FIFO is
  // full its oldest message goes: feedback states what the controller shows now, so the newest
  // messages are the ones worth keeping. A whole controller's refresh fits many times over.
  static constexpr std::size_t kMaxQueuedPerDevice = 256;

  CMIDIOutputQueueWin() = default;
  ~CMIDIOutputQueueWin();
  CMIDIOutputQueueWin(const CMIDIOutputQueueWin&) = delete;
  CMIDIOutputQueueWin& operator=(const CMIDIOutputQueueWin&) = delete;

  // Sends a message of `length` bytes (copied when queued) to the device's output.
  void Send(CMIDIDeviceWin& device, const std::uint8_t* data, std::uint16_t length);
  // Before the device's output handle is closed or handed over: waits until what is queued for
  // the device has been sent. Once its driver fails a message meanwhile, the rest is dropped, so
  // a dead driver holds a close up for one message's retries at most.
  void Release(CMIDIDeviceWin& device);
  // Waits until everything queued so far has been sent (or given up).
  void Flush();
  // Ends the sender thread once it has sent what its drivers take; what is left is dropped. A
  // later long send starts a new one.
  void Stop();
  // True while a sender thread runs.
  bool Running();
  // True while a closing thread waits in Release.
  bool Releasing();

 private:
  struct Fifo {
    std::deque<std::vector<std::uint8_t>> messages;
    bool busy = false;  // the sender has taken one of its messages
    int releasing = 0;  // threads waiting in Release
    bool overflowLogged = false;
  };

  void Run();
  // The next device with a message to send, after the one served last (round robin: a driver
  // that is not ready holds up the others for one message at a time only). Null when none.
  CMIDIDeviceWin* NextDevice();
  // Sends one message on the device's output; false when its driver failed it.
  static bool Transmit(CMIDIDeviceWin& device, const std::vector<std::uint8_t>& message);
  static void SendShort(CMIDIDeviceWin& device, const std::uint8_t* data, std::uint16_t length);
  static bool SendLong(CMIDIDeviceWin& device, const std::vector<std::uint8_t>& message);
  bool Idle(const Fifo& fifo) const { return !fifo.busy && fifo.messages.empty(); }

  std::mutex mLock;
  std::condition_variable mWork;  // a message was queued, or the sender is to stop
  std::condition_variable mDone;  // the sender finished a message or ended
  std::map<CMIDIDeviceWin*, Fifo> mFifos;
  CMIDIDeviceWin* mLastServed = nullptr;
  std::thread mThread;
  bool mAlive = false;     // the sender thread runs (it clears this as it ends)
  bool mStopping = false;  // Stop is ending it: send what drivers take, drop after a failure
};
