#pragma once
// UIBatteryIndicatorView: the application's waiting indicator, a small battery picture whose inner
// part spins a quarter turn every 0.3 s without end.
//
// Spinning is asked for with setBAnimation(true); a 0.3 s check then starts the rotation when none
// runs, so a rotation that something removed starts again within 0.3 s while it is wanted.
// setBAnimation(false) does not stop a running rotation: the holder stops it (stopAnimating) or
// hides the indicator. The check runs only while spinning is wanted, so an idle indicator keeps
// the run loop idle; the indicator owns its check timer and stops it (and a running rotation)
// when it goes.
//
// Pictures by plain name from the resources when made with notChange, else through the skin.
// Main thread only.

#include <memory>

#include "platform/foundation/member_timer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

class UIBatteryIndicatorView : public platform::View {
 public:
  static constexpr int kSpinningViewTag = 10001;
  static constexpr double kCheckInterval = 0.3;
  static constexpr const char* kRotationKey = "batteryrotation";

  explicit UIBatteryIndicatorView(const platform::Rect& frame, bool notChange = false);
  ~UIBatteryIndicatorView() override;

  bool bAnimation() const { return bAnimation_; }
  void setBAnimation(bool wanted);
  void checkAnimatingStatus();
  // Starts the rotation when it is wanted (replacing one that runs).
  void startAnimating();
  void stopAnimating();
  // A rotation is running (between its start and stop callbacks).
  bool isAnimating() const { return animating_; }

  platform::ImageView& spinningView() const { return *spinningView_; }

 private:
  bool notChange_;
  bool animating_ = false;
  bool bAnimation_ = false;
  std::shared_ptr<platform::ImageView> spinningView_;
  platform::MemberTimer checkAnimatingTimer_;
};
