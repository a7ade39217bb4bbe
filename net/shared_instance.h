#pragma once
// The one instance of a manager, made on first use under a lock and dropped by the test reset so
// that every test starts from a fresh one (production never resets).

#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/reset_registry.h"

template <class T>
class SharedInstance {
 public:
  // T names itself with a static kResetName.
  static T& get() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.instance) s.instance.reset(new T());
    return *s.instance;
  }

 private:
  struct State {
    std::mutex mutex;
    std::unique_ptr<T> instance;
  };

  static State& state() {
    static State* s = [] {
      auto* created = new State();
      platform::registerReset(std::string("net.") + T::kResetName, [created] {
        std::unique_ptr<T> dropped;
        {
          std::lock_guard lock(created->mutex);
          dropped = std::move(created->instance);
        }
      });
      return created;
    }();
    return *s;
  }
};
