/*
 * Keeps the process-wide MIDI manager: a lazily created, share-counted singleton that opens
 * controller input ports, follows hot plug, routes incoming messages to the registered processors
 * and runs helper threads for closing, reporting and a paced queue. Start opens the ports and
 * starts a monitor thread. The monitor polls a port-list stamp and either gives a returning port
 * back to its unplugged device by port name or builds a new device through AddDevice. Input enters
 * through HandleShortMessage, ProcessMessage and HandleSysExBuffer. Each holds the input lock
 * while RouteMessages or AppendSysEx call the driver and processors, and applies any type the
 * driver requested only after releasing it. A device not yet reported starts the single report
 * thread, RequestUpdate and Update debounce refreshes, and drivers that use the message queue get
 * a queue thread that merges repeated messages.
 */
#include "midi/CMIDIManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "midi/CMIDIOutput.h"
#include "midi/CMIDIProcessor.h"
#include "midi/DeviceIdentity.h"
#include "support/Clock.h"
#include "support/Log.h"

namespace {

std::mutex gInstanceMutex;
std::atomic<CMIDIManager*> gInstance{nullptr};
// The number of AcquireShare callers not yet released; the last ReleaseShare shuts the manager
// down.
int gShares = 0;  // guarded by gInstanceMutex

// "NAME", then "NAME 2", "NAME 3", ... until `taken` says no.
template <class Taken>
std::string UniqueName(const std::string& base, Taken taken) {
  // Tries plain names before numbered ones. For example, base "Pad" with "Pad" and "Pad 2" taken
  // yields "Pad 3"; the loop ends only when `taken` says no.
  if (!taken(base)) return base;
  for (int n = 2;; ++n) {
    std::string candidate = base + " " + std::to_string(n);
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace

CMIDIManager::CMIDIManager() = default;

CMIDIManager::~CMIDIManager() { StopThreads(); }

CMIDIManager* CMIDIManager::GetInstance() {
  // This is the fast path without the lock. Creation happens at most once under gInstanceMutex,
  // and the release store pairs with this acquire load.
  if (CMIDIManager* instance = gInstance.load(std::memory_order_acquire)) return instance;
  std::lock_guard<std::mutex> lock(gInstanceMutex);
  if (!gInstance.load()) gInstance.store(CreatePlatformMIDIManager(), std::memory_order_release);
  return gInstance.load();
}

// Never creates the manager: it returns null before the first GetInstance or after Shutdown, so
// upload checks can ask without building one.
CMIDIManager* CMIDIManager::PeekInstance() { return gInstance.load(std::memory_order_acquire); }

CMIDIManager* CMIDIManager::AcquireShare() {
  CMIDIManager* manager = GetInstance();
  std::lock_guard<std::mutex> lock(gInstanceMutex);
  ++gShares;
  return manager;
}

void CMIDIManager::ReleaseShare() {
  {
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    // The count never drops below zero, so extra releases are harmless.
    if (gShares > 0) --gShares;
    if (gShares > 0) return;
  }
  // This is called after the lock is released, because Shutdown takes gInstanceMutex itself.
  if (CMIDIManager* manager = PeekInstance()) manager->Shutdown();
}

int CMIDIManager::Shares() {
  std::lock_guard<std::mutex> lock(gInstanceMutex);
  return gShares;
}

void CMIDIManager::Shutdown() {
  // The order matters. The pending close is joined, the monitor stopped, and the queue and report
  // threads joined before the object deletes itself, so no thread of its own touches it
  // afterwards. The destructor's StopThreads then finds nothing left to join.
  JoinCloseThread();
  StopMonitor();
  StopThreads();
  std::lock_guard<std::mutex> lock(gInstanceMutex);
  // The pointer is cleared only if it still names this object, so a later GetInstance builds a
  // fresh manager.
  if (gInstance.load() == this) gInstance.store(nullptr);
  delete this;
}

void CMIDIManager::StopThreads() {
  {
    // The flag is set under the queue lock so a QueueThread between its predicate check and its
    // wait cannot miss it; it also keeps StartQueueThread from starting a new thread.
    std::lock_guard<std::mutex> lock(mQueueLock);
    mStopQueue = true;
  }
  mQueueSignal.notify_all();
  if (mQueueThread.joinable()) mQueueThread.join();
  // Report threads are swapped out under their lock and joined outside it, since StartDeviceReport
  // takes the same lock.
  std::vector<ReportThread> reports;
  {
    std::lock_guard<std::mutex> lock(mReportThreadsLock);
    reports.swap(mReportThreads);
  }
  for (auto& report : reports) {
    if (report.thread.joinable()) report.thread.join();
  }
}

// --- Ports: opening, hot plug, closing -----------------------------------------------------------

void CMIDIManager::Start() {
  // A close still pending from a Stop must not run after this start.
  JoinCloseThread();
  // When ports are already open, the running monitor is left as it is.
  if (mOpen) return;
  // Taken before the ports are opened: a port plugged in meanwhile is not missed.
  const std::uint64_t seen = PortListStamp();
  OpenInputs();
  StopMonitor();  // a monitor left from an earlier start
  // Set before the thread starts, or its loop would exit at once.
  mMonitorRunning = true;
  mMonitorThread = std::make_unique<std::thread>([this, seen] { HotPlugMonitor(seen); });
}

void CMIDIManager::Stop() {
  // The monitor stops first so it cannot reopen ports while they close. The close runs on its own
  // thread so Stop returns without waiting; Start, StopAndClose and Shutdown join it before going
  // on.
  StopMonitor();
  JoinCloseThread();
  mCloseThread = std::make_unique<std::thread>([this] { CloseAll(); });
}

void CMIDIManager::Rescan() {
  // A synchronous close and reopen that leaves the monitor untouched.
  CloseAll();
  OpenInputs();
}

void CMIDIManager::OpenInputs() {
  std::lock_guard<std::mutex> lock(mOpenLock);
  OpenInputsLocked();
}

// The caller holds mOpenLock. Each listed port either goes back to a gone device with the same
// port name or becomes a new device. mOpen turns true with the first port that starts input, and
// outputs are opened after all inputs.
void CMIDIManager::OpenInputsLocked() {
  for (const InputPort& port : InputPorts()) {
    // An unplugged controller whose port is back takes it again, with its name and mapping.
    if (CMIDIDevice* gone = FindGoneDevice(port.name); gone && ReopenInput(*gone, port)) {
      gone->mPortGone = false;
      zv::Log("MIDI device reconnected: %s\n", gone->mName.c_str());
      StartInput(*gone);
      mOpen = true;
      // The controller shows the editor's state again: faders, lights, displays.
      RequestUpdate(gone);
      continue;
    }
    std::unique_ptr<CMIDIDevice> device = OpenDevice(port);
    // When OpenDevice gives no device for this port, the loop moves on to the next one.
    if (!device) continue;
    zv::Log("MIDI device found: %s\n", device->mName.c_str());
    CMIDIDevice* raw = device.get();
    if (!AddDevice(device)) {
      // Refused: its ports go before the object does (`device` still holds it).
      CloseRefused(*raw);
      continue;
    }
    StartInput(*raw);
    mOpen = true;
  }
  OpenOutputs();
}

bool CMIDIManager::CheckRemovedPorts() {
  std::lock_guard<std::mutex> lock(mOpenLock);
  // Devices already marked gone are skipped, so each removal is logged and closed once. The object
  // stays in the list with mPortGone set, so FindGoneDevice can hand it the port back later.
  if (!mOpen) return false;
  bool removed = false;
  for (CMIDIDevice* device : Devices()) {
    if (device->mPortGone || !InputPortLost(*device)) continue;
    zv::Log("MIDI device removed: %s\n", device->mName.c_str());
    ClosePorts(*device);
    device->mPortGone = true;
    removed = true;
  }
  return removed;
}

void CMIDIManager::CloseAll() {
  std::lock_guard<std::mutex> lock(mOpenLock);
  // The exchange makes a second CloseAll, for example from Stop's thread and StopAndClose, return
  // without closing twice.
  if (!mOpen.exchange(false)) return;
  // The list is emptied first and the ports closed without the device lock: closing waits for
  // running callbacks, which may need it.
  for (CMIDIDevice* device : RetireDevices()) ClosePorts(*device);
  PortsClosed();
  std::lock_guard<std::mutex> outputs(mOutputsLock);
  mOutputs.clear();
}

void CMIDIManager::HotPlugMonitor(std::uint64_t seen) {
  while (mMonitorRunning) {
    // The stamp passed here is not used; the pause lasts kHotPlugNanoseconds or until StopMonitor.
    WaitForPortChange(seen);
    if (!mMonitorRunning) break;
    // An exception is logged and the loop goes on; one escaping the thread function would end the
    // process through std::terminate.
    try {
      // Taken first: a port that comes while the others are looked at is seen next time.
      const std::uint64_t now = PortListStamp();
      const bool removed = CheckRemovedPorts();
      // New ports are opened (those open already are skipped); a port that went and came back
      // within one pause shows only as a removal.
      if (now > seen || removed) {
        std::lock_guard<std::mutex> lock(mOpenLock);
        // Checked again under mOpenLock, so no ports open after StopMonitor has cleared the flag.
        if (mMonitorRunning) OpenInputsLocked();
      }
      seen = now;
    } catch (const std::exception& e) {
      zv::Log("HotPlugMonitor: %s\n", e.what());
    }
  }
}

void CMIDIManager::WaitForPortChange(std::uint64_t) {
  // A real pause, not the injectable clock's: Stop must be able to cut it short.
  std::unique_lock<std::mutex> lock(mMonitorLock);
  // The predicate keeps spurious wakeups from ending the pause early and returns at once when
  // stopping.
  mMonitorWake.wait_for(lock, std::chrono::nanoseconds(kHotPlugNanoseconds),
                        [this] { return !mMonitorRunning; });
}

void CMIDIManager::StopMonitor() {
  {
    // The flag is cleared under mMonitorLock, so a monitor between its predicate check and its
    // wait still receives the notify.
    std::lock_guard<std::mutex> lock(mMonitorLock);
    mMonitorRunning = false;
  }
  mMonitorWake.notify_all();
  WakeMonitor();
  // Joining is skipped when no monitor thread was ever started.
  if (mMonitorThread && mMonitorThread->joinable()) mMonitorThread->join();
}

void CMIDIManager::JoinCloseThread() {
  if (mCloseThread && mCloseThread->joinable()) mCloseThread->join();
}

void CMIDIManager::StopAndClose() {
  // The synchronous counterpart of Stop: the ports are closed on the calling thread.
  StopMonitor();
  JoinCloseThread();
  CloseAll();
}

// --- Devices, outputs, processors ---------------------------------------------------------------

bool CMIDIManager::AddDevice(std::unique_ptr<CMIDIDevice>& device) {
  // A device whose id equals kInvalidType is refused and left untouched, so the caller still owns
  // it and closes its ports.
  if (!device || device->GetId() == kInvalidType) return false;
  // The name is made unique before mDevicesLock is taken, because FindDeviceByName takes the same
  // non-recursive mutex.
  device->mName = UniqueName(
      device->mName, [this](const std::string& name) { return FindDeviceByName(name) != nullptr; });
  std::lock_guard<std::mutex> lock(mDevicesLock);
  CMIDIDevice& added = *device;
  mDevices.push_back(std::move(device));
  // ApplyType runs once the device is in the list, still under mDevicesLock.
  added.ApplyType();
  return true;
}

bool CMIDIManager::AddOutput(std::unique_ptr<CMIDIOutput>& output) {
  if (!output) return false;
  const std::string base = output->mName;
  output->mName = UniqueName(
      base, [this](const std::string& name) { return FindOutputByName(name) != nullptr; });
  // A renamed output is logged; for example, a second output named "Out" becomes "Out 2".
  if (output->mName != base) zv::Log(" OUTPUT name made unique!: %s\n", output->mName.c_str());
  std::lock_guard<std::mutex> lock(mOutputsLock);
  mOutputs.push_back(std::move(output));
  return true;
}

void CMIDIManager::AddProcessor(CMIDIProcessor* processor) {
  std::lock_guard<std::recursive_mutex> lock(mProcessorsLock);
  mProcessors.push_back(processor);
}

void CMIDIManager::RemoveProcessor(CMIDIProcessor* processor) {
  std::lock_guard<std::recursive_mutex> lock(mProcessorsLock);
  mProcessors.erase(std::remove(mProcessors.begin(), mProcessors.end(), processor),
                    mProcessors.end());
}

void CMIDIManager::RemoveAllProcessors() {
  std::lock_guard<std::recursive_mutex> lock(mProcessorsLock);
  mProcessors.clear();
}

CMIDIDevice* CMIDIManager::FindDeviceByName(const std::string& name) {
  std::lock_guard<std::mutex> lock(mDevicesLock);
  CMIDIDevice* found = nullptr;
  // With several devices of one name, the first that has sent data wins. Otherwise the last match
  // is returned.
  for (const auto& device : mDevices) {
    if (device->mName != name) continue;
    found = device.get();
    if (found->mHasSentData) break;
  }
  return found;
}

CMIDIDevice* CMIDIManager::FindGoneDevice(const std::string& portName) {
  std::lock_guard<std::mutex> lock(mDevicesLock);
  for (const auto& device : mDevices) {
    // Matches on the port name, since mName may have been made unique or replaced by a requested
    // type.
    if (device->mPortGone && device->mPortName == portName) return device.get();
  }
  return nullptr;
}

CMIDIOutput* CMIDIManager::FindOutputByName(const std::string& name) {
  std::lock_guard<std::mutex> lock(mOutputsLock);
  for (const auto& output : mOutputs) {
    if (output->mName == name) return output.get();
  }
  return nullptr;
}

std::vector<std::string> CMIDIManager::OutputNames() {
  std::lock_guard<std::mutex> lock(mOutputsLock);
  std::vector<std::string> names;
  for (const auto& output : mOutputs) names.push_back(output->mName);
  return names;
}

std::string CMIDIManager::OutputUsedBy(CMIDIDevice& device) {
  // Under the lock: the outputs go when the ports close.
  std::lock_guard<std::mutex> lock(mOutputsLock);
  for (const auto& output : mOutputs) {
    if (device.UsesOutput(output.get())) return output->mName;
  }
  return std::string();
}

std::vector<CMIDIDevice*> CMIDIManager::Devices() {
  std::lock_guard<std::mutex> lock(mDevicesLock);
  std::vector<CMIDIDevice*> list;
  for (const auto& device : mDevices) list.push_back(device.get());
  return list;
}

std::vector<CMIDIDevice*> CMIDIManager::RetireDevices() {
  std::lock_guard<std::mutex> lock(mDevicesLock);
  std::vector<CMIDIDevice*> list;
  for (auto& device : mDevices) {
    list.push_back(device.get());
    // Ownership moves to mClosedDevices instead of being freed, so pointers held elsewhere stay
    // valid after the list empties. The queue thread drops messages for devices that are no longer
    // listed.
    mClosedDevices.push_back(std::move(device));
  }
  mDevices.clear();
  return list;
}

template <class Call>
void CMIDIManager::ForEachProcessor(Call call) {
  std::lock_guard<std::recursive_mutex> lock(mProcessorsLock);
  for (CMIDIProcessor* processor : mProcessors) call(processor);
}

// --- Device report ------------------------------------------------------------------------------

void CMIDIManager::StartDeviceReport() {
  std::lock_guard<std::mutex> lock(mReportThreadsLock);
  // Reports that have ended are joined here, so their threads never pile up.
  for (auto it = mReportThreads.begin(); it != mReportThreads.end();) {
    if (*it->done) {
      it->thread.join();
      it = mReportThreads.erase(it);
    } else {
      ++it;
    }
  }
  // One report at a time is enough: it reports every device there is when it runs, and a burst
  // of messages from an unreported device must not start a thread each.
  if (!mReportThreads.empty()) return;
  // The flag is shared so the thread can mark its end after this call has returned; a later
  // StartDeviceReport then joins and removes it.
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread thread([this, done] {
      ReportDevices();
      *done = true;
    });
    ++mThreadsStarted;
    mReportThreads.push_back(ReportThread{std::move(thread), done});
  } catch (const std::exception& e) {
    zv::Log("CMIDIManager::StartDeviceReport() %s", e.what());
  }
}

void CMIDIManager::ReportDevices() {
  // A second report arriving while one holds mReportLock returns at once.
  std::unique_lock<std::mutex> report(mReportLock, std::try_to_lock);
  if (!report.owns_lock()) return;
  std::lock_guard<std::mutex> devicesLock(mDevicesLock);
  zv::Clock& clock = zv::GetClock();
  // mDevicesLock is held throughout. The loop polls every kReadyPollNanoseconds for as long as any
  // driver is not ready; a device without a driver counts as ready.
  for (;;) {
    clock.SleepUntil(clock.SteadyNanoseconds() + kReadyPollNanoseconds);
    const bool allReady = std::all_of(mDevices.begin(), mDevices.end(), [](const auto& device) {
      const auto handler = device->Handler();
      return !handler || handler->IsReady();
    });
    if (allReady) break;
  }
  std::vector<CMIDIDevice*> reported;
  {
    // A type switch (a driver's identity answer) may be rewriting the capabilities right now.
    const auto input = LockInput();
    for (const auto& device : mDevices) {
      // A model reported only after data is left out until it has sent something; its next message
      // starts another report.
      const bool silent = device->mReportedAfterData && !device->mHasSentData;
      if (!silent) reported.push_back(device.get());
    }
  }
  std::vector<std::string> outputs;
  {
    std::lock_guard<std::mutex> lock(mOutputsLock);
    for (const auto& output : mOutputs) outputs.push_back(output->mName);
  }
  if (reported.empty()) return;

  std::lock_guard<std::recursive_mutex> processorsLock(mProcessorsLock);
  auto logDevices = [&reported] {
    for (CMIDIDevice* device : reported) {
      zv::Log("Device reported ID: %c Name: %s\n", device->GetId(), device->mName.c_str());
    }
  };
  logDevices();
  // The report counts as refused when there are no processors, or when any processor rejects the
  // devices or the offered outputs. Outputs are offered only when there are some. In that case
  // mReported stays false, so the next message from such a device starts another report.
  bool refused = mProcessors.empty();
  for (CMIDIProcessor* processor : mProcessors) {
    if (!processor->DevicesReported(reported)) refused = true;
    if (!outputs.empty() && !processor->OutputsReported(outputs)) refused = true;
  }
  if (refused) return;
  for (CMIDIDevice* device : reported) device->mReported = true;
  logDevices();
}

// --- Debounced update ---------------------------------------------------------------------------

void CMIDIManager::RequestUpdate(CMIDIDevice* device) {
  std::lock_guard<std::recursive_mutex> lock(mUpdateLock);
  // Each request restarts the quiet time and adds its device to the set; a duplicate device is
  // kept once.
  mUpdateDevices.insert(device);
  mLastUpdateRequest = zv::GetClock().SteadyNanoseconds();
  mDoUpdate = true;
}

void CMIDIManager::Update() {
  // A type a driver asked for outside the input path (while the report polled it, say).
  for (CMIDIDevice* device : Devices()) device->ApplyRequestedType();
  if (!mDoUpdate) return;
  // The update runs only after kUpdateQuietNanoseconds with no new request. For example, requests
  // at t and t plus 10 ms wait until t plus 10 ms plus the quiet time.
  if (zv::GetClock().SteadyNanoseconds() - mLastUpdateRequest <= kUpdateQuietNanoseconds) return;
  zv::Log("CMIDIManager::Update() 1 doUpdate = true");
  std::set<CMIDIDevice*> devices;
  {
    std::lock_guard<std::recursive_mutex> lock(mUpdateLock);
    mDoUpdate = false;
    // Taken out under the lock, so requests made during the processor calls go into the next
    // round.
    devices.swap(mUpdateDevices);
  }
  zv::Log("CMIDIManager::Update() 2 mUpdateDevices.clear()");
  ForEachProcessor([&devices](CMIDIProcessor* processor) {
    for (CMIDIDevice* device : devices) {
      zv::Log("CMIDIManager::Update() 3 UpdateDevice:%s", device->mName.c_str());
      processor->UpdateDevice(device);
    }
  });
}

// --- Incoming messages --------------------------------------------------------------------------

void CMIDIManager::HandleShortMessage(CMIDIDevice* device, const std::uint8_t* bytes) {
  if (!mOpen || !device) return;
  zv::Log("got MIDI: %X %X %X\n", bytes[0], bytes[1], bytes[2]);
  // Marked before the suspend and enable checks, so even a disabled device counts as having sent
  // data for reports.
  device->mHasSentData = true;
  if (mSuspended || !device->mEnabled) return;
  if (!device->mReported) StartDeviceReport();
  {
    const auto input = LockInput();
    // Once a SysEx has begun, every further three-byte callback is appended to it until an 0xF7
    // arrives.
    if (device->mInSysEx) {
      AppendSysEx(device, bytes, 3);
    } else if (const auto handler = device->Handler(); handler && handler->UsesMessageQueue()) {
      StartQueueThread();
      Enqueue(bytes, device);
    } else {
      RouteMessages(bytes, 3, device);
    }
  }
  // Applied after the input lock is released, as RequestType needs the driver's call to have
  // returned.
  device->ApplyRequestedType();
}

void CMIDIManager::ProcessMessage(const std::uint8_t* data, std::uint16_t length,
                                  CMIDIDevice* device) {
  {
    const auto input = LockInput();
    RouteMessages(data, length, device);
  }
  device->ApplyRequestedType();
}

void CMIDIManager::RouteMessages(const std::uint8_t* data, std::uint16_t length,
                                 CMIDIDevice* device) {
  // The buffer holds three-byte messages. For example, with length 7, the messages at 0 and 3 are
  // routed, and the single byte at 6 is dropped.
  for (std::uint16_t offset = 0; offset < length; offset = static_cast<std::uint16_t>(offset + 3)) {
    // Taken again for every message: a mapper created by the one before may have switched the
    // device's type, and with it the driver (on this thread, so under the same input lock).
    const std::shared_ptr<CMIDIDeviceHandler> handler = device->Handler();
    const std::uint8_t status = data[offset];
    // A SysEx start ends the routing: the device enters SysEx mode and the whole buffer goes to
    // AppendSysEx.
    if (status == 0xF0) {
      device->mInSysEx = true;
      AppendSysEx(device, data, length);
      return;
    }
    // A message cut short at the end of the buffer is dropped, never read past the end.
    if (length - offset < 3) return;
    const std::uint8_t channel = status & 0x0F;
    const std::uint8_t d1 = data[offset + 1];
    std::uint8_t d2 = data[offset + 2];
    switch (status & 0xF0) {
      case 0xB0: {
        if (handler) handler->OnControlInput(d1, d2);
        // Statistics are recorded before the mode is looked up.
        if (device->mPerControlModes) device->RecordControlValue(d1, d2);
        const std::uint32_t mode = device->GetControlMode(d1);
        if (mode == CMIDIDevice::kModeAbsolute) {
          if (d2 <= 127) {
            ForEachProcessor(
                [&](CMIDIProcessor* p) { p->OnControlChange(device, channel, d1, d2); });
          }
        } else if (mode == CMIDIDevice::kModeButton) {
          if (handler) d2 = handler->MapButtonValue(d2);
          ForEachProcessor([&](CMIDIProcessor* p) { p->OnControlButton(device, channel, d1, d2); });
        } else {
          const std::uint8_t delta = CMIDIDevice::NormaliseDelta(mode, d2);
          ForEachProcessor(
              [&](CMIDIProcessor* p) { p->OnControlDelta(device, channel, d1, delta); });
        }
        break;
      }
      case 0x90:
        if (handler) handler->OnNoteInput(d1);
        ForEachProcessor([&](CMIDIProcessor* p) { p->OnNoteOn(device, channel, d1, d2); });
        break;
      case 0x80:
        if (handler) handler->OnNoteInput(d1);
        ForEachProcessor([&](CMIDIProcessor* p) { p->OnNoteOff(device, channel, d1, d2); });
        break;
      case 0xE0: {
        // Data bytes carry 7 bits; a stray high bit must not push the value past 14 bits.
        const auto value = static_cast<std::uint16_t>((d2 & 0x7F) * 128 + (d1 & 0x7F));
        ForEachProcessor([&](CMIDIProcessor* p) { p->OnPitchBend(device, channel, value); });
        break;
      }
      default:
        return;  // any other status ends the buffer
    }
  }
}

void CMIDIManager::AppendSysEx(CMIDIDevice* device, const std::uint8_t* data, std::size_t length) {
  std::vector<std::uint8_t>& buffer = device->mSysExBuffer;
  const std::size_t start = buffer.size();
  buffer.insert(buffer.end(), data, data + length);
  // Only the newly appended bytes are searched for 0xF7, so a long message is not scanned again
  // with each chunk.
  const bool ended = std::find(buffer.begin() + static_cast<std::ptrdiff_t>(start), buffer.end(),
                               0xF7) != buffer.end();
  if (buffer.size() > kMaxSysExBytes) {
    // Too long for a driver to be told its length: dropped whole, never handed over cut short.
    zv::Log("CMIDIManager::AppendSysEx() %s: %s after %u bytes, dropped", device->mName.c_str(),
            ended ? "message too long" : "no end", static_cast<unsigned>(buffer.size()));
    buffer.clear();
    // The oversized buffer's memory is released, while a normal message keeps its capacity for the
    // next one.
    buffer.shrink_to_fit();
    device->mInSysEx = false;
    return;
  }
  if (!ended) return;
  device->mInSysEx = false;
  device->mHasSentData = true;
  const auto size = static_cast<std::uint16_t>(buffer.size());
  zv::LogHex("SysEx message received:", buffer.data(), size);
  // The whole accumulated buffer, including bytes after 0xF7 in the same chunk, goes to the
  // driver, if there is one; it is then cleared.
  if (const auto handler = device->Handler()) handler->OnSysEx(buffer.data(), size);
  buffer.clear();
}

void CMIDIManager::HandleSysExBuffer(CMIDIDevice* device, const std::uint8_t* data,
                                     std::uint16_t length) {
  {
    const auto input = LockInput();
    const std::shared_ptr<CMIDIDeviceHandler> handler = device->Handler();
    // Without a driver the message is dropped, and mHasSentData stays as it was.
    if (!handler) return;
    zv::LogHex("SysEx message received:", data, length);
    device->mHasSentData = true;
    handler->OnSysEx(data, length);
  }
  device->ApplyRequestedType();
}

// --- Paced queue --------------------------------------------------------------------------------

void CMIDIManager::Enqueue(const std::uint8_t* message, CMIDIDevice* device) {
  std::lock_guard<std::mutex> lock(mQueueLock);
  bool replaced = false;
  // A queued message with the same device, status and first data byte takes the new value in its
  // old place. For example, a fader sending 10, 20 and 30 faster than the queue drains leaves one
  // entry, ending at 30.
  for (QueuedMessage& queued : mQueue) {
    if (queued.device == device && queued.bytes[0] == message[0] && queued.bytes[1] == message[1]) {
      queued.bytes[2] = message[2];
      replaced = true;
      break;
    }
  }
  if (!replaced) mQueue.push_back(QueuedMessage{device, {message[0], message[1], message[2]}});
  mQueueSignal.notify_one();
}

void CMIDIManager::StartQueueThread() {
  std::lock_guard<std::mutex> lock(mQueueLock);
  // Started once, and never after StopThreads has set mStopQueue.
  if (mQueueThreadStarted || mStopQueue) return;
  mQueueThreadStarted = true;
  mQueueThread = std::thread([this] { QueueThread(); });
  ++mThreadsStarted;
}

std::size_t CMIDIManager::QueueLength() {
  std::lock_guard<std::mutex> lock(mQueueLock);
  return mQueue.size();
}

void CMIDIManager::QueueThread() {
  while (!mStopQueue) {
    std::unique_lock<std::mutex> lock(mQueueLock);
    if (mQueue.empty()) {
      zv::Log("CMIDIManager::QueueThread() wait");
      mQueueSignal.wait(lock, [this] { return !mQueue.empty() || mStopQueue; });
      continue;
    }
    const QueuedMessage message = mQueue.front();
    mQueue.pop_front();
    // Processed without the lock, so Enqueue is not blocked meanwhile.
    lock.unlock();
    zv::Clock& clock = zv::GetClock();
    const std::int64_t start = clock.SteadyNanoseconds();
    const std::vector<CMIDIDevice*> open = Devices();
    // A message whose device has left the list, for example one retired at close, is dropped.
    if (std::find(open.begin(), open.end(), message.device) != open.end()) {
      zv::Log("CMIDIManager::QueueThread() process message");
      ProcessMessage(message.bytes, 3, message.device);
    }
    // Each round lasts at least kQueuePauseNanoseconds from its start, which paces the processing
    // of the queue.
    clock.SleepUntil(start + kQueuePauseNanoseconds);
  }
}
