#include "ipc/ZVIPCChannel.h"

#include <chrono>
#include <exception>

#include "ipc/ZVIPC_Receiver.h"
#include "support/Clock.h"
#include "support/Log.h"

namespace {
constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
}  // namespace

ZVIPCChannel::~ZVIPCChannel() {
  // Derived classes disconnect in their own destructors (the worker uses their operations);
  // this only makes sure no thread object is left joinable.
  std::thread worker;
  {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mStop = true;
    worker = std::move(mConnectThread);
  }
  mWake.notify_all();
  if (worker.joinable()) worker.join();
}

void ZVIPCChannel::Connect() {
  std::thread old;
  {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mConnectThread.joinable() && !mStop) return;
    if (mConnectThread.get_id() == std::this_thread::get_id()) {
      // The receiver asked for a new start from DidConnect: the worker simply goes on.
      mStop = false;
      InterruptEndpoint(false);
      return;
    }
    old = std::move(mConnectThread);
  }
  // A worker that was told to stop (it stopped itself from DidConnect) ends promptly.
  if (old.joinable()) old.join();
  std::lock_guard<std::recursive_mutex> lock(mLock);
  if (mConnectThread.joinable()) return;
  mStop = false;
  InterruptEndpoint(false);
  mConnectThread = std::thread([this] {
    try {
      Run();
    } catch (const std::exception& e) {
      zv::Log("ZVIPC worker stopped: %s", e.what());
    } catch (...) {
      zv::Log("ZVIPC worker stopped");
    }
  });
}

void ZVIPCChannel::Disconnect() {
  std::thread worker;
  {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mStop = true;
    mQueue.clear();
    mQueuedBytes = 0;
    if (mConnectThread.joinable() && mConnectThread.get_id() != std::this_thread::get_id()) {
      worker = std::move(mConnectThread);
    }
  }
  // Outside the lock: the worker takes it on its way out.
  InterruptEndpoint(true);
  mWake.notify_all();
  if (worker.joinable()) worker.join();
}

bool ZVIPCChannel::Stopping() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mStop;
}

void ZVIPCChannel::Wait(unsigned seconds) {
  // The process clock says when the time is up; the wait itself is on mWake in short real-time
  // slices, so that Disconnect ends it at once and a test's manual clock is looked at often.
  zv::Clock& clock = zv::GetClock();
  const std::int64_t target = clock.SteadyNanoseconds() + static_cast<std::int64_t>(seconds) *
                                                              1000 * kNanosecondsPerMillisecond;
  std::unique_lock<std::recursive_mutex> lock(mLock);
  while (!mStop && clock.SteadyNanoseconds() < target) {
    mWake.wait_for(lock, std::chrono::milliseconds(kWaitSliceMilliseconds));
  }
}

bool ZVIPCChannel::IsConnected() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mConnected;
}

void ZVIPCChannel::Write(const void* data, std::size_t length) {
  if (!data || length == 0) return;
  std::lock_guard<std::recursive_mutex> lock(mLock);
  if (!mConnected || mStop) return;
  if (mQueue.size() >= kMaxQueuedLines || mQueuedBytes + length > kMaxQueuedBytes) {
    ++mDropped;
    if (!mDropping) {
      mDropping = true;
      zv::Log("ZVIPC: the display program is not reading; lines are dropped.\n");
    }
    return;
  }
  mQueue.emplace_back(static_cast<const char*>(data), length);
  mQueuedBytes += length;
  mWake.notify_one();
}

void ZVIPCChannel::Run() {
  while (!Stopping()) {
    const OpenResult opened = OpenEndpoint();
    ++mAttempts;
    if (opened == OpenResult::kBusy) {
      for (int waited = 0; waited < kBusyWaitMilliseconds && !Stopping();
           waited += kWaitSliceMilliseconds) {
        if (WaitForEndpoint(kWaitSliceMilliseconds)) break;
      }
      continue;
    }
    if (opened == OpenResult::kAbsent) {
      Wait(1);
      continue;
    }
    {
      std::lock_guard<std::recursive_mutex> lock(mLock);
      if (mStop) break;
      mConnected = true;
      mDropping = false;
    }
    ++mConnections;
    zv::Log("ZVIPC::DidConnect.\n");
    // Without mLock: the owner re-sends its state from here and may take its time.
    if (ZVIPC_Receiver* receiver = mReceiver) receiver->DidConnect();
    const bool stopped = Pump();
    {
      std::lock_guard<std::recursive_mutex> lock(mLock);
      mConnected = false;
      mQueue.clear();
      mQueuedBytes = 0;
    }
    CloseEndpoint();
    if (stopped) return;
    zv::Log("ResetConnection");
  }
  CloseEndpoint();
}

bool ZVIPCChannel::Pump() {
  std::unique_lock<std::recursive_mutex> lock(mLock);
  for (;;) {
    mWake.wait(lock, [this] { return mStop || !mQueue.empty(); });
    if (mStop) return true;
    std::string line = std::move(mQueue.front());
    mQueue.pop_front();
    mQueuedBytes -= line.size();
    lock.unlock();
    const bool written = WriteEndpoint(line.data(), line.size());
    lock.lock();
    if (!written) return mStop;
    ++mWritten;
  }
}
