#pragma once
// The breathing light: a soft glow at the bottom edge of the night screen that swells and fades
// while the battery is in a charging stage (states 2 to 4) and the night screen is on show, sending
// out two rings of light a breath that spread and vanish. A breath is four phases, 0.4 + 1.0 +
// 1.1 + 0.5 s, and a 0.4 s rest. Stopping lets the breath in progress wind down to its dark phase;
// in states 0 and 5 the light then fades out, otherwise it stays dim.
//
// Main thread only. The delegate (the night-screen view) is held weakly.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/ui/view.h"
#include "platform/ui/view_animation.h"

namespace platform {
class ImageView;
}

class ScreenSaverBreathViewDelegate {
 public:
  virtual ~ScreenSaverBreathViewDelegate() = default;
  virtual void aroundLightDisappear() {}
};

class ScreenSaverBreathView : public platform::View, public platform::ViewAnimationDelegate {
 public:
  explicit ScreenSaverBreathView(const platform::Rect& frame);
  ~ScreenSaverBreathView() override;
  // Adds the main light; called once after creation.
  void build();

  void setDelegate(std::weak_ptr<ScreenSaverBreathViewDelegate> delegate) { delegate_ = std::move(delegate); }
  void startChargingAnimation();
  void stopChargingAnimation();
  void setEnabled(bool enabled) { bIsEnable_ = enabled; }
  void clearLights();
  // Back to rest while no cycle runs: the main light at its rest frame, unseen, and every ring
  // unseen (the rings stay). Nothing asks for it yet.
  void screenSaverShow();
  void checkColor();
  platform::Rect getRectWithWidth(int width, int height) const;

  void animationDidStop(const std::string& name, bool finished, const platform::Value& context) override;

  bool isEnabled() const { return bIsEnable_; }
  bool isBreathing() const { return bIsAnimation_; }
  const platform::ImageView& mainLight() const { return *lightImageView1_; }
  std::size_t ringCount() const { return mArrAroundLightList_.size(); }
  const platform::ImageView& ring(std::size_t index) const { return *mArrAroundLightList_.at(index); }

 private:
  void mainLightGoMiddleLight();
  void mainLightGoLight();
  void mainLightGoMiddleDark();
  void mainLightGoDark();
  void createAroundLightWithInitWithDelayTime(double delay);
  void aroundLightGoMiddle(const std::shared_ptr<platform::ImageView>& ring);
  void aroundLightGoLight(const std::shared_ptr<platform::ImageView>& ring);
  void animateMainLight(const char* name, double duration, platform::AnimationCurve curve, int width, int height,
                        double alpha);
  std::shared_ptr<platform::ViewAnimationDelegate> self();
  std::shared_ptr<platform::Image> ringImage();

  std::shared_ptr<platform::ImageView> lightImageView1_;
  // The ring picture in the look's colour: a ring is made at every breath, all night long, and
  // tinting the picture costs far more than showing it.
  std::shared_ptr<platform::Image> ringImage_;
  platform::Color ringColor_;
  std::vector<std::shared_ptr<platform::ImageView>> mArrAroundLightList_;
  bool bIsEnable_ = false;
  bool bIsAnimation_ = false;
  std::weak_ptr<ScreenSaverBreathViewDelegate> delegate_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
