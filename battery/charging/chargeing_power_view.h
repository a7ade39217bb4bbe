#pragma once
// A battery picture (100 × 126, centred in the view) whose fill rises in tenths of the level, with a
// lit or a grey lightning sign; while its charging animation is on it fills from empty to full in
// 3 s, holds full for 0.3 s and starts again. Part of the charging screens' kit; no screen places
// one yet.
//
// Main thread only.

#include <memory>

#include "platform/foundation/member_timer.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
}

class ChargeingPowerView final : public platform::View {
 public:
  static constexpr double kFillStepSeconds = 0.3;

  explicit ChargeingPowerView(const platform::Rect& frame);
  ~ChargeingPowerView() override;

  void resizeWithFrame(const platform::Rect& frame);
  // 0: the lit sign; anything else: the grey one.
  void setChargeingPowerViewStatus(int status);
  void setBatteryLevel(float level) { setBatteryLevel(level, false); }
  // Stored; drawn unless the charging animation runs.
  void setBatteryLevel(float level, bool animation);
  void drawBatteryLevel(float level, bool animation);
  void setChargeingAnimation(bool on);
  void startChargeingAnimation();

  // The height of the cover over the empty part for a level: it falls in uneven tenth steps.
  static double coverHeightForLevel(float level);

  bool chargeingAnimation() const { return chargeingAnimation_; }
  float batteryLevel() const { return batteryLevel_; }
  platform::View& powerCover() const { return *viewPowerBk_; }
  platform::ImageView& lightning() const { return *imageViewLightning_; }
  platform::ImageView& lightningGray() const { return *imageViewLightningGray_; }

 private:
  bool chargeingAnimation_ = false;
  float batteryLevel_ = 0;
  std::shared_ptr<platform::View> viewPowerBk_;
  std::shared_ptr<platform::ImageView> imageViewLightning_;
  std::shared_ptr<platform::ImageView> imageViewLightningGray_;
  std::shared_ptr<platform::ImageView> imageViewPower_;
  platform::WeakSelf weakSelf_{this};  // owner of the filling steps
};
