/*
 * Simulates a platform MIDI system in memory. Ports live in two maps under one mutex, and each add
 * or remove bumps a generation that wakes waiters on mChanged. Opening an input starts a thread
 * running Deliver, which pops injected messages and calls the callback with the mutex released.
 * StopInput clears open, signals the port's own condition variable and joins that thread, so
 * CloseInput returns only after callbacks end. Outputs record what is sent to them only while
 * present and open.
 */
#include "midi/virtual/VirtualMidiHub.h"

#include <utility>

namespace virtualmidi {

VirtualMidiHub& VirtualMidiHub::Instance() {
  static VirtualMidiHub hub;
  return hub;
}

VirtualMidiHub::~VirtualMidiHub() { Reset(); }

PortId VirtualMidiHub::AddInput(const std::string& name) {
  std::lock_guard<std::mutex> lock(mMutex);
  const PortId id = mNextId++;
  // One counter serves both inputs and outputs and is never reset, so an id names at most one port
  // and is not reused, even after Reset.
  mInputs[id].name = name;
  ++mGeneration;
  mChanged.notify_all();
  return id;
}

PortId VirtualMidiHub::AddOutput(const std::string& name) {
  std::lock_guard<std::mutex> lock(mMutex);
  const PortId id = mNextId++;
  mOutputs[id].name = name;
  ++mGeneration;
  mChanged.notify_all();
  return id;
}

void VirtualMidiHub::StopInput(std::unique_lock<std::mutex>& lock, PortId id) {
  auto it = mInputs.find(id);
  if (it == mInputs.end() || !it->second.open) return;
  Input& input = it->second;
  input.open = false;
  // stopping makes OpenInput refuse while the lock is free for the join, so the port cannot reopen
  // with a second thread before this one ends.
  input.stopping = true;
  input.pending.clear();
  input.wake->notify_all();
  std::thread thread = std::move(input.thread);
  lock.unlock();
  if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
  if (thread.joinable()) thread.detach();  // closed from its own callback: it ends by itself
  lock.lock();
  // The entry is looked up again because other calls may have run while the lock was free.
  it = mInputs.find(id);
  if (it != mInputs.end()) {
    it->second.stopping = false;
    it->second.callback = nullptr;
  }
  mChanged.notify_all();
}

void VirtualMidiHub::RemovePort(PortId id) {
  std::unique_lock<std::mutex> lock(mMutex);
  if (mInputs.count(id)) {
    // Removed ports stay in the maps, marked absent, so later opens, injections and sends on their
    // ids fail.
    mInputs[id].present = false;
    StopInput(lock, id);
  }
  if (mOutputs.count(id)) {
    mOutputs[id].present = false;
    mOutputs[id].open = false;
  }
  ++mGeneration;
  mChanged.notify_all();
}

void VirtualMidiHub::Reset() {
  std::unique_lock<std::mutex> lock(mMutex);
  std::vector<PortId> ids;
  for (const auto& entry : mInputs) ids.push_back(entry.first);
  // The ids are copied first because StopInput releases the lock, and the map could change under a
  // live iteration.
  for (const PortId id : ids) StopInput(lock, id);
  mInputs.clear();
  mOutputs.clear();
  ++mGeneration;
  mChanged.notify_all();
}

void VirtualMidiHub::Inject(PortId id, Message message) {
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mInputs.find(id);
  // Input sent to an absent or closed port is dropped, never queued for a later open.
  if (it == mInputs.end() || !it->second.present || !it->second.open) return;
  it->second.pending.push_back(std::move(message));
  it->second.wake->notify_all();
}

void VirtualMidiHub::InjectShort(PortId input, std::uint8_t status, std::uint8_t data1,
                                 std::uint8_t data2) {
  Inject(input, Message{InputKind::kShort, {status, data1, data2}});
}

void VirtualMidiHub::InjectLong(PortId input, std::vector<std::uint8_t> bytes) {
  Inject(input, Message{InputKind::kLong, std::move(bytes)});
}

void VirtualMidiHub::WaitDelivered(PortId id) {
  std::unique_lock<std::mutex> lock(mMutex);
  mChanged.wait(lock, [&] {
    const auto it = mInputs.find(id);
    return it == mInputs.end() || !it->second.open ||
           (it->second.pending.empty() && !it->second.delivering);
  });
}

std::vector<std::vector<std::uint8_t>> VirtualMidiHub::TakeSent(PortId output) {
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mOutputs.find(output);
  if (it == mOutputs.end()) return {};
  // exchange returns the recorded messages and leaves the list empty, so each message comes back
  // from one call only.
  return std::exchange(it->second.sent, {});
}

std::uint64_t VirtualMidiHub::Generation() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mGeneration;
}

