#pragma once
// The bell in the corner of the night screen: shown while the phone is plugged in (any state but
// not charging and undetermined) and the lock time lets the screen lock, pulsing every 0.75 s from
// then until it is hidden or released; its button opens the lock-time picker. Main thread only.

#include <memory>

#include "platform/foundation/member_timer.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
}

class ChargingGuideView : public platform::View {
 public:
  explicit ChargingGuideView(const platform::Rect& frame);
  ~ChargingGuideView() override;

  void refreshSettings();
  void checkColor() { refreshSettings(); }
  void startAnimation();
  void stopAnimation();
  void bellAlphaChanged();
  void resetBellImage() {}

  bool isPulsing() const { return timer_.isRunning(); }
  const platform::ImageView& bell() const { return *bellImage_; }

 private:
  std::shared_ptr<platform::ImageView> bellImage_;
  bool canAnimation_ = true;
  platform::MemberTimer timer_;
};
