#pragma once
// A round sweep for the memory boost page: a band of colours drifting to and fro behind a round
// window, a shadow ring over it and a quarter-circle of light turning a sixteenth of a turn every
// 0.2 s while started. The drift's offset and direction are shared by every sweep, so two of them
// move as one. The drift ticks every 0.05 s for the sweep's whole life and moves only while the
// sweep is shown, started or not.
//
// No page creates one. Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/member_timer.h"
#include "platform/ui/view.h"

namespace platform {
class Image;
class Layer;
class ShapeLayer;
}  // namespace platform

class scanAnimation : public platform::View {
 public:
  static constexpr double kDriftSeconds = 0.05;
  static constexpr double kDriftStep = 3;
  static constexpr double kTurnSeconds = 0.2;

  // A 40 × 40 sweep without pictures or layers.
  scanAnimation();
  // With its pictures and layers.
  explicit scanAnimation(const platform::Rect& frame);
  ~scanAnimation() override;

  void startAnimation();
  void stopAnimation();
  bool isTurning() const { return isAnimating_; }
  // The drift's timer runs (a sweep with its pictures, from its making).
  bool isDrifting() const { return refreshTimer_.isRunning(); }

  // One step of the shared drift, then the picture behind the window moves to it.
  void RefreshScanBgImage();
  void RefreshBg(double offset);
  static double sharedOffset();

  // The plain view's drawing of the rectangle (which draws nothing of its own); nothing calls it.
  void drawRect2(platform::GraphicsContext& context, const platform::Rect& rect);

  // Copied and kept; nothing reads it.
  std::string strImage;

  platform::Layer& backgroundLayer() const { return *bgLayer_; }
  platform::ShapeLayer& sweepLayer() const { return *sweepLayer_; }
  platform::ShapeLayer& maskLayer() const { return *maskLayer_; }

 private:
  void LayOutAnimation();
  void PlayAnimation();

  bool isAnimating_ = false;
  std::shared_ptr<platform::Layer> bgLayer_, shadowLayer_;
  std::shared_ptr<platform::ShapeLayer> maskLayer_, sweepLayer_;
  platform::MemberTimer refreshTimer_;
  platform::Size bgImageSize_;
  std::shared_ptr<platform::Image> bgImage_, shadowImage_;
};
