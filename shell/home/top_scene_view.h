#pragma once
// The picture at the top of the home tab: a tall day image seen through a 150-point window that
// slides so that more of it shows the fuller the battery is. Only the part seen through the window
// is held in memory (more while it slides: the part on its way). The day and night operations are kept
// for a night picture this version does not have. Main thread only.

#include <functional>
#include <memory>

#include "platform/ui/view.h"

namespace platform {
class TiledImageView;
}

class TopSceneView : public platform::View {
 public:
  explicit TopSceneView(const platform::Rect& frame);

  // The image's resting place for the level: y = 75 × k − 750 with k the level × 10, truncated.
  static double restingY(float level);

  // Animated: a slide in two steps below 0.9, one step from 0.9; not animated: straight to the
  // resting place, unless a slide is running.
  void topSceneViewDoAnination(float level, bool animated);
  void topSceneViewDoAnination(float level) { topSceneViewDoAnination(level, true); }
  void doAnination(int step);
  // The local hour is from 7 up to but not including 19.
  static bool shouldShowDayScene();
  void startDayNightSwitchTimer() {}
  void stopDayNightSwitchTimer() {}
  void switchDayNight() {}
  void configInitialImage();

  platform::TiledImageView& dayImageView() const { return *dayImageView_; }
  bool isAnimationing() const { return isAnimationing_; }

 private:
  // Slides the day image to y in that time, holding the tiles on its way while it moves.
  void slideTo(double y, double duration, const std::function<void()>& then);

  bool isAnimationing_ = false;
  std::shared_ptr<platform::TiledImageView> dayImageView_;
};
