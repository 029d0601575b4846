#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class CMIDIDevice;
class CMIDIOutput;
class CMIDIProcessor;

// The process-wide owner of everything MIDI: the opened input devices, the output ports and the
// registered processors. Turns incoming bytes into processor calls (applying each controller's
// mode), paces and coalesces the messages of controllers that ask for it, reports devices to the
// processors and debounces feedback refreshes. Opening, closing and sending are the platform back
// end's slots.
// Threads: host thread (Start, Update, Stop, Shutdown, Rescan, processors), MIDI input threads
// (ProcessMessage, AppendSysEx, Enqueue), the queue worker, device-report threads and the back
// end's own threads. Lock order: mReportLock, mDevicesLock, mProcessorsLock, a device's mLock;
// mQueueLock before a device's lock; mUpdateLock last. mProcessorsLock is also the input lock:
// held by the input path for a whole buffer and by every change of a device's type.
class CMIDIManager {
 public:
  // Pacing of queued messages and the debounce of feedback refreshes.
  static constexpr std::int64_t kQueuePauseNanoseconds = 50'000'000;
  static constexpr std::int64_t kUpdateQuietNanoseconds = 250'000'000;
  static constexpr std::int64_t kReadyPollNanoseconds = 50'000'000;
  // A system-exclusive message is never longer than this (64 KiB less the one byte a driver's
  // 16-bit length cannot count): a longer one is dropped whole, and a device that never ends one
  // is cut off. Input buffers of the back ends are never larger either.
  static constexpr std::size_t kMaxSysExBytes = 0xFFFF;

  virtual void Send(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) = 0;  // 0
  virtual void SendSysEx(const std::uint8_t* data, std::uint16_t length,
                         CMIDIDevice* device) = 0;  // 1
  virtual ~CMIDIManager();                          // 2
  virtual void Start() = 0;                         // 3
  virtual void Stop() = 0;                          // 4
  // Waits for the back end's threads and the manager's own, then destroys the manager.
  virtual void Shutdown();    // 5
  virtual void Rescan() = 0;  // 6

  // The manager of the process, created (for this platform) on first use.
  static CMIDIManager* GetInstance();
  // The manager if one exists, without creating it.
  static CMIDIManager* PeekInstance();
  // Every plug-in instance in full MIDI operation uses the one manager: each takes a share while
  // it lives, and only the last share let go shuts the manager down, so one instance going never
  // pulls the devices from under another.
  static CMIDIManager* AcquireShare();
  // Lets a share go; the last one shuts the manager down.
  static void ReleaseShare();
  // How many shares are held now.
  static int Shares();

  // Takes the device when it is accepted (name made unique, driver created, configured, device
  // settings loaded). A refused device stays with the caller.
  bool AddDevice(std::unique_ptr<CMIDIDevice>& device);
  bool AddOutput(std::unique_ptr<CMIDIOutput>& output);
  void AddProcessor(CMIDIProcessor* processor);
  void RemoveProcessor(CMIDIProcessor* processor);
  // At disconnect: no processor is called any more.
  void RemoveAllProcessors();

  CMIDIDevice* FindDeviceByName(const std::string& name);
  CMIDIOutput* FindOutputByName(const std::string& name);
  std::vector<CMIDIDevice*> Devices();
  // A device whose port was unplugged and that had the port name `portName`, or null.
  CMIDIDevice* FindGoneDevice(const std::string& portName);

  // Tells the processors which devices exist, on a thread of its own.
  void StartDeviceReport();
  void ReportDevices();

  void RequestUpdate(CMIDIDevice* device);
  // The debounced feedback refresh, on the host thread.
  void Update();

  // The input lock. The input path holds it from the moment a buffer reaches a device until it
  // has left the device's driver and the processors, and every change of a device's type takes
  // it (CMIDIDevice::ApplyType): no input ever meets a driver being replaced or a configuration
  // half rewritten. It is the processor-list lock, which the processors are called under anyway,
  // so a type switch made while a mapper loads (under that lock) keeps the lock order.
  std::unique_lock<std::recursive_mutex> LockInput() {
    return std::unique_lock<std::recursive_mutex>(mProcessorsLock);
  }

  // What the platform's input callback does with a 3-byte short message of a device.
  void HandleShortMessage(CMIDIDevice* device, const std::uint8_t* bytes);
  // Routes a buffer of short messages; a type the driver asked for meanwhile is taken after.
  void ProcessMessage(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device);
  void AppendSysEx(CMIDIDevice* device, const std::uint8_t* data, std::size_t length);
  // What the platform's input callback does with a filled system-exclusive input buffer: the
  // device's driver gets it whole (a driver that asked for no buffer gets nothing), then a type
  // the driver asked for is taken.
  void HandleSysExBuffer(CMIDIDevice* device, const std::uint8_t* data, std::uint16_t length);
  void Enqueue(const std::uint8_t* message, CMIDIDevice* device);
  void StartQueueThread();
  void QueueThread();
  std::size_t QueueLength();
  // How many threads of its own (device reports, the queue worker) the manager has started.
  std::uint64_t ThreadsStarted() const { return mThreadsStarted; }

  std::atomic<bool> mOpen{false};
  std::atomic<bool> mSuspended{false};

 protected:
  CMIDIManager();
  // Ends the manager's own threads (queue worker, device reports). Back ends call it first in
  // their Shutdown.
  void StopThreads();
  // Moves every device out of the open list; the objects live on while the manager does, since
  // mappers keep pointers to them.
  std::vector<CMIDIDevice*> RetireDevices();

  struct QueuedMessage {
    CMIDIDevice* device;  // the sender itself: two controllers of one model share an id
    std::uint8_t bytes[3];
  };

  std::vector<std::unique_ptr<CMIDIDevice>> mDevices;
  std::mutex mDevicesLock;
  std::vector<std::unique_ptr<CMIDIOutput>> mOutputs;
  std::mutex mOutputsLock;
  std::vector<CMIDIProcessor*> mProcessors;
  std::recursive_mutex mProcessorsLock;
  std::mutex mReportLock;
  std::atomic<bool> mDoUpdate{false};
  std::atomic<std::int64_t> mLastUpdateRequest{0};
  std::set<CMIDIDevice*> mUpdateDevices;
  std::recursive_mutex mUpdateLock;
  std::atomic<bool> mStopQueue{false};
  std::mutex mQueueLock;
  std::condition_variable mQueueSignal;
  std::list<QueuedMessage> mQueue;
  bool mQueueThreadStarted = false;
  std::thread mQueueThread;
  struct ReportThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex mReportThreadsLock;
  std::vector<ReportThread> mReportThreads;
  std::vector<std::unique_ptr<CMIDIDevice>> mClosedDevices;
  std::atomic<std::uint64_t> mThreadsStarted{0};

 private:
  template <class Call>
  void ForEachProcessor(Call call);
  // ProcessMessage's routing, with the input lock held.
  void RouteMessages(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device);
};

// Creates this platform's manager (defined by the back end).
CMIDIManager* CreatePlatformMIDIManager();
