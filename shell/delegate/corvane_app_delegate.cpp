#include "shell/delegate/corvane_app_delegate.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/debug_check.h"
#include "platform/foundation/run_loop.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/delegate/corvane_app_services.h"

namespace {

CorvaneAppDelegate* gCorvaneAppDelegate = nullptr;
// How much later than its delay a job that only needs to wait may run (afterAtLeast).
constexpr double kWaitingJobToleranceShare = 0.5;

}  // namespace

CorvaneAppDelegate::CorvaneAppDelegate() {
  gCorvaneAppDelegate = this;
  linkShellPieces();
}

CorvaneAppDelegate::~CorvaneAppDelegate() {
  if (gCorvaneAppDelegate == this) gCorvaneAppDelegate = nullptr;
}

CorvaneAppDelegate* CorvaneAppDelegate::sharedInstance() { return gCorvaneAppDelegate; }

void CorvaneAppDelegate::setAppTabBarController(std::shared_ptr<CvnTabBarController> controller) {
  appTabBarController_ = std::move(controller);
}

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

void CorvaneAppDelegate::step(const char* name) { launchSteps_.emplace_back(name); }

void CorvaneAppDelegate::after(double seconds, std::function<void()> job) {
  platform::performAfterDelay(weakSelf_.get(), "CorvaneAppDelegate.after", {}, seconds, std::move(job));
}

void CorvaneAppDelegate::afterAtLeast(double seconds, std::function<void()> job) {
  platform::performAfterDelay(weakSelf_.get(), "CorvaneAppDelegate.after", {}, seconds, seconds * kWaitingJobToleranceShare,
                              std::move(job));
}
