#pragma once
// One stage ring of the charging tab's stage view (52 × 52): a halo, the ring that fills with the
// stage's progress, the stage's mask (lit, or unlit while stages 2 and 3 have not begun) and a
// shadow. While its stage runs the ring pulses: every 2 s it sweeps from empty to the progress.
//
// The pulse timer runs only while the ring pulses, is in a window and the charging tab's animation
// flag is YES; the sweep itself uses the progress ring's animation, whose frames stop with it.
//
// ChargePipeView is the pipe between two rings: a dark channel with a green fill that lights when
// the ring after it is full, under a shadow.
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "battery/charging/sub_progress_halo.h"
#include "platform/ui/control.h"

namespace platform {
class ImageView;
}

class OrbixCircularProgressView;

class ChargeProgressControl final : public platform::Control {
 public:
  static constexpr double kPulseInterval = 2.0;

  ChargeProgressControl(const platform::Rect& frame, const std::string& imageName);
  ~ChargeProgressControl() override;

  // Stores the stage progress and switches the mask of stages 2 and 3 between lit (above 0) and
  // unlit; the ring is not redrawn here.
  void setProgress(float progress);
  void beginAnimation();
  void stopAnimation();
  // One pulse: the ring sweeps from empty to the stored progress, while the animation flag is YES.
  void selectorRefreshProgress();
  float progress() const;
  void setProgress(float progress, bool animated);

  float fCurrentProgress() const { return fCurrentProgress_; }
  int nSelfStep() const { return nSelfStep_; }
  bool isPulsing() const { return pulsing_; }
  // Whether the pulse timer runs now.
  bool isPulseTimerRunning() const { return timerAni_.isRunning(); }
  const std::string& maskImageName() const { return maskImageName_; }
  OrbixCircularProgressView& progressView() const { return *progressView_; }
  // The turning halo behind the ring, hidden until begun.
  void beginSubProgressAnimation() { subProgressView_->beginSubProgressAnimation(); }
  void stopSubProgressAnimation() { subProgressView_->stopSubProgressAnimation(); }
  SubProgressHalo& subProgressView() const { return *subProgressView_; }

  void didMoveToWindow() override;

 private:
  void setMaskImage(const std::string& name);
  void updatePulseTimer();

  float fCurrentProgress_ = 0;
  int nSelfStep_ = 1;
  bool pulsing_ = false;
  std::string maskImageName_;
  std::shared_ptr<platform::ImageView> ivBkViewMiddle_;
  std::shared_ptr<SubProgressHalo> subProgressView_;
  std::shared_ptr<OrbixCircularProgressView> progressView_;
  platform::MemberTimer timerAni_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};

class ChargePipeView final : public platform::View {
 public:
  explicit ChargePipeView(const platform::Rect& frame);
  // Hides or shows the green fill; the channel and the shadow stay.
  void setPipeHidden(bool hidden);
  bool isPipeHidden() const;

 private:
  void configPipe();
  void configShadow();

  std::shared_ptr<platform::View> vPipe_;
  std::shared_ptr<platform::ImageView> ivShadow_;
};
