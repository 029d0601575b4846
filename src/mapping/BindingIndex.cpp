#include "mapping/BindingIndex.h"

#include <algorithm>
#include <functional>
#include <string>

#include "actions/CMIDISetChannelEncoderAction.h"
#include "actions/CMIDISetChannelFaderAction.h"
#include "actions/CMIDISetChannelPanAction.h"
#include "actions/CMIDISetLumetriAction.h"
#include "mapping/CMIDIActionFactory.h"

namespace {

bool EntryLess(std::uint32_t typeA, std::uint32_t keyA, std::uint32_t typeB, std::uint32_t keyB) {
  return typeA != typeB ? typeA < typeB : keyA < keyB;
}

}  // namespace

std::uint32_t BindingIndex::KeyOf(const CMIDIAction& action, std::uint32_t type) {
  switch (type) {
    case kActionChannelFader:
      return static_cast<const CMIDISetChannelFaderAction&>(action).channel;
    case kActionChannelEncoder:
      return static_cast<const CMIDISetChannelEncoderAction&>(action).channel;
    case kActionChannelPan:
      return static_cast<const CMIDISetChannelPanAction&>(action).channel;
    case kActionLumetri:
      return static_cast<std::uint32_t>(
          std::hash<std::string>{}(static_cast<const CMIDISetLumetriAction&>(action).name));
    default:
      return 0;
  }
}

void BindingIndex::Build(const std::vector<std::shared_ptr<CMIDIAction>>& list) {
  mEntries.clear();
  mEntries.reserve(list.size());
  for (const auto& action : list) {
    if (!action) continue;
    const std::uint32_t type = action->GetTypeCode();
    mEntries.push_back({type, KeyOf(*action, type), action.get()});
  }
  // Stable: bindings that show the same thing keep the list's order, as the walk had them.
  std::stable_sort(mEntries.begin(), mEntries.end(), [](const Entry& a, const Entry& b) {
    return EntryLess(a.type, a.key, b.type, b.key);
  });
}

std::vector<BindingIndex::Entry>::const_iterator BindingIndex::LowerBound(
    const Entry& wanted) const {
  return std::lower_bound(
      mEntries.begin(), mEntries.end(), wanted,
      [](const Entry& a, const Entry& b) { return EntryLess(a.type, a.key, b.type, b.key); });
}
