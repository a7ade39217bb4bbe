#pragma once
// Libraries that only some runs need (the window's SDL2, the network's libcurl) are opened on
// first use instead of at start-up. An opened library is never closed: its threads may run until
// the process ends.

#include <dlfcn.h>

#include <string>

namespace platform::shared_library {

// The library's handle, or null with the loader's reason in error.
inline void* openForProcess(const char* name, std::string& error) {
  void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    error = reason ? reason : name;
  }
  return handle;
}

// Fills slot with the function of that name; missing keeps the first name not found.
template <class Function>
void resolve(void* handle, const char* name, Function& slot, std::string& missing) {
  slot = reinterpret_cast<Function>(::dlsym(handle, name));
  if (!slot && missing.empty()) missing = name;
}

}  // namespace platform::shared_library
