#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CMIDIDevice;
class ZVLayerObserver;

// The layer observers of one host object: the setup window adds and removes itself on the host
// thread while mappers tell of layer and bank changes on MIDI threads and the host thread.
// Threads: any; the list is copied on write under mLock and walked as a snapshot without it.
// Before each call the walk checks under mLock that the observer is still listed and marks the
// call as running; Remove returns only once no call of that observer runs on another thread, so
// its caller may destroy the observer at once. A call on the remover's own thread (an observer
// removing itself from inside LayerChanged) is not waited for, since it cannot end first; the
// rest of that walk skips every observer removed meanwhile. LayerChanged therefore must not wait
// for a thread that may be removing an observer (posting a window message is fine).
class ZVLayerObserverList {
 public:
  ZVLayerObserverList();
  ~ZVLayerObserverList();
  ZVLayerObserverList(const ZVLayerObserverList&) = delete;
  ZVLayerObserverList& operator=(const ZVLayerObserverList&) = delete;

  // Adds an observer (once; adding it again changes nothing). A walk running now does not call
  // it; the next one does.
  void Add(ZVLayerObserver* observer);
  // Takes an observer out and waits until no other thread calls it any more.
  void Remove(ZVLayerObserver* observer);
  // Tells every listed observer, in the order they were added, of the device's layer.
  void Notify(CMIDIDevice* device, std::uint8_t layer);
  bool Contains(const ZVLayerObserver* observer) const;

 private:
  using List = std::vector<ZVLayerObserver*>;
  // One call in progress, kept on the caller's stack while it runs.
  struct Call {
    const ZVLayerObserver* observer;
    std::thread::id thread;
    Call* next;
  };
  class CallScope;

  bool Listed(const ZVLayerObserver* observer) const;  // under mLock
  // Whether a thread other than `except` is calling the observer (under mLock).
  bool CalledElsewhere(const ZVLayerObserver* observer, std::thread::id except) const;

  mutable std::mutex mLock;
  std::condition_variable mCallEnded;
  std::shared_ptr<const List> mObservers;  // guarded by mLock; never changed once published
  Call* mCalls = nullptr;                  // guarded by mLock
  int mRemovers = 0;                       // threads waiting in Remove; guarded by mLock
};
