/*
 * Keeps the process-wide delegate pointer and the list of application-control observers. The
 * constructor publishes the object and the destructor withdraws it. In between, fanOut walks the
 * list and calls one chosen operation on the observers, with the delegate as sender and a nil
 * object.
 */
#include "shell/delegate/corvane_app_delegate.h"

#include "platform/foundation/debug_check.h"
#include "shell/delegate/app_control_observer.h"

namespace {

CorvaneAppDelegate* gCorvaneAppDelegate = nullptr;

}  // namespace

CorvaneAppDelegate::CorvaneAppDelegate() {
  gCorvaneAppDelegate = this;
}

CorvaneAppDelegate::~CorvaneAppDelegate() {
  // If a delegate made later has taken over the pointer, the end of an earlier one must not clear
  // it.
  if (gCorvaneAppDelegate == this) gCorvaneAppDelegate = nullptr;
}

CorvaneAppDelegate* CorvaneAppDelegate::sharedInstance() { return gCorvaneAppDelegate; }

std::vector<AppControlObserver*> CorvaneAppDelegate::appControlObservers() const {
  std::vector<AppControlObserver*> observers;
  arrayObserver_.forEach([&observers](AppControlObserver& observer) { observers.push_back(&observer); });
  return observers;
}

void CorvaneAppDelegate::addAppControlObserver(AppControlObserver* observer) {
  BC_DCHECK_MAIN_THREAD();
  if (observer == nullptr) return;
  // Without this test an observer added twice would hear a call twice.
  if (!arrayObserver_.contains(observer)) arrayObserver_.add(observer);
}

void CorvaneAppDelegate::removeAppControlObserver(AppControlObserver* observer) {
  BC_DCHECK_MAIN_THREAD();
  arrayObserver_.remove(observer);
}

void CorvaneAppDelegate::fanOut(ObserverCall call) {
  BC_DCHECK_MAIN_THREAD();
  arrayObserver_.forEach([this, call](AppControlObserver& observer) { (observer.*call)(this, platform::Value()); });
}
