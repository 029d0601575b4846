#pragma once

#include <string>

namespace hostsim {

// A shared library loaded by path, as the editor loads a plug-in: dlopen natively,
// LoadLibraryW on Windows (native/ and win/ hold the two implementations).
class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // UTF-8 path. On failure `error` says why, in the platform's words.
  bool Open(const std::string& path, std::string& error);
  // Null when the library has no such export.
  void* Symbol(const char* name, std::string& error) const;
  void Close();
  // Forgets the library without unloading it: for plug-ins whose threads may outlive them.
  void Release();
  bool IsOpen() const { return mHandle != nullptr; }

 private:
  void* mHandle = nullptr;
};

}  // namespace hostsim
