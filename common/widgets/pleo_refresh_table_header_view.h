#pragma once
// The pull-to-refresh header that sits just above a list's content (its bottom edge at the
// content's top). Its screen forwards the scroll view's did-scroll and did-end-dragging events,
// answers the delegate's questions and reports when its data has arrived.
//
// States: normal ("Pull_down_refresh") -> pulling ("Release_to_refresh") once dragged beyond the
// trigger offset of −65 points, and back when dragged above it again -> loading ("loading") when
// released at −65 or beyond (the delegate hears didTriggerRefresh, and the content stays pulled
// down by a top inset of 60 points) -> normal when the screen reports the end of loading (the
// inset goes back to 0 over 0.3 s). While loading, the top inset follows the content offset
// between 0 and 60. A drag while the screen loads a refresh of its own puts the header into
// loading too, unless the delegate's autoHideWhenLoading answers NO.
//
// Below the status, the time of the last update: "<lastloadtime> <date>" in the short date and
// time styles (in "en_US" unless the interface is Chinese), stored as shown under the user
// default "PleoRefreshTableView_LastRefresh".
//
// The battery indicator spins beside the status while loading; the arrow and the platform spinner
// are kept but never shown.
//
// Main thread only; the delegate is held weakly.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/value.h"
#include "platform/ui/view.h"

namespace platform {
class ActivityIndicatorView;
class Calendar;
class Layer;
class Label;
class Locale;
class ScrollView;
}  // namespace platform

class PleoRefreshTableHeaderView;
class UIBatteryIndicatorView;

class PleoRefreshTableHeaderDelegate {
 public:
  virtual ~PleoRefreshTableHeaderDelegate() = default;
  virtual void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView& header) = 0;
  virtual bool pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView& header) = 0;
  // Optional: nothing means the delegate does not answer it.
  virtual std::optional<platform::Date> pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) {
    return std::nullopt;
  }
  virtual std::optional<bool> pleoRefreshTableHeaderDataSourceAutoHideWhenLoading(PleoRefreshTableHeaderView&) {
    return std::nullopt;
  }
};

class PleoRefreshTableHeaderView : public platform::View {
 public:
  enum State : int { kPulling = 0, kNormal = 1, kLoading = 2 };

  static constexpr double kTriggerOffset = -65;
  static constexpr double kLoadingInset = 60;
  static constexpr double kInsetInDuration = 0.2;
  static constexpr double kInsetOutDuration = 0.3;
  static constexpr double kArrowFlipDuration = 0.185;
  static constexpr const char* kLastRefreshKey = "PleoRefreshTableView_LastRefresh";

  // The arrow picture is the application's own "market.png"; the text colours come from the skin.
  explicit PleoRefreshTableHeaderView(const platform::Rect& frame);
  // The colour argument is not used: the skin gives the colours.
  PleoRefreshTableHeaderView(const platform::Rect& frame, const std::string& arrowImageName);
  ~PleoRefreshTableHeaderView() override;

  std::shared_ptr<PleoRefreshTableHeaderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PleoRefreshTableHeaderDelegate> delegate) { delegate_ = std::move(delegate); }

  int state() const { return state_; }
  // Any other number only is stored.
  void setState(int state);
  void refreshLastUpdatedDate();

  void pleoRefreshScrollViewDidScroll(platform::ScrollView& scrollView);
  void pleoRefreshScrollViewDidEndDragging(platform::ScrollView& scrollView);
  void pleoRefreshScrollViewDataSourceDidFinishedLoading(platform::ScrollView& scrollView);

  static platform::Locale getEnglishLocale();
  // The current calendar in "en_US" (the formatter's locale carries its Gregorian calendar).
  static platform::Calendar getEnglishCalendar();

  const std::shared_ptr<platform::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
  const std::shared_ptr<platform::Label>& statusLabel() const { return statusLabel_; }
  // The labels the header writes its date and state into from then on; the shown ones stay. Null
  // is refused.
  void setLastUpdatedLabel(std::shared_ptr<platform::Label> label) {
    if (label) lastUpdatedLabel_ = std::move(label);
  }
  void setStatusLabel(std::shared_ptr<platform::Label> label) {
    if (label) statusLabel_ = std::move(label);
  }
  const std::shared_ptr<platform::Layer>& arrowLayer() const { return arrowImage_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& activityView() const { return activityView_; }
  // The waiting indicator beside the status, and whether its inner part turns.
  const std::shared_ptr<UIBatteryIndicatorView>& batteryIndicatorView() const { return batteryIndicatorView_; }
  bool isBatteryIndicatorAnimating() const;

 private:
  void build(const std::string& arrowImageName);
  void turnArrow(double angle, double duration);

  std::weak_ptr<PleoRefreshTableHeaderDelegate> delegate_;
  int state_ = kNormal;
  std::shared_ptr<platform::Label> lastUpdatedLabel_;
  std::shared_ptr<platform::Label> statusLabel_;
  std::shared_ptr<platform::Layer> arrowImage_;
  std::shared_ptr<platform::ActivityIndicatorView> activityView_;
  std::shared_ptr<UIBatteryIndicatorView> batteryIndicatorView_;
};
