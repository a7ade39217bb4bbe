#pragma once
// The one way to keep a process-wide instance: made on first use, never destroyed at exit (so none
// can outlive another it calls from its destructor), dropped by the test reset (reset_registry.h)
// so that every test starts from a fresh one. Production never resets.
//
//   Battery& Battery::sharedInstance() { return platform::Singleton<Battery>::get("battery.Battery"); }
//
// The instance is held by a shared_ptr, so classes may hand out weak_from_this(). `make` answers the
// new instance as a shared_ptr or a pointer to own (default: new T, so a class with a private
// constructor befriends Singleton<T>); `drop`, when given, runs on an instance the reset
// takes away, before its last reference goes (to end its work). Any thread: the first use makes
// the instance under a lock of its own. The lock is recursive: while T is being made, existing()
// on the same thread answers null, as it would before the first use.

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/foundation/reset_registry.h"

namespace platform {

template <class T>
class Singleton {
 public:
  using Drop = void (*)(T&);

  static T& get(const char* resetName) {
    return get(resetName, [] { return new T(); });
  }

  template <class Make>
  static T& get(const char* resetName, Make make, Drop drop = nullptr) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.instance) {
      s.instance = std::shared_ptr<T>(make());
      registerReset(resetName, [drop] { dropInstance(drop); });
    }
    return *s.instance;
  }

  // The instance when it was made already, else null.
  static std::shared_ptr<T> existing() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.instance;
  }

 private:
  struct State {
    std::recursive_mutex mutex;
    std::shared_ptr<T> instance;
  };

  static State& state() {
    static State* s = new State();  // never destroyed: see above
    return *s;
  }

  static void dropInstance(Drop drop) {
    std::shared_ptr<T> dropped;
    {
      std::lock_guard lock(state().mutex);
      dropped = std::move(state().instance);
    }
    // Out of the lock: what the instance holds may ask for a singleton again as it goes.
    if (dropped && drop) drop(*dropped);
  }
};

}  // namespace platform
