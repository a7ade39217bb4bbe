#pragma once
// Notification centers: app-wide events go through the default one; a subsystem may keep one of its
// own. Delivery is synchronous on the posting thread, in the order the observers were added.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"

namespace platform {

struct Notification {
  std::string name;
  const void* object = nullptr;  // the sender, compared only
  Dictionary userInfo;
};

// Thread-safe. Observers added during a delivery are not called for it; an observer removed during
// a delivery is not called afterwards in it.
class NotificationCenter {
 public:
  static NotificationCenter& defaultCenter();
  NotificationCenter();
  ~NotificationCenter();

  using ObserverId = std::uint64_t;
  // Calls back for notifications of that name (empty: every name) from that sender (null: any
  // sender) until the answered token goes. The observer keeps the token as a member, so its
  // registrations end with it; a token that outlives its center ends nothing.
  [[nodiscard]] ScopedObservation observe(std::string name, const void* object,
                                          std::function<void(const Notification&)> callback);
  // Calls back for notifications of that name (empty: every name) from that sender (null: any
  // sender). The observer pointer only identifies the registration for removal.
  ObserverId addObserver(const void* observer, std::string name, const void* object,
                         std::function<void(const Notification&)> callback);
  // Removes every registration of the observer, or only those for one name.
  void removeObserver(const void* observer);
  void removeObserver(const void* observer, std::string_view name);
  // Removes the one registration addObserver answered with.
  void removeObservation(ObserverId id);

  void post(std::string name, const void* object = nullptr, Dictionary userInfo = {});

  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;  // shared with the tokens, weakly
};

}  // namespace platform
