#include "shell/home/top_scene_view.h"

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/ui/tiled_image_view.h"

using platform::Rect;

namespace {

constexpr double kSceneImageWidth = 320;
constexpr double kSceneImageHeight = 900;

}  // namespace

TopSceneView::TopSceneView(const Rect& frame) : View(frame) {
  dayImageView_ = std::make_shared<platform::TiledImageView>(Rect(0, -750, kSceneImageWidth, kSceneImageHeight));
  dayImageView_->setClipsToBounds(true);
  addSubview(dayImageView_);
  dayImageView_->setPicture(platform::TiledPicture::named("state_topview_bg.png"));
  configInitialImage();
}

void TopSceneView::configInitialImage() {
  dayImageView_->setHidden(false);
  dayImageView_->setAlpha(1);
}

double TopSceneView::restingY(float level) {
  const int step = static_cast<int>(level * 10);
  return 75.0 * step - 750;
}

void TopSceneView::slideTo(double y, double duration, const std::function<void()>& then) {
  const Rect target(0, y, kSceneImageWidth, kSceneImageHeight);
  dayImageView_->keepTilesInView(target);
  auto alive = std::weak_ptr<View>(weak_from_this());
  View::animate(
      duration, [this, target] { dayImageView_->setFrame(target); },
      [this, alive, then](bool) {
        if (alive.expired()) return;
        dayImageView_->keepTilesInView();
        then();
      });
}

void TopSceneView::topSceneViewDoAnination(float level, bool animated) {
  if (!animated) {
    if (isAnimationing_) return;
    dayImageView_->setFrame(Rect(0, restingY(level), kSceneImageWidth, kSceneImageHeight));
    dayImageView_->keepTilesInView();
    return;
  }
  isAnimationing_ = true;
  const int step = static_cast<int>(level * 10);
  if (level < 0.9f) {
    slideTo(75.0 * (step + 2) - 750, 0.8, [this, step] { doAnination(step + 2); });
    return;
  }
  slideTo(restingY(level), 1.0, [this] { isAnimationing_ = false; });
}

void TopSceneView::doAnination(int step) {
  slideTo(75.0 * step - 900, 1.0, [this] { isAnimationing_ = false; });
}

bool TopSceneView::shouldShowDayScene() {
  const platform::Calendar calendar;
  const int hour = calendar.components(platform::Date::fromSince1970(platform::nowSince1970())).hour;
  return hour >= 7 && hour < 19;
}
