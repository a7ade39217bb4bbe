#pragma once
// The halo behind a stage ring ("stageprogresshalo2.png", centred on the ring at its full size):
// hidden until begun, then shown and turned once every 5 s, a third of a turn at a time, until
// stopped. The charging rings carry one each; nothing in the tab starts it yet. Main thread only.

#include <memory>

#include "platform/foundation/member_timer.h"
#include "platform/ui/image_view.h"

class SubProgressHalo final : public platform::ImageView {
 public:
  static constexpr double kTurnSeconds = 5.0;
  static constexpr const char* kTurnAnimationKey = "subProgressTurn";

  // Centred on a ring of that size.
  explicit SubProgressHalo(platform::Size ringSize);

  // Shown and turning; nothing when it turns already.
  void beginSubProgressAnimation();
  // Hidden, the turn removed.
  void stopSubProgressAnimation();
  bool isSubProgressAnimation() const { return isSubProgressAnimation_; }

 private:
  void doSubProgressAnimation();

  bool isSubProgressAnimation_ = false;
  platform::MemberTimer turnTimer_;
};
