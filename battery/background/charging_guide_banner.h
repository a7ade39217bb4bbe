#pragma once
// The charging guide's banner: a strip that slides down offering the guide ("cg_banner_title") when
// the device's settings keep the charge-complete bell from the person and the showing limits allow
// it, and slides away after 15 s, on a tap or when told. A banner shows at most once in its life.
// Nothing in the application places one yet; whoever does makes it its delegate owner and sends
// willShow.
//
// Main thread only. The delegate is held weakly.

#include <memory>

#include "platform/foundation/member_timer.h"
#include "platform/ui/view.h"

namespace platform {
class Button;
}

class ChargingGuideBanner;

class ChargingGuideBannerDelegate {
 public:
  virtual ~ChargingGuideBannerDelegate() = default;
  virtual void chargingGuideBannerClicked(ChargingGuideBanner& banner) = 0;
};

class ChargingGuideBanner final : public platform::View {
 public:
  static constexpr double kSlideSeconds = 0.25;
  static constexpr double kShownSeconds = 15.0;

  explicit ChargingGuideBanner(const platform::Rect& frame);
  ~ChargingGuideBanner() override;

  void setDelegate(std::weak_ptr<ChargingGuideBannerDelegate> delegate) { delegate_ = std::move(delegate); }
  // Only the first call does anything: shows the banner when the guide's limiter allows it.
  void willShow();
  void showAnimation();
  void hideAnimation();
  // Hides at once and cancels the pending slide-out.
  void willHidden();
  void actionButtonClicked();
  // Moves the button (not the banner) to that vertical position.
  void setFrameOriginY(double y);

  platform::Button& action() const { return *action_; }
  bool isShow() const { return isShow_; }

 private:
  std::shared_ptr<platform::Button> action_;
  std::weak_ptr<ChargingGuideBannerDelegate> delegate_;
  bool isShow_ = false;
  platform::WeakSelf weakSelf_{this};  // owner of the delayed slide-out
};
