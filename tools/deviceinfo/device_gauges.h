#pragma once
// The device information screen's gauges. DeviceProgressControl is a ring: a picture shown through
// the progress sector of a ring view over a background image, with a mask on top; it animates from
// zero on the first show and from its current value later. DeviceHDiskBarView is a coloured strip
// over a background whose colour tells how full the storage is; its first show overshoots,
// undershoots and settles. Both take a share from 0 to 1. Main thread only.

#include <memory>
#include <string_view>
#include <utility>

#include "platform/foundation/member_timer.h"
#include "platform/graphics/color.h"
#include "platform/ui/control.h"
#include "platform/ui/view.h"

class OrbixCircularProgressView;
namespace platform {
class Label;
}

class DeviceProgressControl : public platform::Control {
 public:
  DeviceProgressControl(const platform::Rect& frame, std::string_view imageName);

  // Stores the target; nothing is drawn yet.
  void setProgress(float progress) { fCurrentProgress_ = progress; }
  float progress() const;
  float targetProgress() const { return fCurrentProgress_; }
  // From zero to the target (at least 0.1, at most 1, over 2 s × the value); a target at or past
  // the ends is set without animation.
  void beginAnimationOnce();
  // From the current value to the target (held to 0..1, over 2 s × the target).
  void beginAnimationNotFromZeroOnce();
  // Replays the animation from zero every 2 s until stopped; a target at or past the ends is set
  // once, as beginAnimationOnce does. Nothing while a replay runs already.
  void beginAnimation();
  // Ends the replay; a target at or past the ends is set without animation.
  void stopAnimation();
  void stopAnimationOnce() { stopAnimation(); }
  bool isReplaying() const { return timerAni_.isRunning(); }
  // Animated: the ring's duration becomes twice the distance from its value, which the ring's own
  // animation scales by the distance again.
  void setProgress(float progress, bool animated);
  // The spin behind the ring: its view shown and a turn every 5 s while on; nothing draws the turn
  // (the view is never placed), so it only keeps its flag and its beat.
  void beginSubProgressAnimation();
  void stopSubProgressAnimation();
  bool isSubProgressAnimation() const { return isSubProgressAnimation_; }
  platform::View& subProgressView() const { return *subProgressView_; }
  int subProgressTurns() const { return subProgressTurns_; }
  OrbixCircularProgressView& progressView() const { return *progressView_; }
  // A title the ring could carry: none unless given, and never placed, so the ring shows no title.
  const std::shared_ptr<platform::Label>& progressTitleLabel() const { return progressTitleLabel_; }
  void setProgressTitleLabel(std::shared_ptr<platform::Label> label) { progressTitleLabel_ = std::move(label); }

 private:
  void setEndWithoutAnimation();
  void doSubProgressAnimation();

  float fCurrentProgress_ = 0;
  platform::MemberTimer timerAni_;
  bool isSubProgressAnimation_ = false;
  int subProgressTurns_ = 0;
  std::shared_ptr<OrbixCircularProgressView> progressView_;
  std::shared_ptr<platform::Label> progressTitleLabel_;
  std::shared_ptr<platform::View> subProgressView_;
  platform::MemberTimer subProgressTimer_;
};

class DeviceHDiskBarView : public platform::View {
 public:
  explicit DeviceHDiskBarView(const platform::Rect& frame);

  // Animated: grow past the share by 0.05 (to the full width above 0.95), fall back 0.05 below it
  // (to nothing below 0.05), then settle on it, over the three intervals.
  void showAnimated(bool animated, double share, double growingInterval, double bouncingInterval,
                    double bouncingBackInterval);
  // Animated: straight to the share over the growing interval; the bounce intervals are not used.
  void showAnimated1(bool animated, double share, double growingInterval, double bouncingInterval,
                     double bouncingBackInterval);
  void configStaticBarView(double share);
  // Green below 0.2, orange below 0.6, red from 0.6.
  static platform::Color getBarViewColor(double share);
  // A white label on a clear background in the system font of that size.
  static std::shared_ptr<platform::Label> getFontLabel(const platform::Rect& frame, double fontSize);
  platform::View& barView() const { return *barView_; }

 private:
  void setBarWidth(double width);

  std::shared_ptr<platform::View> barView_;
};
