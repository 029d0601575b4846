#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "mapping/BindingIndex.h"
#include "mapping/CMIDIAction.h"

class CMIDI2FunctionMapper;

using BindingList = std::vector<CMIDIActionPtr>;

// The bindings of one controller: the layers of control bindings, the general key list and the
// mixer key list, each sorted by control, with the index feedback looks them up by.
// Threads: the lists are changed on the host thread (file reads, the setup window) and read by
// the MIDI and host threads; the index is built and read under mIndexLock, rebuilt when the
// lists changed since (the generation is atomic).
class BindingTable {
 public:
  explicit BindingTable(CMIDI2FunctionMapper* owner) : mOwner(owner) {}
  BindingTable(const BindingTable&) = delete;
  BindingTable& operator=(const BindingTable&) = delete;

  // Whoever changes the lists other than through these calls says so with Changed, so that
  // feedback finds the new bindings.
  void Changed() { mGeneration.fetch_add(1, std::memory_order_release); }
  void EnsureLayers(std::size_t count);
  void Clear();
  void Sort();

  // Files `action` in place of the list's binding of its control.
  void FileInto(BindingList& list, const CMIDIActionPtr& action);
  // Files a placeholder for the action's control, unless the list binds that control already.
  void EnsureBinding(BindingList& list, const CMIDIAction& action);
  // Files a key binding in the key list in use (the mixer one when `mixerInUse`) and a
  // placeholder in the other.
  void AddKeyBinding(const CMIDIActionPtr& action, bool mixerInUse);
  // Files a control binding on `layer` and a placeholder on the other layers below `layerCount`.
  void AddControlBinding(const CMIDIActionPtr& action, std::uint8_t layer, std::uint8_t layerCount);
  void CopyBinding(const CMIDIActionPtr& action, BindingList& list, bool overwrite);
  void CopyBindings(const BindingList& source, BindingList& list, bool overwrite);

  BindingList& KeyList(bool mixer) { return mixer ? mixerKeyFunctions : keyFunctions; }
  const BindingList& KeyList(bool mixer) const { return mixer ? mixerKeyFunctions : keyFunctions; }

  static CMIDIAction* FindAction(const BindingList& list, std::uint8_t channel, std::uint8_t number,
                                 char kind);
  // The list's own pointer to that binding (the key is the channel for 'P'), or null.
  static const CMIDIActionPtr* FindShared(const BindingList& list, std::uint8_t channel,
                                          std::uint8_t number, char kind);

  // Calls `visit(action)` for every binding of `list` (a layer or a key list of this table) that
  // the query finds, through the index; rebuilds the index first when the lists changed.
  // `visit` runs under mIndexLock and must not call out of the mapper.
  template <class Visit>
  void ForEachShowing(const BindingList& list, const BindingIndex::Query& query, Visit&& visit) {
    std::lock_guard<std::mutex> lock(mIndexLock);
    if (const BindingIndex* index = IndexOf(list)) index->ForEachShowing(query, visit);
  }

  std::vector<BindingList> layers;
  BindingList keyFunctions;
  BindingList mixerKeyFunctions;

 private:
  // The index of `list`, brought up to date; null for a list not of this table. Call under
  // mIndexLock.
  const BindingIndex* IndexOf(const BindingList& list);

  CMIDI2FunctionMapper* mOwner;  // not owned; the placeholders' mapper
  // Counts changes of the binding lists; the index is rebuilt when it was built for another.
  std::atomic<std::uint64_t> mGeneration{0};
  // Feedback runs on the MIDI and host threads at once: the index is built and read under
  // mIndexLock, one index per layer and one per key list.
  std::mutex mIndexLock;
  std::uint64_t mIndexedGeneration = ~std::uint64_t{0};
  std::vector<BindingIndex> mLayerIndex;
  BindingIndex mKeyIndex;
  BindingIndex mMixerKeyIndex;
};
