#pragma once
// The one gate through which the application reports page views and events to the analytics
// service. It starts one tracker for the application's tracking id, reports the version with the
// distribution channel appended, and lets the remote option "tracker.googleanalytics.enable" switch
// every report off (and on again, provided the tracker was started while enabled).
//
// Reports may come from any thread: the lock makes each use of the tracker exclusive.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {
class AnalyticsTracker;
}

namespace platform {
template <class T>
class Singleton;
}  // namespace platform

class kGATracker {
 public:
  // The application's property id with the analytics service.
  static constexpr const char* kApplicationTrackingId = "UA-40213318-01";
  static constexpr const char* kEnableOption = "tracker.googleanalytics.enable";
  static constexpr double kDispatchIntervalSeconds = 10;

  static kGATracker& sharedTracker();
  ~kGATracker();

  // Takes the remote option's value when the option is present; otherwise leaves the flag.
  void queryRemoteOption();
  void startTrackerWithAccountID(const std::string& trackingId);
  void stopTracker();
  // Each answers whether the report was sent: NO when disabled or not running.
  bool trackPageview(std::string_view pageName);
  bool trackEvent(std::string_view category, std::string_view action, std::string_view label, std::int64_t value);

  bool isEnabled() const { return isEnabled_; }
  void setIsEnabled(bool enabled) { isEnabled_ = enabled; }
  bool isRunning() const { return isRunning_; }
  void setIsRunning(bool running) { isRunning_ = running; }
  std::shared_ptr<platform::AnalyticsTracker> tracker() const;
  void setTracker(std::shared_ptr<platform::AnalyticsTracker> tracker);

 private:
  friend class platform::Singleton<kGATracker>;
  kGATracker() = default;

  bool mayReport();

  mutable std::mutex lock_;
  std::atomic<bool> isEnabled_{true};
  std::atomic<bool> isRunning_{false};
  std::shared_ptr<platform::AnalyticsTracker> tracker_;
};
