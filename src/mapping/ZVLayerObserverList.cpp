/*
 * Implements a copy-on-write observer list whose running calls are tracked, so that removal can
 * wait for them. Notify takes a snapshot of the vector under mLock. For each observer it rechecks
 * membership and links a Call onto mCalls before unlocking and calling; CallScope unlinks the Call
 * afterwards and wakes any waiting Remove. Remove publishes a shrunk copy and then waits on
 * mCallEnded.
 */
#include "mapping/ZVLayerObserverList.h"

#include <algorithm>

#include "mapping/ZVLayerObserver.h"

// Marks one call as running from its start to its end, even when the observer throws.
class ZVLayerObserverList::CallScope {
 public:
  // Runs with mLock held by Notify and pushes the call onto the head of mCalls. The destructor
  // locks for itself, because Notify unlocks before making the call.
  CallScope(ZVLayerObserverList& list, Call& call) : mList(list), mCall(call) {
    mCall.next = mList.mCalls;
    mList.mCalls = &mCall;
  }
  ~CallScope() {
    std::lock_guard<std::mutex> lock(mList.mLock);
    Call** link = &mList.mCalls;
    while (*link != &mCall) link = &(*link)->next;
    *link = mCall.next;
    // Only a thread waiting in Remove needs the wake-up.
    if (mList.mRemovers > 0) mList.mCallEnded.notify_all();
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  ZVLayerObserverList& mList;
  Call& mCall;
};

ZVLayerObserverList::ZVLayerObserverList() : mObservers(std::make_shared<const List>()) {}

ZVLayerObserverList::~ZVLayerObserverList() = default;

bool ZVLayerObserverList::Listed(const ZVLayerObserver* observer) const {
  return std::find(mObservers->begin(), mObservers->end(), observer) != mObservers->end();
}

bool ZVLayerObserverList::CalledElsewhere(const ZVLayerObserver* observer,
                                          std::thread::id except) const {
  for (const Call* call = mCalls; call; call = call->next) {
    if (call->observer == observer && call->thread != except) return true;
  }
  return false;
}

bool ZVLayerObserverList::Contains(const ZVLayerObserver* observer) const {
  std::lock_guard<std::mutex> lock(mLock);
  return Listed(observer);
}

void ZVLayerObserverList::Add(ZVLayerObserver* observer) {
  if (!observer) return;
  std::lock_guard<std::mutex> lock(mLock);
  if (Listed(observer)) return;
  // Walks still holding the old vector keep it alive through their shared_ptr.
  auto grown = std::make_shared<List>(*mObservers);
  grown->push_back(observer);
  mObservers = std::move(grown);
}

void ZVLayerObserverList::Remove(ZVLayerObserver* observer) {
  std::unique_lock<std::mutex> lock(mLock);
  if (Listed(observer)) {
    auto shrunk = std::make_shared<List>(*mObservers);
    shrunk->erase(std::remove(shrunk->begin(), shrunk->end(), observer), shrunk->end());
    mObservers = std::move(shrunk);
  }
  // No walk starts a call of it from now on; wait for the calls already running elsewhere.
  const std::thread::id self = std::this_thread::get_id();
  ++mRemovers;
  // Calls on this thread are ignored, so an observer removing itself from inside LayerChanged does
  // not wait on itself. An observer that is not listed is still waited for.
  mCallEnded.wait(lock, [&] { return !CalledElsewhere(observer, self); });
  --mRemovers;
}

void ZVLayerObserverList::Notify(CMIDIDevice* device, std::uint8_t layer) {
  std::shared_ptr<const List> snapshot;
  {
    std::lock_guard<std::mutex> lock(mLock);
    snapshot = mObservers;
  }
  for (ZVLayerObserver* observer : *snapshot) {
    Call call{observer, std::this_thread::get_id(), nullptr};
    std::unique_lock<std::mutex> lock(mLock);
    if (!Listed(observer)) continue;  // removed since the snapshot was taken
    CallScope scope(*this, call);
    // Unlocked for the call, so that LayerChanged may call Add or Remove.
    lock.unlock();
    observer->LayerChanged(device, layer);
  }
}