void VirtualMidiHub::WaitForChange(std::uint64_t seen, const std::function<bool()>& stop) {
  std::unique_lock<std::mutex> lock(mMutex);
  mChanged.wait(lock, [&] { return mGeneration != seen || stop(); });
}

void VirtualMidiHub::WakeWaiters() {
  std::lock_guard<std::mutex> lock(mMutex);
  mChanged.notify_all();
}

std::vector<PortInfo> VirtualMidiHub::Inputs() {
  std::lock_guard<std::mutex> lock(mMutex);
  std::vector<PortInfo> list;
  for (const auto& [id, input] : mInputs) {
    if (input.present) list.push_back({id, input.name});
  }
  return list;
}

std::vector<PortInfo> VirtualMidiHub::Outputs() {
  std::lock_guard<std::mutex> lock(mMutex);
  std::vector<PortInfo> list;
  for (const auto& [id, output] : mOutputs) {
    if (output.present) list.push_back({id, output.name});
  }
  return list;
}

bool VirtualMidiHub::OpenInput(PortId id, InputCallback callback) {
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mInputs.find(id);
  if (it == mInputs.end() || !it->second.present || it->second.open || it->second.stopping) {
    return false;
  }
  Input& input = it->second;
  input.open = true;
  input.callback = std::move(callback);
  // Leftover messages are cleared, so only input injected after this open is delivered.
  input.pending.clear();
  input.thread = std::thread([this, id] { Deliver(id); });
  return true;
}

void VirtualMidiHub::Deliver(PortId id) {
  std::unique_lock<std::mutex> lock(mMutex);
  for (;;) {
    auto it = mInputs.find(id);
    if (it == mInputs.end()) return;
    Input& input = it->second;
    // The condition variable is held through a shared_ptr copy, so it stays alive for the whole
    // wait.
    std::shared_ptr<std::condition_variable> wake = input.wake;
    wake->wait(lock, [&] { return !input.open || !input.pending.empty(); });
    if (!input.open) {
      input.delivering = false;
      mChanged.notify_all();
      return;
    }
    Message message = std::move(input.pending.front());
    input.pending.pop_front();
    // delivering stays true while the callback runs unlocked, so WaitDelivered keeps waiting until
    // this message is fully handled.
    input.delivering = true;
    // The callback is copied so it can run without the lock, even if StopInput clears the stored
    // one meanwhile.
    InputCallback callback = input.callback;
    lock.unlock();
    if (callback) callback(message.kind, message.bytes.data(), message.bytes.size());
    lock.lock();
    it = mInputs.find(id);
    if (it == mInputs.end()) return;
    it->second.delivering = false;
    mChanged.notify_all();
  }
}

void VirtualMidiHub::CloseInput(PortId id) {
  std::unique_lock<std::mutex> lock(mMutex);
  StopInput(lock, id);
}

bool VirtualMidiHub::OpenOutput(PortId id) {
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mOutputs.find(id);
  if (it == mOutputs.end() || !it->second.present) return false;
  it->second.open = true;
  return true;
}

void VirtualMidiHub::CloseOutput(PortId id) {
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mOutputs.find(id);
  if (it != mOutputs.end()) it->second.open = false;
}

bool VirtualMidiHub::IsOutputOpen(PortId id) {
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mOutputs.find(id);
  return it != mOutputs.end() && it->second.open;
}

bool VirtualMidiHub::Send(PortId id, const std::uint8_t* data, std::size_t length) {
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mOutputs.find(id);
  // Sending needs the port both present and open, so an output closed by CloseOutput or removed by
  // RemovePort records nothing and returns false.
  if (it == mOutputs.end() || !it->second.present || !it->second.open) return false;
  it->second.sent.emplace_back(data, data + length);
  return true;
}

}  // namespace virtualmidi
