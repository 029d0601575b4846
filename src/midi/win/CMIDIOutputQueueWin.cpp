#include "midi/win/CMIDIOutputQueueWin.h"

#include <exception>
#include <system_error>

#include "midi/win/CMIDIDeviceWin.h"
#include "support/Clock.h"
#include "support/Log.h"

namespace {

constexpr std::int64_t kRetryPauseNanoseconds = 10'000'000;
constexpr int kLongSendRetries = 20;
constexpr int kUnprepareAttempts = 10;

void PauseForRetry() {
  zv::Clock& clock = zv::GetClock();
  clock.SleepUntil(clock.SteadyNanoseconds() + kRetryPauseNanoseconds);
}

void LogDropped(std::size_t count, const CMIDIDeviceWin& device) {
  zv::Log("MIDI output closing: %u queued messages dropped: %s\n", static_cast<unsigned>(count),
          device.mPortName.c_str());
}

}  // namespace

CMIDIOutputQueueWin::~CMIDIOutputQueueWin() { Stop(); }

void CMIDIOutputQueueWin::Send(CMIDIDeviceWin& device, const std::uint8_t* data,
                               std::uint16_t length) {
  std::unique_lock<std::mutex> lock(mLock);
  const auto it = mFifos.find(&device);
  if (length <= 3 && (it == mFifos.end() || Idle(it->second))) {
    // Ordinary feedback: no copy, no thread hop. Under mLock, so the sender cannot take up a
    // message of this device (and its output lock) before this one has gone.
    SendShort(device, data, length);
    return;
  }
  if (!mAlive && !mStopping) {
    // A sender that ended on an error has returned already: it cleared mAlive under mLock.
    if (mThread.joinable()) mThread.join();
    try {
      mThread = std::thread([this] { Run(); });
    } catch (const std::system_error& e) {
      lock.unlock();
      zv::Log("MIDI output thread could not start: %s\n", e.what());
      return;
    }
    mAlive = true;
  }
  Fifo& fifo = it != mFifos.end() ? it->second : mFifos[&device];
  bool overflow = false;
  if (fifo.messages.size() >= kMaxQueuedPerDevice) {
    fifo.messages.pop_front();
    overflow = !fifo.overflowLogged;
    fifo.overflowLogged = true;
  }
  fifo.messages.emplace_back(data, data + length);
  lock.unlock();
  mWork.notify_one();
  // Once per backlog: a driver that takes nothing would otherwise log every message.
  if (overflow) zv::Log("MIDI output queue full, oldest dropped: %s\n", device.mPortName.c_str());
}

void CMIDIOutputQueueWin::Release(CMIDIDeviceWin& device) {
  std::unique_lock<std::mutex> lock(mLock);
  const auto it = mFifos.find(&device);
  if (it == mFifos.end()) return;
  Fifo& fifo = it->second;
  ++fifo.releasing;
  mDone.wait(lock, [&] { return Idle(fifo) || !mAlive; });
  --fifo.releasing;
  // With no sender left, nothing will send what is still queued.
  const std::size_t dropped = fifo.messages.size();
  fifo.messages.clear();
  if (fifo.releasing == 0 && !fifo.busy) mFifos.erase(it);
  lock.unlock();
  if (dropped > 0) LogDropped(dropped, device);
}

void CMIDIOutputQueueWin::Flush() {
  std::unique_lock<std::mutex> lock(mLock);
  mDone.wait(lock, [this] {
    if (!mAlive) return true;
    for (const auto& entry : mFifos) {
      if (!Idle(entry.second)) return false;
    }
    return true;
  });
}

void CMIDIOutputQueueWin::Stop() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(mLock);
    if (!mThread.joinable()) return;
    mStopping = true;
    worker = std::move(mThread);
  }
  mWork.notify_all();
  worker.join();
  std::lock_guard<std::mutex> lock(mLock);
  // Anything queued as the sender ended has no sender: its ports are closing.
  for (auto it = mFifos.begin(); it != mFifos.end();) {
    it->second.messages.clear();
    it->second.busy = false;
    it = it->second.releasing == 0 ? mFifos.erase(it) : std::next(it);
  }
  mStopping = false;
}

bool CMIDIOutputQueueWin::Running() {
  std::lock_guard<std::mutex> lock(mLock);
  return mAlive;
}

bool CMIDIOutputQueueWin::Releasing() {
  std::lock_guard<std::mutex> lock(mLock);
  for (const auto& entry : mFifos) {
    if (entry.second.releasing > 0) return true;
  }
  return false;
}

