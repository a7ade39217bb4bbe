#pragma once
// A decoration for the night screen: a heart-beat trace with a travelling point. While the battery
// charges (the night screen has a percentage to show and the state is not "not charging") a beat
// runs every 3 s: the trace slides across the screen and the point climbs the peaks of a heart beat,
// growing and shrinking, under a top light that pulses. Otherwise the glow along the trace and the
// top light breathe slowly. Images come from the colour theme (ScreenSafeColor), so they follow it.
//
// Nothing places it on the night screen by default; it is an optional part. Main thread only.

#include <memory>

#include "platform/foundation/member_timer.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
}

class HeartLivePointView : public platform::View {
 public:
  explicit HeartLivePointView(const platform::Rect& frame);
  void refreshImageAndColor();
  platform::ImageView& imageView() const { return *imageView_; }
  bool isAnimation() const { return isAnimation_; }
  void setIsAnimation(bool animating) { isAnimation_ = animating; }

 private:
  std::shared_ptr<platform::ImageView> imageView_;
  bool isAnimation_ = false;
};

class HeartLiveView : public platform::View {
 public:
  explicit HeartLiveView(const platform::Rect& frame);
  ~HeartLiveView() override;

  void refreshImageAndColor();
  std::shared_ptr<const platform::Image> getBackgroundImage() const;
  // YES: a beat (or a breath) now and every 3 s after; NO: stops the timer.
  void startAnimation(bool start);
  // One beat while charging, else one breath.
  void animation();
  void makeBreath();
  void makeLive();

  bool isTimerRunning() const { return heartLive_.isRunning(); }
  HeartLivePointView& point() const { return *point_; }
  platform::ImageView& traceView() const { return *imageView_; }
  platform::ImageView& glowView() const { return *lightView_; }
  platform::ImageView& topLightView() const { return *imageViewTopLightBreath_; }

 private:
  std::shared_ptr<HeartLivePointView> point_;
  std::shared_ptr<platform::ImageView> lightView_, imageView_, bgView_, imageViewTopLightBreath_;
  platform::Rect imageRect_;
  platform::Point pointOp_;
  platform::MemberTimer heartLive_;
};
