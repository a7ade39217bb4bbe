#pragma once
// A list of delegates held weakly, for an object that tells several listeners: a delegate that goes
// away drops out, one added twice is held once, and each call goes to a copy of the list taken under
// the lock, so a delegate may add or remove delegates, on any thread, while it is being told.

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

template <typename Delegate>
class WeakDelegates {
 public:
  void add(const std::shared_ptr<Delegate>& delegate) {
    if (!delegate) return;
    std::lock_guard lock(mutex_);
    std::erase_if(members_, [](const auto& member) { return member.expired(); });
    const bool held = std::any_of(members_.begin(), members_.end(), [&](const auto& m) { return m.lock() == delegate; });
    if (!held) members_.push_back(delegate);
  }

  void remove(const Delegate* delegate) {
    std::lock_guard lock(mutex_);
    std::erase_if(members_, [delegate](const auto& member) {
      auto held = member.lock();
      return !held || held.get() == delegate;
    });
  }

  void forEach(const std::function<void(Delegate&)>& call) const {
    std::vector<std::weak_ptr<Delegate>> members;
    {
      std::lock_guard lock(mutex_);
      members = members_;
    }
    for (const auto& member : members) {
      if (auto delegate = member.lock()) call(*delegate);
    }
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::weak_ptr<Delegate>> members_;
};

}  // namespace platform
