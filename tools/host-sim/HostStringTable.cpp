/*
 * Hands out host strings with increasing handle numbers and keeps their text until disposal, when
 * the handle moves to a second set, so later calls can tell a disposed string from one never made.
 */
#include "HostStringTable.h"

namespace hostsim {

void HostStringTable::Make(const std::string& text, HostString& out) {
  const std::uint64_t handle = mNext++;
  mLive[handle] = text;
  out.opaque[0] = handle;
  out.opaque[1] = handle ^ kCheck;
}

std::uint64_t HostStringTable::HandleOf(const HostString& string) {
  // mNext starts at 1, so 0 is never issued; a zeroed string or one whose check word does not
  // match gets 0, which Find reports as unknown.
  if (string.opaque[0] == 0 || (string.opaque[0] ^ kCheck) != string.opaque[1]) return 0;
  return string.opaque[0];
}

HostStringTable::Lookup HostStringTable::Find(const HostString& string, std::string* text) const {
  const std::uint64_t handle = HandleOf(string);
  const auto it = mLive.find(handle);
  if (it != mLive.end()) {
    if (text) *text = it->second;
    return Lookup::kLive;
  }
  return mDisposed.count(handle) ? Lookup::kDisposed : Lookup::kUnknown;
}

HostStringTable::Lookup HostStringTable::Dispose(const HostString& string) {
  const Lookup found = Find(string);
  // A second dispose returns kDisposed and changes nothing.
  if (found != Lookup::kLive) return found;
  const std::uint64_t handle = HandleOf(string);
  mLive.erase(handle);
  mDisposed.insert(handle);
  return Lookup::kLive;
}

}  // namespace hostsim
