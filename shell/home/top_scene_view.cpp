#include "shell/home/top_scene_view.h"

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"

using platform::Rect;

namespace {

constexpr double kSceneImageWidth = 320;
constexpr double kSceneImageHeight = 900;

}  // namespace

TopSceneView::TopSceneView(const Rect& frame) : View(frame) {
  dayImageView_ = std::make_shared<platform::ImageView>(Rect(0, -750, kSceneImageWidth, kSceneImageHeight));
  dayImageView_->setImage(platform::Image::named("state_topview_bg.png"));
  dayImageView_->setClipsToBounds(true);
  addSubview(dayImageView_);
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

void TopSceneView::topSceneViewDoAnination(float level, bool animated) {
  if (!animated) {
    if (isAnimationing_) return;
    dayImageView_->setFrame(Rect(0, restingY(level), kSceneImageWidth, kSceneImageHeight));
    return;
  }
  isAnimationing_ = true;
  const int step = static_cast<int>(level * 10);
  auto alive = std::weak_ptr<View>(weak_from_this());
  if (level < 0.9f) {
    View::animate(
        0.8, [this, step] { dayImageView_->setFrame(Rect(0, 75.0 * (step + 2) - 750, kSceneImageWidth, kSceneImageHeight)); },
        [this, alive, step](bool) {
          if (!alive.expired()) doAnination(step + 2);
        });
    return;
  }
  View::animate(
      1.0, [this, level] { dayImageView_->setFrame(Rect(0, restingY(level), kSceneImageWidth, kSceneImageHeight)); },
      [this, alive](bool) {
        if (!alive.expired()) isAnimationing_ = false;
      });
}

void TopSceneView::doAnination(int step) {
  auto alive = std::weak_ptr<View>(weak_from_this());
  View::animate(
      1.0, [this, step] { dayImageView_->setFrame(Rect(0, 75.0 * step - 900, kSceneImageWidth, kSceneImageHeight)); },
      [this, alive](bool) {
        if (!alive.expired()) isAnimationing_ = false;
      });
}

bool TopSceneView::shouldShowDayScene() {
  const platform::Calendar calendar;
  const int hour = calendar.components(platform::Date::fromSince1970(platform::nowSince1970())).hour;
  return hour >= 7 && hour < 19;
}
