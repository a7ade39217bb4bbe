#pragma once
// One way to keep observers: an observer list with add, remove and a walk over a copy, and a
// scoped observation token that ends one registration when it goes.
//
// A subscription that must end with its observer is held by the observer as a token member
// (`platform::ScopedObservation`, or a vector of them): when the observer is destroyed its
// registrations end with it, and no destructor has to remember to remove them. The notification
// center answers tokens too (NotificationCenter::observe).
//
//   platform::ObserverList<ChargeListener> observers_;          // in the subject
//   platform::ScopedObservation chargeObservation_ = subject.observe(this);  // in the observer
//   observers_.forEach([&](ChargeListener& listener) { listener.changed(); });
//
// An ObserverList belongs to one thread at a time (the main thread for every list of the
// application); a token may outlive its list, and ending it then does nothing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Ends one registration when it is destroyed, reset or assigned over. Move-only; an empty token
// (default-made, moved from or reset) does nothing.
class ScopedObservation {
 public:
  ScopedObservation() = default;
  explicit ScopedObservation(std::function<void()> end) : end_(std::move(end)) {}
  ~ScopedObservation() { reset(); }
  ScopedObservation(ScopedObservation&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
  ScopedObservation& operator=(ScopedObservation&& other) noexcept {
    if (this != &other) {
      reset();
      end_ = std::exchange(other.end_, nullptr);
    }
    return *this;
  }
  ScopedObservation(const ScopedObservation&) = delete;
  ScopedObservation& operator=(const ScopedObservation&) = delete;

  // Ends the registration now.
  void reset() {
    if (std::function<void()> end = std::exchange(end_, nullptr)) end();
  }
  // Whether the token still holds a registration.
  explicit operator bool() const { return end_ != nullptr; }

 private:
  std::function<void()> end_;
};

// Observers in the order they were added. The same observer added twice is called twice. A walk
// goes over the list as it was when the walk began: an observer added during a walk waits for the
// next one, and an observer removed during a walk is not called afterwards in it (it may be gone by
// then). Plain observers are not owned; hold() and addHeld() keep a value (a callback, a record) in
// the list itself.
template <class Observer>
class ObserverList {
 public:
  ObserverList() : state_(std::make_shared<State>()) {}
  ObserverList(const ObserverList&) = delete;
  ObserverList& operator=(const ObserverList&) = delete;

  // For an observer that lives as long as the list, or removes itself.
  void add(Observer* observer) { addEntry(observer, nullptr); }
  // Removes every registration of the observer.
  void remove(const Observer* observer) {
    removeFrom(*state_, [observer](const Entry& entry) { return entry.observer == observer; });
  }
  // Adds the observer until the token goes: the token removes this registration only.
  [[nodiscard]] ScopedObservation observe(Observer* observer) { return tokenFor(addEntry(observer, nullptr)); }
  // Keeps the value in the list until the token goes.
  [[nodiscard]] ScopedObservation hold(Observer value) { return tokenFor(addHeldEntry(std::move(value))); }
  // Keeps the value in the list for the life of the list, or until removeFirstWhere takes it.
  void addHeld(Observer value) { addHeldEntry(std::move(value)); }
  // Removes every registration whose observer matches.
  template <class Matches>
  void removeWhere(Matches matches) {
    removeFrom(*state_, [&](const Entry& entry) { return matches(std::as_const(*entry.observer)); });
  }
  // Removes the first registration whose observer matches.
  template <class Matches>
  void removeFirstWhere(Matches matches) {
    bool found = false;
    removeFrom(*state_, [&](const Entry& entry) {
      return !found && (found = matches(std::as_const(*entry.observer)));
    });
  }
  void clear() {
    removeFrom(*state_, [](const Entry&) { return true; });
  }

  bool contains(const Observer* observer) const {
    for (const auto& entry : state_->entries) {
      if (entry->observer == observer) return true;
    }
    return false;
  }
  std::size_t size() const { return state_->entries.size(); }
  bool empty() const { return state_->entries.empty(); }

  // Calls `call(observer)` for each observer, in the order added, over a copy of the list.
  template <class Call>
  void forEach(Call&& call) const {
    const std::vector<std::shared_ptr<Entry>> walk = state_->entries;
    for (const auto& entry : walk) {
      if (!entry->removed) call(*entry->observer);
    }
  }

 private:
  struct Entry {
    Observer* observer;
    std::uint64_t id;
    std::shared_ptr<Observer> held;  // what hold() and addHeld() keep; null for a plain observer
    bool removed = false;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
    std::uint64_t nextId = 1;
  };

  std::uint64_t addEntry(Observer* observer, std::shared_ptr<Observer> held) {
    const std::uint64_t id = state_->nextId++;
    state_->entries.push_back(std::make_shared<Entry>(Entry{observer, id, std::move(held)}));
    return id;
  }
  std::uint64_t addHeldEntry(Observer value) {
    auto held = std::make_shared<Observer>(std::move(value));
    Observer* observer = held.get();
    return addEntry(observer, std::move(held));
  }
  ScopedObservation tokenFor(std::uint64_t id) {
    std::weak_ptr<State> state = state_;
    return ScopedObservation([state, id] {
      if (std::shared_ptr<State> alive = state.lock()) {
        removeFrom(*alive, [id](const Entry& entry) { return entry.id == id; });
      }
    });
  }
  template <class Matches>
  static void removeFrom(State& state, Matches matches) {
    std::erase_if(state.entries, [&](const std::shared_ptr<Entry>& entry) {
      if (!matches(*entry)) return false;
      entry->removed = true;  // a walk holding it skips it
      return true;
    });
  }

  std::shared_ptr<State> state_;  // shared with the tokens, weakly
};

}  // namespace platform
