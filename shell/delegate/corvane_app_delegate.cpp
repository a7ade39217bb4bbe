#include "shell/delegate/corvane_app_delegate.h"

#include <algorithm>

#include "platform/foundation/debug_check.h"
#include "platform/foundation/reset_registry.h"
#include "shell/delegate/app_control_observer.h"

namespace {

CorvaneAppDelegate* gCorvaneAppDelegate = nullptr;

// The observers the modules added for the deferred launch, in the order they were added.
std::vector<AppControlObserver*>& launchObserverList() {
  static auto* observers = [] {
    auto* created = new std::vector<AppControlObserver*>();
    platform::registerReset("shell.launchAppControlObservers", [created] { created->clear(); });
    return created;
  }();
  return *observers;
}

}  // namespace

CorvaneAppDelegate::CorvaneAppDelegate() {
  gCorvaneAppDelegate = this;
}

CorvaneAppDelegate::~CorvaneAppDelegate() {
  if (gCorvaneAppDelegate == this) gCorvaneAppDelegate = nullptr;
}

CorvaneAppDelegate* CorvaneAppDelegate::sharedInstance() { return gCorvaneAppDelegate; }

void CorvaneAppDelegate::addLaunchAppControlObserver(AppControlObserver* observer) {
  std::vector<AppControlObserver*>& observers = launchObserverList();
  if (observer != nullptr && std::find(observers.begin(), observers.end(), observer) == observers.end()) {
    observers.push_back(observer);
  }
}

std::vector<AppControlObserver*> CorvaneAppDelegate::launchAppControlObservers() { return launchObserverList(); }

void CorvaneAppDelegate::addAppControlObserver(AppControlObserver* observer) {
  BC_DCHECK_MAIN_THREAD();
  if (observer == nullptr) return;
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
