#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "host/HostAbi.h"

namespace hostsim {

// The host strings of the simulated editor. A HostString holds a handle number and a check word;
// the text stays in this table until the string is disposed, so the simulator sees every string
// the plug-in leaks, disposes twice or reads after disposing.
// Threads: not thread-safe; SimulatedEditor guards it.
class HostStringTable {
 public:
  enum class Lookup { kLive, kDisposed, kUnknown };

  void Make(const std::string& text, HostString& out);
  Lookup Find(const HostString& string, std::string* text = nullptr) const;
  Lookup Dispose(const HostString& string);

  // The handle number a string carries ("#12" in transcripts); 0 when it carries none.
  static std::uint64_t HandleOf(const HostString& string);
  const std::map<std::uint64_t, std::string>& Live() const { return mLive; }

 private:
  static constexpr std::uint64_t kCheck = 0x54524f5649415354ULL;

  std::map<std::uint64_t, std::string> mLive;
  std::set<std::uint64_t> mDisposed;
  std::uint64_t mNext = 1;
};

}  // namespace hostsim
