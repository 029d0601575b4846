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
  // What feedback looks for: the bindings of one type with one key (FeedbackKeyOf). With a
  // probe, only those that IsEqual to it; without, every one with the key, which for the channel,
  // channel-state and transport actions is exactly the bindings that show the same thing. The
  // fader path asks without a probe, so a move builds no action.
  struct Query {
    std::uint32_t type;
    std::uint64_t key;
    const CMIDIAction* probe;
  };
  // The query of the bindings that IsEqual to `probe`.
  static Query Showing(const CMIDIAction& probe);

  // Orders the list's bindings; the index points into the list's actions, so it is rebuilt
  // whenever the list changes.
  void Build(const std::vector<std::shared_ptr<CMIDIAction>>& list);

  // Calls `visit(action)` for every binding of the list that the query finds, in list order.
  template <class Visit>
  void ForEachShowing(const Query& query, Visit&& visit) const {
    const Entry wanted{query.type, query.key, nullptr};
    for (auto at = LowerBound(wanted); at != mEntries.end(); ++at) {
      if (at->type != wanted.type || at->key != wanted.key) break;
      if (!query.probe || at->action->IsEqual(*query.probe)) visit(*at->action);
    }
  }

 private:
  struct Entry {
    std::uint32_t type;
    std::uint64_t key;
    CMIDIAction* action;
  };
  std::vector<Entry>::const_iterator LowerBound(const Entry& wanted) const;

  std::vector<Entry> mEntries;
};
