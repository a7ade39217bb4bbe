#pragma once
// A decoration for the night screen: a dot of light that appears at a random edge of the 320 × 480
// stage and drifts about it, pausing between journeys, while it swells and shrinks now and then.
// One tick a second counts towards the next journey and the next swell. Random numbers come from
// the process's random() (the night-screen view seeds it when it is made). Its image follows the
// colour theme.
//
// Nothing places dots on the night screen by default; they are optional parts. Main thread only.

#include <memory>

#include "platform/foundation/member_timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
}

class LightPointView;

// Starts the dot's next swell when one finishes. Holds its dot weakly.
class VtlCAAnimationDelegate : public platform::AnimationDelegate {
 public:
  explicit VtlCAAnimationDelegate(std::weak_ptr<LightPointView> dot) : v_(std::move(dot)) {}
  void animationDidStart(const platform::Animation&) override {}
  void animationDidStop(const platform::Animation&, bool finished) override;
  std::shared_ptr<LightPointView> v() const { return v_.lock(); }

 private:
  std::weak_ptr<LightPointView> v_;
};

class LightPointView : public platform::View {
 public:
  static constexpr double kStageWidth = 320;
  static constexpr double kStageHeight = 480;

  LightPointView();
  ~LightPointView() override;

  // YES: a tick now and every 1 s after; NO: stops the ticks.
  void startAnimation(bool start);
  void startAnimationAutoRepeat();
  // Glides to the middle of the stage in 5 s, then starts a journey 3 s later.
  void initMove();
  void autoMove();
  void autoResize();
  void refreshImageAndColor();

  bool isAnimation() const { return isAnimation_; }
  void setIsAnimation(bool animating) { isAnimation_ = animating; }
  bool isTicking() const { return selfTimer_.isRunning(); }
  platform::ImageView& imageView() const { return *imageView_; }
  int autoMoveRedoTime() const { return autoMoveRedoTime_; }
  int autoResizeDurTime() const { return autoResizeDurTime_; }

 private:
  std::shared_ptr<platform::ImageView> imageView_;
  bool isAnimation_ = true;
  platform::MemberTimer selfTimer_;
  platform::MemberTimer initMoveTimer_;
  std::shared_ptr<VtlCAAnimationDelegate> resizeDelegate_;
  int autoMoveDurTime_ = 0;
  int autoMoveRedoTime_ = 0;
  int autoMoveCount_ = 0;
  int autoResizeDurTime_ = 0;
  int autoResizeCount_ = 0;
};
