#pragma once
// Page-view and event analytics: trackers made for a tracking id send page views, events and
// errors as hits; hits wait until a dispatch, which runs every dispatch interval on the main loop
// or when asked. Nothing leaves the machine: every hit and every dispatch is recorded (service
// "analytics") and logged.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

class AnalyticsTracker {
 public:
  const std::string& trackingId() const { return trackingId_; }
  void setAppVersion(std::string version);
  std::string appVersion() const;

  // Each answers whether the hit was queued: false once the tracker is closed.
  bool sendView(std::string_view screenName);
  // A missing value is sent without one, as the phone's SDK allows.
  bool sendEvent(std::string_view category, std::string_view action, std::string_view label,
                 std::optional<std::int64_t> value);
  bool sendException(std::string_view description, bool fatal);

  // Ends the tracker; later sends are refused. Closing twice does nothing more.
  void close();
  bool isClosed() const;

  explicit AnalyticsTracker(std::string trackingId);
  AnalyticsTracker(const AnalyticsTracker&) = delete;
  AnalyticsTracker& operator=(const AnalyticsTracker&) = delete;

 private:
  bool queue(std::string_view hit, Dictionary arguments);

  const std::string trackingId_;
  mutable std::mutex mutex_;
  std::string appVersion_;
  bool closed_ = false;
};

class Analytics {
 public:
  static Analytics& shared();

  // A new tracker for the id; nullptr for an empty id. The first tracker made is the default one.
  std::shared_ptr<AnalyticsTracker> trackerWithTrackingId(std::string trackingId);
  std::shared_ptr<AnalyticsTracker> defaultTracker() const;

  // Seconds between automatic dispatches on the main loop; 0 or less dispatches only when asked
  // (the starting state). Any thread; the timer itself lives on the main loop.
  void setDispatchInterval(double seconds);
  double dispatchInterval() const;
  void setTrackUncaughtExceptions(bool track);
  bool tracksUncaughtExceptions() const;

  // Sends the waiting hits now; answers how many went.
  std::size_t dispatch();
  std::size_t pendingHitCount() const;

  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

 private:
  friend class AnalyticsTracker;
  struct Impl;
  Analytics();
  ~Analytics();
  void addPendingHit();
  void armDispatchTimer(double seconds);
  void resumeDispatchTimer();

  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