void CMIDIOutputQueueWin::Run() {
  std::unique_lock<std::mutex> lock(mLock);
  try {
    for (;;) {
      CMIDIDeviceWin* device = NextDevice();
      if (!device) {
        if (mStopping) break;
        mWork.wait(lock);
        continue;
      }
      Fifo& fifo = mFifos.find(device)->second;  // not erased while busy
      std::vector<std::uint8_t> message = std::move(fifo.messages.front());
      fifo.messages.pop_front();
      fifo.busy = true;
      mLastServed = device;
      lock.unlock();
      bool sent = false;
      try {
        sent = Transmit(*device, message);
      } catch (const std::exception& e) {
        zv::Log("MIDI output: %s\n", e.what());
      } catch (...) {
        zv::Log("MIDI output: unknown exception\n");
      }
      lock.lock();
      fifo.busy = false;
      // A port about to close whose driver fails a message would fail the rest too, each after
      // its own retries: what is left goes now.
      std::size_t dropped = 0;
      if (!sent && (fifo.releasing > 0 || mStopping)) {
        dropped = fifo.messages.size();
        fifo.messages.clear();
      }
      if (fifo.messages.empty()) fifo.overflowLogged = false;
      mDone.notify_all();
      if (dropped > 0) {
        lock.unlock();
        LogDropped(dropped, *device);
        lock.lock();
      }
    }
  } catch (const std::exception& e) {
    if (!lock.owns_lock()) lock.lock();
    zv::Log("MIDI output thread: %s\n", e.what());
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    zv::Log("MIDI output thread: unknown exception\n");
  }
  // A message taken up when it ended is no longer on its way: its device may send again.
  for (auto& entry : mFifos) entry.second.busy = false;
  mAlive = false;
  mDone.notify_all();
}

CMIDIDeviceWin* CMIDIOutputQueueWin::NextDevice() {
  const auto ready = [](auto it) { return !it->second.busy && !it->second.messages.empty(); };
  const auto start = mFifos.upper_bound(mLastServed);
  for (auto it = start; it != mFifos.end(); ++it) {
    if (ready(it)) return it->first;
  }
  for (auto it = mFifos.begin(); it != start; ++it) {
    if (ready(it)) return it->first;
  }
  return nullptr;
}

bool CMIDIOutputQueueWin::Transmit(CMIDIDeviceWin& device,
                                   const std::vector<std::uint8_t>& message) {
  if (message.size() <= 3) {
    SendShort(device, message.data(), static_cast<std::uint16_t>(message.size()));
    return true;
  }
  return SendLong(device, message);
}

void CMIDIOutputQueueWin::SendShort(CMIDIDeviceWin& device, const std::uint8_t* data,
                                    std::uint16_t length) {
  std::lock_guard<std::mutex> lock(device.mOutputLock);
  HMIDIOUT output = device.mOutputHandle;
  if (!output) return;
  // Status in the lowest byte.
  DWORD word = 0;
  for (std::uint16_t k = 0; k < length; ++k) word |= static_cast<DWORD>(data[k]) << (8 * k);
  midiOutShortMsg(output, word);
}

bool CMIDIOutputQueueWin::SendLong(CMIDIDeviceWin& device,
                                   const std::vector<std::uint8_t>& message) {
  // Held throughout: the handle is closed or handed over only once the driver let go of the
  // buffer.
  std::lock_guard<std::mutex> lock(device.mOutputLock);
  HMIDIOUT output = device.mOutputHandle;
  if (!output) return true;  // the device has no output any more: nothing to send to
  MIDIHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(const_cast<std::uint8_t*>(message.data()));
  header.dwBufferLength = static_cast<DWORD>(message.size());
  if (midiOutPrepareHeader(output, &header, sizeof header) != MMSYSERR_NOERROR) return false;
  MMRESULT result = midiOutLongMsg(output, &header, sizeof header);
  for (int retry = 0; result == MIDIERR_NOTREADY && retry < kLongSendRetries; ++retry) {
    PauseForRetry();
    result = midiOutLongMsg(output, &header, sizeof header);
  }
  const bool sent = result == MMSYSERR_NOERROR;
  if (!sent) zv::Log("midi send failed!\n");
  result = midiOutUnprepareHeader(output, &header, sizeof header);
  for (int attempt = 1; result == MIDIERR_STILLPLAYING && attempt < kUnprepareAttempts; ++attempt) {
    PauseForRetry();
    result = midiOutUnprepareHeader(output, &header, sizeof header);
  }
  if (result == MIDIERR_STILLPLAYING) {
    // The buffer goes with the message: the driver has to let go of it first.
    zv::Log("midiOutUnprepareHeader still playing: output reset\n");
    midiOutReset(output);
    midiOutUnprepareHeader(output, &header, sizeof header);
  }
  return sent;
}
