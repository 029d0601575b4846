#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mapping/CMIDIAction.h"

// The bindings of one list ordered by what they show: their action type and the strip or
// parameter they act on. Feedback for one strip reaches the few bindings that show it without
// walking the whole list; with many controllers bound on every layer, that walk was most of the
// cost of a fader move.
// Not locked: its owner rebuilds and reads it under one lock.
class BindingIndex {
 public:
  // Orders the list's bindings; the index points into the list's actions, so it is rebuilt
  // whenever the list changes.
  void Build(const std::vector<std::shared_ptr<CMIDIAction>>& list);

  // Calls `visit(action)` for every binding of the list of the probe's type that IsEqual to it.
  template <class Visit>
  void ForEachShowing(const CMIDIAction& probe, Visit&& visit) const {
    const std::uint32_t type = probe.GetTypeCode();
    const Entry wanted{type, KeyOf(probe, type), nullptr};
    for (auto at = LowerBound(wanted); at != mEntries.end(); ++at) {
      if (at->type != wanted.type || at->key != wanted.key) break;
      if (at->action->IsEqual(probe)) visit(*at->action);
    }
  }

  // What a binding shows, for the ordering: the strip of the channel actions, a hash of the
  // parameter of the colour actions, 0 for the rest (IsEqual sorts those out).
  static std::uint32_t KeyOf(const CMIDIAction& action, std::uint32_t type);

 private:
  struct Entry {
    std::uint32_t type;
    std::uint32_t key;
    CMIDIAction* action;
  };
  std::vector<Entry>::const_iterator LowerBound(const Entry& wanted) const;

  std::vector<Entry> mEntries;
};
