#include "platform/foundation/member_timer.h"
#include "platform/services/analytics.h"

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {
constexpr const char* kAnalyticsService = "analytics";
}

AnalyticsTracker::AnalyticsTracker(std::string trackingId) : trackingId_(std::move(trackingId)) {}

void AnalyticsTracker::setAppVersion(std::string version) {
  recordServiceCall(kAnalyticsService, "setAppVersion", {{"trackingId", trackingId_}, {"version", version}});
  std::lock_guard lock(mutex_);
  appVersion_ = std::move(version);
}

std::string AnalyticsTracker::appVersion() const {
  std::lock_guard lock(mutex_);
  return appVersion_;
}

bool AnalyticsTracker::sendView(std::string_view screenName) {
  return queue("sendView", {{"screen", screenName}});
}

bool AnalyticsTracker::sendEvent(std::string_view category, std::string_view action, std::string_view label,
                                 std::optional<std::int64_t> value) {
  Dictionary arguments{{"category", category}, {"action", action}, {"label", label}};
  if (value) arguments["value"] = *value;
  return queue("sendEvent", std::move(arguments));
}

bool AnalyticsTracker::sendException(std::string_view description, bool fatal) {
  return queue("sendException", {{"description", description}, {"fatal", fatal}});
}

bool AnalyticsTracker::queue(std::string_view hit, Dictionary arguments) {
  arguments["trackingId"] = trackingId_;
  {
    std::lock_guard lock(mutex_);
    if (closed_) {
      arguments["refused"] = "closed";
    } else {
      arguments["appVersion"] = appVersion_;
    }
  }
  const bool accepted = !arguments.contains("refused");
  recordServiceCall(kAnalyticsService, hit, std::move(arguments));
  if (accepted) Analytics::shared().addPendingHit();
  return accepted;
}

void AnalyticsTracker::close() {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
  }
  recordServiceCall(kAnalyticsService, "close", {{"trackingId", trackingId_}});
}

bool AnalyticsTracker::isClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

struct Analytics::Impl {
  mutable std::mutex mutex;
  std::shared_ptr<AnalyticsTracker> defaultTracker;
  double dispatchInterval = 0;
  bool trackUncaughtExceptions = false;
  std::size_t pendingHits = 0;
  MemberTimer dispatchTimer;  // touched on the main thread only
};

Analytics& Analytics::shared() {
  static Analytics* instance = [] {
    auto* created = new Analytics;
    registerReset("services.analytics", [created] {
      MemberTimer timer;  // stops as it goes, out of the lock
      {
        std::lock_guard lock(created->impl_->mutex);
        Impl& impl = *created->impl_;
        timer = std::move(impl.dispatchTimer);
        impl.defaultTracker.reset();
        impl.dispatchInterval = 0;
        impl.trackUncaughtExceptions = false;
        impl.pendingHits = 0;
      }
    });
    return created;
  }();
  return *instance;
}

Analytics::Analytics() : impl_(std::make_unique<Impl>()) {}
Analytics::~Analytics() = default;

std::shared_ptr<AnalyticsTracker> Analytics::trackerWithTrackingId(std::string trackingId) {
  recordServiceCall(kAnalyticsService, "trackerWithTrackingId", {{"trackingId", trackingId}});
  if (trackingId.empty()) return nullptr;
  auto tracker = std::make_shared<AnalyticsTracker>(std::move(trackingId));
  std::lock_guard lock(impl_->mutex);
  if (!impl_->defaultTracker) impl_->defaultTracker = tracker;
  return tracker;
}

std::shared_ptr<AnalyticsTracker> Analytics::defaultTracker() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->defaultTracker;
}

void Analytics::setDispatchInterval(double seconds) {
  recordServiceCall(kAnalyticsService, "setDispatchInterval", {{"seconds", seconds}});
  {
    std::lock_guard lock(impl_->mutex);
    impl_->dispatchInterval = seconds;
  }
  if (RunLoop::isMainThread()) {
    armDispatchTimer(seconds);
  } else {
    RunLoop::main().post([this, seconds] { armDispatchTimer(seconds); });
  }
}

// Replaces the running timer. The timer runs only while hits wait: an interval that finds none
// stops it (nothing is recorded, and an idle application is not woken every interval), and the
// next hit starts it again from its own time.
void Analytics::armDispatchTimer(double seconds) {
  impl_->dispatchTimer.stop();
  if (seconds <= 0) return;
  impl_->dispatchTimer.start(seconds, true, [this](Timer&) {
    if (pendingHitCount() > 0) {
      dispatch();
    } else {
      impl_->dispatchTimer.stop();
    }
  });
}

// Main thread: starts the interval for the hits that came while the timer stood.
void Analytics::resumeDispatchTimer() {
  if (impl_->dispatchTimer.isRunning()) return;
  armDispatchTimer(dispatchInterval());
}

double Analytics::dispatchInterval() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->dispatchInterval;
}

void Analytics::setTrackUncaughtExceptions(bool track) {
  recordServiceCall(kAnalyticsService, "setTrackUncaughtExceptions", {{"track", track}});
  std::lock_guard lock(impl_->mutex);
  impl_->trackUncaughtExceptions = track;
}

bool Analytics::tracksUncaughtExceptions() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->trackUncaughtExceptions;
}

std::size_t Analytics::dispatch() {
  std::size_t sent = 0;
  {
    std::lock_guard lock(impl_->mutex);
    std::swap(sent, impl_->pendingHits);
  }
  recordServiceCall(kAnalyticsService, "dispatch", {{"hits", sent}});
  return sent;
}

std::size_t Analytics::pendingHitCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->pendingHits;
}

void Analytics::addPendingHit() {
  bool first = false;
  {
    std::lock_guard lock(impl_->mutex);
    first = impl_->pendingHits++ == 0;
  }
  if (!first) return;
  if (RunLoop::isMainThread()) {
    resumeDispatchTimer();
  } else {
    RunLoop::main().post([this] { resumeDispatchTimer(); });
  }
}

}  // namespace platform
