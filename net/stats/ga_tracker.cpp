/*
 * Holds one analytics tracker and decides before each report whether it may be sent. Starting
 * creates the tracker and marks the wrapper as running; a report then reads the remote option
 * again, checks both flags and sends under the lock. The flags are atomics and can be read without
 * the lock, which guards tracker_ and the calls made on it here.
 */
#include "net/stats/ga_tracker.h"

#include "platform/foundation/singleton.h"
#include "platform/services/analytics.h"
#include "shell/context/cvn_app.h"

kGATracker& kGATracker::sharedTracker() { return platform::Singleton<kGATracker>::get("net.kGATracker"); }

kGATracker::~kGATracker() { stopTracker(); }

void kGATracker::queryRemoteOption() {
  const platform::Value option = CvnApp::currentApp().queryRemoteOption(kEnableOption);
  if (!option.isNil()) isEnabled_ = option.boolValue();
}

void kGATracker::startTrackerWithAccountID(const std::string& trackingId) {
  queryRemoteOption();
  if (!isEnabled_) return;
  // stopTracker takes lock_ itself and std::mutex is not recursive, so this call must stay outside
  // the locked block below.
  stopTracker();
  {
    std::lock_guard lock(lock_);
    platform::Analytics& analytics = platform::Analytics::shared();
    analytics.setDispatchInterval(kDispatchIntervalSeconds);
    analytics.setTrackUncaughtExceptions(true);
    tracker_ = analytics.trackerWithTrackingId(trackingId);
    // An id the analytics service refuses gives no tracker: the wrapper runs all the same, and
    // every report answers NO.
    if (tracker_) {
      CvnApp& app = CvnApp::currentApp();
      const std::uint32_t channel = app.appChannel();
      // Version "2.1" with channel 305 is reported as "2.1_305"; channel 0 adds nothing.
      tracker_->setAppVersion(channel != 0 ? app.appVersion() + "_" + std::to_string(channel) : app.appVersion());
    }
  }
  isRunning_ = true;
}

void kGATracker::stopTracker() {
  if (!isRunning_) return;
  std::lock_guard lock(lock_);
  // The closed tracker stays in tracker_; it is the cleared isRunning_ that makes mayReport turn
  // later reports away.
  if (tracker_) tracker_->close();
  isRunning_ = false;
}

bool kGATracker::mayReport() {
  // Read before each report, so a remote switch takes effect without a new start.
  queryRemoteOption();
  return isEnabled_ && isRunning_;
}

bool kGATracker::trackPageview(std::string_view pageName) {
  if (!mayReport()) return false;
  std::lock_guard lock(lock_);
  // The pointer needs its own test, since isRunning_ can be true without a tracker.
  return tracker_ && tracker_->sendView(pageName);
}

bool kGATracker::trackEvent(std::string_view category, std::string_view action, std::string_view label,
                            std::int64_t value) {
  if (!mayReport()) return false;
  std::lock_guard lock(lock_);
  return tracker_ && tracker_->sendEvent(category, action, label, value);
}

std::shared_ptr<platform::AnalyticsTracker> kGATracker::tracker() const {
  std::lock_guard lock(lock_);
  // The returned copy keeps the tracker alive for the caller even if another one replaces it
  // meanwhile.
  return tracker_;
}

void kGATracker::setTracker(std::shared_ptr<platform::AnalyticsTracker> tracker) {
  std::lock_guard lock(lock_);
  tracker_ = std::move(tracker);
}
