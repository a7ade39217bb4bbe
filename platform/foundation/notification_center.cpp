/*
 * Keeps callback registrations behind one mutex and delivers posted notifications to those whose
 * name and sender filters fit. Posting copies the matching pointers under the lock and calls them
 * after letting it go, so a callback may itself post, add or remove on the same center. Removal by
 * observer, by id or through a token goes through one helper, which also flags what it takes out
 * so that deliveries under way pass over it.
 */
#include "platform/foundation/notification_center.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

// Once a registration is in the list only `removed` changes, so a delivery can read the other
// fields without the lock.
struct Registration {
  NotificationCenter::ObserverId id;
  const void* observer;
  std::string name;
  const void* object;
  std::function<void(const Notification&)> callback;
  // Set on removal, so a delivery already holding this registration skips it.
  std::atomic<bool> removed = false;

  bool wants(const Notification& notification) const {
    // Both filters must pass: an empty name with a sender set takes every name, but only from that
    // sender.
    return (name.empty() || name == notification.name) && (!object || object == notification.object);
  }
};

}  // namespace

struct NotificationCenter::Impl {
  std::mutex mutex;
  std::vector<std::shared_ptr<Registration>> registrations;  // in the order added
  ObserverId nextId = 1;

  template <class Matches>
  void remove(Matches matches) {
    std::vector<std::shared_ptr<Registration>> removed;
    std::lock_guard lock(mutex);
    // Unlike std::remove_if, a partition leaves the matching entries intact at the tail, where
    // they can still be flagged and moved out; the stable form keeps the delivery order of the
    // rest.
    auto kept = std::stable_partition(registrations.begin(), registrations.end(),
                                      [&](const auto& registration) { return !matches(*registration); });
    for (auto it = kept; it != registrations.end(); ++it) {
      (*it)->removed = true;
      removed.push_back(std::move(*it));
    }
    registrations.erase(kept, registrations.end());
    // `removed` dies after the lock is let go (declared first): callbacks may hold observers.
  }
};

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = [] {
    // Never deleted, so the pointer held by the reset callback stays valid; a reset empties this
    // center in place and references to it remain good.
    auto* created = new NotificationCenter;
    registerReset("platform.notification_center",
                  [created] { created->impl_->remove([](const Registration&) { return true; }); });
    return created;
  }();
  return *center;
}

NotificationCenter::NotificationCenter() : impl_(std::make_shared<Impl>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter::ObserverId NotificationCenter::addObserver(const void* observer, std::string name,
                                                               const void* object,
                                                               std::function<void(const Notification&)> callback) {
  auto registration = std::make_shared<Registration>();
  registration->observer = observer;
  registration->name = std::move(name);
  registration->object = object;
  registration->callback = std::move(callback);
  std::lock_guard lock(impl_->mutex);
  registration->id = impl_->nextId++;
  impl_->registrations.push_back(std::move(registration));
  // The local pointer was moved from above, so the id is read through the list, still under the
  // lock.
  return impl_->registrations.back()->id;
}

ScopedObservation NotificationCenter::observe(std::string name, const void* object,
                                              std::function<void(const Notification&)> callback) {
  const ObserverId id = addObserver(nullptr, std::move(name), object, std::move(callback));
  // A weak pointer keeps a token from prolonging the life of the center's registrations.
  std::weak_ptr<Impl> impl = impl_;
  return ScopedObservation([impl, id] {
    if (std::shared_ptr<Impl> alive = impl.lock()) alive->remove([id](const Registration& r) { return r.id == id; });
  });
}

void NotificationCenter::removeObserver(const void* observer) {
  if (!observer) return;  // token registrations have none, and only their tokens end them
  impl_->remove([&](const Registration& r) { return r.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name) {
  if (!observer) return;
  // Names are compared exactly: removing "first" leaves the observer's every-name registration,
  // and an empty name removes only that one.
  impl_->remove([&](const Registration& r) { return r.observer == observer && r.name == name; });
}

void NotificationCenter::removeObservation(ObserverId id) {
  impl_->remove([&](const Registration& r) { return r.id == id; });
}

void NotificationCenter::post(std::string name, const void* object, Dictionary userInfo) {
  const Notification notification{std::move(name), object, std::move(userInfo)};
  // Shared ownership keeps a callback alive while it runs, even if it removes its own
  // registration.
  std::vector<std::shared_ptr<Registration>> receivers;
  {
    std::lock_guard lock(impl_->mutex);
    for (const auto& registration : impl_->registrations) {
      if (registration->wants(notification)) receivers.push_back(registration);
    }
  }
  for (const auto& receiver : receivers) {
    if (!receiver->removed) receiver->callback(notification);
  }
}

}  // namespace platform
