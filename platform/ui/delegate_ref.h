#pragma once
// How a UI object holds its delegate: weakly (a std::weak_ptr, or a std::shared_ptr given to it),
// which is the rule, so that an object that outlives its delegate calls nobody; or, where a plain
// pointer must stay (the delegate is the object itself, or outlives it), as a plain pointer that
// whoever set it clears (setDelegate(nullptr)) before the delegate goes.
//
//   alert->setDelegate(controller);          // shared_ptr or weak_ptr: held weakly
//   setDelegate(this);                       // the panel is its own delegate
//
// lock() answers the delegate for the time of one call, or null once a weak one is gone. Main
// thread only, like the objects that hold it.

#include <cstddef>
#include <memory>
#include <utility>

namespace platform {

template <class Delegate>
class DelegateRef {
 public:
  DelegateRef() = default;
  DelegateRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): setDelegate(nullptr)
  template <class T>
  DelegateRef(std::weak_ptr<T> weak) : weak_(std::move(weak)) {}  // NOLINT(google-explicit-constructor)
  template <class T>
  DelegateRef(const std::shared_ptr<T>& shared) : weak_(shared) {}  // NOLINT(google-explicit-constructor)
  DelegateRef(Delegate* plain) : plain_(plain) {}  // NOLINT(google-explicit-constructor)

  std::shared_ptr<Delegate> lock() const {
    // A plain delegate is handed out without ownership: the pointer, with no count behind it.
    return plain_ ? std::shared_ptr<Delegate>(std::shared_ptr<Delegate>(), plain_) : weak_.lock();
  }

 private:
  std::weak_ptr<Delegate> weak_;
  Delegate* plain_ = nullptr;  // not owned: whoever set it clears it
};

}  // namespace platform
