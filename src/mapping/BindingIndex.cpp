/*
 * Keeps one list's bindings sorted by (type code, feedback key), so that feedback can find the few
 * matches by binary search. Build fills mEntries with raw pointers into the list's actions.
 * LowerBound finds the first entry not below a wanted pair, and the header's ForEachShowing walks
 * on from there.
 */
#include "mapping/BindingIndex.h"

#include <algorithm>

#include "mapping/CMIDIActionFactory.h"

namespace {

// Compares type first, then key: (3,9) sorts before (4,1), and (4,1) before (4,2).
bool EntryLess(std::uint32_t typeA, std::uint64_t keyA, std::uint32_t typeB, std::uint64_t keyB) {
  return typeA != typeB ? typeA < typeB : keyA < keyB;
}

}  // namespace

BindingIndex::Query BindingIndex::Showing(const CMIDIAction& probe) {
  const std::uint32_t type = probe.GetTypeCode();
  return {type, FeedbackKeyOf(probe, type), &probe};
}

void BindingIndex::Build(const std::vector<std::shared_ptr<CMIDIAction>>& list) {
  mEntries.clear();
  mEntries.reserve(list.size());
  for (const auto& action : list) {
    // Null pointers in the list get no entry, so a visit never dereferences null.
    if (!action) continue;
    const std::uint32_t type = action->GetTypeCode();
    mEntries.push_back({type, FeedbackKeyOf(*action, type), action.get()});
  }
  // Stable: bindings that show the same thing keep the list's order, as the walk had them.
  std::stable_sort(mEntries.begin(), mEntries.end(), [](const Entry& a, const Entry& b) {
    return EntryLess(a.type, a.key, b.type, b.key);
  });
}

std::vector<BindingIndex::Entry>::const_iterator BindingIndex::LowerBound(
    const Entry& wanted) const {
  // This relies on mEntries being sorted by the same comparison Build used. The action pointer
  // takes no part in the comparison.
  return std::lower_bound(
      mEntries.begin(), mEntries.end(), wanted,
      [](const Entry& a, const Entry& b) { return EntryLess(a.type, a.key, b.type, b.key); });
}
