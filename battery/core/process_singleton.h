#pragma once
// The battery core's singletons: each is made on first use and kept for the life of the process.
// None is destroyed at exit, so that none can outlive another one it calls from its destructor;
// between tests the reset registry drops them.

#include <utility>

#include "platform/foundation/reset_registry.h"

template <class T>
class ProcessSingleton {
 public:
  // The instance, made by `make` (which answers a new T) on the first call.
  template <class Make>
  static T& get(const char* resetName, Make make) {
    if (!pointer()) {
      pointer() = make();
      static bool registered = false;
      if (!registered) {
        registered = true;
        platform::registerReset(resetName, [] { delete std::exchange(pointer(), nullptr); });
      }
    }
    return *pointer();
  }
  // The instance when it was made already, else null.
  static T* existing() { return pointer(); }

 private:
  static T*& pointer() {
    static T* instance = nullptr;
    return instance;
  }
};
