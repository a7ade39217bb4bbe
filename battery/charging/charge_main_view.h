#pragma once
// The upper panel of the charging tab: the water window with the percentage in its middle, and
// below it the time left to a full charge in hours and minutes, or a short text when there is no
// time to show (charged, plugged at full level, nearly done). The charging tab calls setPercent and
// updateTime on every refresh and setPlugState on every change of the device's battery state; the
// views read the battery model themselves.
//
// Main thread only.

#include <memory>

#include "platform/ui/view.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class ChargingWaterFlowView;

class ChargeMainView final : public platform::View {
 public:
  explicit ChargeMainView(const platform::Rect& frame);

  // Level 0..1: the percentage (rounded) and the water.
  void setPercent(float level);
  // The time and state texts by the charging state.
  void updateTime();
  // Shows the complete text instead of the time (YES) or the time (NO).
  void showCompleteLabel(bool show);
  // Wave height, frame rate and title by the device's battery state and level.
  void setPlugState();
  // NO for the old models whose water runs slower.
  static bool canDeviceMoving();

  ChargingWaterFlowView& waterView() const { return *vWater_; }
  platform::Label& percentLabel() const { return *lblPercent_; }
  platform::Label& planCompleteLabel() const { return *lblPlanComplete_; }
  platform::Label& chargeCompleteLabel() const { return *lblChargeComplete_; }
  platform::Label& hourCountLabel() const { return *lblHourCount_; }
  platform::Label& minuteCountLabel() const { return *lblMinuteCount_; }

 private:
  void configWaterView();
  void configRoundCover();
  void configLabels();
  // A label over the water draws its text dark where the water lies behind it.
  std::shared_ptr<platform::Label> makeLabel(const platform::Rect& frame, bool rounded, double pointSize,
                                             bool overWater = false);

  std::shared_ptr<ChargingWaterFlowView> vWater_;
  std::shared_ptr<platform::Label> lblPercent_;
  std::shared_ptr<platform::Label> lblCurrentQuantity_;
  std::shared_ptr<platform::Label> lblPlanComplete_;
  std::shared_ptr<platform::Label> lblChargeComplete_;
  std::shared_ptr<platform::Label> lblHourCount_;
  std::shared_ptr<platform::Label> lblMinuteCount_;
  std::shared_ptr<platform::Label> lblHour_;
  std::shared_ptr<platform::Label> lblMinute_;
  std::shared_ptr<platform::ImageView> ivWaterCover_;
};
