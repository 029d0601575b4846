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
// processors and debounces feedback refreshes. It also runs what every back end does with its
// ports: opening them all, following controllers that are plugged in or unplugged (a returning
// controller takes its waiting device back) and closing them all on a thread of its own. Listing,
// opening, closing and sending are the platform back end's slots.
// Threads: host thread (Start, Update, Stop, Shutdown, Rescan, processors), MIDI input threads
// (ProcessMessage, AppendSysEx, Enqueue), the queue worker, device-report threads, the hot-plug
// monitor, the closing thread and the back end's own threads. Lock order: mReportLock,
// mDevicesLock, mProcessorsLock, a device's mLock; mQueueLock before a device's lock; mUpdateLock
// last. mProcessorsLock is also the input lock: held by the input path for a whole buffer and by
// every change of a device's type. Opening and closing ports are serialised by mOpenLock, which
// the input path never takes, and no manager lock is held while an input closes: closing waits
// for a running input callback, which may need them.
class CMIDIManager {
 public:
  // Pacing of queued messages and the debounce of feedback refreshes.
  static constexpr std::int64_t kQueuePauseNanoseconds = 50'000'000;
  static constexpr std::int64_t kUpdateQuietNanoseconds = 250'000'000;
  static constexpr std::int64_t kReadyPollNanoseconds = 50'000'000;
  // How often the monitor looks for ports that came or went (unless the back end is told).
  static constexpr std::int64_t kHotPlugNanoseconds = 200'000'000;
  // A system-exclusive message is never longer than this (64 KiB less the one byte a driver's
  // 16-bit length cannot count): a longer one is dropped whole, and a device that never ends one
  // is cut off. Input buffers of the back ends are never larger either.
  static constexpr std::size_t kMaxSysExBytes = 0xFFFF;

  virtual void Send(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) = 0;  // 0
  virtual void SendSysEx(const std::uint8_t* data, std::uint16_t length,
                         CMIDIDevice* device) = 0;  // 1
  virtual ~CMIDIManager();                          // 2
  // Opens every port and starts the hot-plug monitor.
  virtual void Start();  // 3
  // Stops the monitor and closes every port on the closing thread.
  virtual void Stop();  // 4
  // Waits for the closing thread, the monitor and the manager's own threads, then destroys the
  // manager.
  virtual void Shutdown();  // 5
  virtual void Rescan();    // 6
  // Lists the output ports not listed yet.
  virtual void OpenOutputs() = 0;  // 7

  // Opens every input port not open yet (a port whose controller was unplugged goes back to its
  // waiting device), then lists the outputs.
  void OpenInputs();
  // Closes every port; the devices leave the open list but live on.
  void CloseAll();
  // Closes the ports of controllers that were unplugged (their input no longer answers); the
  // devices stay, waiting for their port to come back. True when one went.
  bool CheckRemovedPorts();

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
  // The names of the output ports listed so far, in the order they were listed.
  std::vector<std::string> OutputNames();
  // The name of the output port the device sends to, or empty when it uses none of them.
  std::string OutputUsedBy(CMIDIDevice& device);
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
  // The hot-plug monitor keeps looking.
  std::atomic<bool> mMonitorRunning{true};
  std::unique_ptr<std::thread> mCloseThread;
  std::unique_ptr<std::thread> mMonitorThread;

 protected:
  // An input port as the back end lists it.
  struct InputPort {
    std::int64_t id;  // the back end's number for it
    std::string name;
  };

  // --- What a back end does with its ports. Open and close hooks run under mOpenLock.
  virtual std::vector<InputPort> InputPorts() = 0;
  // A new device for the port: named after it, identified, its output paired and its input
  // taken, but delivering nothing before StartInput. Null when the port cannot be taken (it is
  // open already, say).
  virtual std::unique_ptr<CMIDIDevice> OpenDevice(const InputPort& port) = 0;
  // Gives a device whose controller was unplugged the port back, as OpenDevice does for a new
  // one; false when the port cannot be taken.
  virtual bool ReopenInput(CMIDIDevice& device, const InputPort& port) = 0;
  // The device's input begins to reach the manager.
  virtual void StartInput(CMIDIDevice& device) = 0;
  // The device's input is open but no longer answers for its port: the controller went.
  virtual bool InputPortLost(CMIDIDevice& device) = 0;
  // Stops and closes the device's ports; the object lives on.
  virtual void ClosePorts(CMIDIDevice& device) = 0;
  // A device AddDevice refused: its ports close quietly before the object goes.
  virtual void CloseRefused(CMIDIDevice& device) = 0;
  // After CloseAll closed every device's ports, before the outputs are forgotten.
  virtual void PortsClosed() {}
  // A number that grows when a port is plugged in.
  virtual std::uint64_t PortListStamp() = 0;
  // The monitor's pause: until kHotPlugNanoseconds have passed, or the monitor stops. A back end
  // that is told of changes may wait for one after `seen` instead (and wake in WakeMonitor).
  virtual void WaitForPortChange(std::uint64_t seen);
  virtual void WakeMonitor() {}

  CMIDIManager();
  // Stops the monitor, waits for the closing thread and closes every port: a back end's
  // destructor does this first, while its hooks still work.
  void StopAndClose();
  // Ends the manager's own threads (queue worker, device reports). Shutdown calls it, and back
  // ends in their destructors after StopAndClose.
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

  // Serialises opening and closing ports; the input path never takes it.
  std::mutex mOpenLock;

 private:
  // OpenInputs' work; the caller holds mOpenLock.
  void OpenInputsLocked();
  // Every kHotPlugNanoseconds: closes ports that went away and opens new ones; `seen` is the
  // port-list stamp when the ports were last opened.
  void HotPlugMonitor(std::uint64_t seen);
  void StopMonitor();
  void JoinCloseThread();

  std::mutex mMonitorLock;  // with mMonitorWake: the monitor's pause
  std::condition_variable mMonitorWake;

  template <class Call>
  void ForEachProcessor(Call call);
  // ProcessMessage's routing, with the input lock held.
  void RouteMessages(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device);
};

// Creates this platform's manager (defined by the back end).
CMIDIManager* CreatePlatformMIDIManager();
