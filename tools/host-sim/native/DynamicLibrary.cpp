/*
 * Holds at most one dlopen handle: Open replaces any previous library, Symbol looks up exports in
 * it, and the destructor closes whatever is still held.
 */
#include "DynamicLibrary.h"

#include <dlfcn.h>

#include <filesystem>

namespace hostsim {

DynamicLibrary::~DynamicLibrary() { Close(); }

bool DynamicLibrary::Open(const std::string& path, std::string& error) {
  Close();
  // A bare file name would make dlopen search the library path instead of the folder named.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // If absolute fails the path is used as given; RTLD_NOW makes unresolved symbols fail Open
  // itself.
  mHandle = dlopen(ec ? path.c_str() : absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle) {
    const char* message = dlerror();
    error = message ? message : "dlopen failed";
    return false;
  }
  return true;
}

void* DynamicLibrary::Symbol(const char* name, std::string& error) const {
  if (!mHandle) {
    error = "no library loaded";
    return nullptr;
  }
  // Clears any earlier error so that the one read after dlsym belongs to this lookup.
  dlerror();
  void* symbol = dlsym(mHandle, name);
  if (!symbol) {
    const char* message = dlerror();
    error = message ? message : std::string("no export ") + name;
  }
  return symbol;
}

void DynamicLibrary::Close() {
  if (mHandle) dlclose(mHandle);
  mHandle = nullptr;
}

// Forgets the handle without dlclose, so the library stays loaded.
void DynamicLibrary::Release() { mHandle = nullptr; }

}  // namespace hostsim
