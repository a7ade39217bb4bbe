#pragma once
// Objects that keep themselves alive from the start of a request to its answer: callers create
// them, start them and drop their own reference at once. The set holds them meanwhile; a test reset
// lets go of whatever is still waiting, so no object outlives the test that started it.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/reset_registry.h"

template <class T>
class InFlight {
 public:
  static void hold(std::shared_ptr<T> object) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const T* key = object.get();
    s.objects[key] = std::move(object);
  }

  // Returns the object's last keep-alive reference, so that the caller decides when it goes.
  static std::shared_ptr<T> release(const T* object) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.objects.find(object);
    if (it == s.objects.end()) return nullptr;
    std::shared_ptr<T> kept = std::move(it->second);
    s.objects.erase(it);
    return kept;
  }

  // Whether every started object has had its answer.
  static bool empty() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.objects.empty();
  }

 private:
  struct State {
    std::mutex mutex;
    std::map<const T*, std::shared_ptr<T>> objects;
  };

  static State& state() {
    static State* s = [] {
      auto* created = new State();
      platform::registerReset(std::string("net.InFlight.") + T::kInFlightName, [created] {
        std::map<const T*, std::shared_ptr<T>> dropped;
        {
          std::lock_guard lock(created->mutex);
          dropped.swap(created->objects);
        }
      });
      return created;
    }();
    return *s;
  }
};
