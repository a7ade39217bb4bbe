/*
 * Moves and swells a dot by counting calls rather than by setting long timers. Each second's tick
 * calls autoResize and then autoMove; each adds one to its own counter and returns until the wait
 * drawn last time is over, then draws a new wait and starts an animation. Both waits begin at 0,
 * so the first tick does both at once.
 */
#include "plans/night/light_point_view.h"

#include "plans/night/screen_safe_color.h"
#include "platform/foundation/random.h"
#include "platform/ui/image_view.h"

namespace {

constexpr double kLightPointSide = 32;

// Gives 0 to modulo - 1; modulo must not be zero.
long lightPointRandom(long modulo) { return platform::random::random() % modulo; }

// A point on the stage's edge chosen at random: top, right, bottom or left.
platform::Point lightPointEdgeOrigin() {
  const auto width = static_cast<long>(LightPointView::kStageWidth);
  const auto height = static_cast<long>(LightPointView::kStageHeight);
  switch (lightPointRandom(4)) {
    case 0: return {static_cast<double>(lightPointRandom(width)), 0};
    case 1: return {LightPointView::kStageWidth, static_cast<double>(lightPointRandom(height))};
    case 2: return {static_cast<double>(lightPointRandom(width)), LightPointView::kStageHeight};
    default: return {0, static_cast<double>(lightPointRandom(height))};
  }
}

// Goes up to span - 1 either way, so the result may lie off the stage and the caller has to check
// it.
double lightPointStep(double from, long span) {
  const double step = static_cast<double>(lightPointRandom(span));
  return lightPointRandom(2) == 0 ? from + step : from - step;
}

}  // namespace

// A finished swell counts as one more call to autoResize, which may still be waiting. An
// interrupted one is ignored, and so is a dot that no longer exists.
void VtlCAAnimationDelegate::animationDidStop(const platform::Animation&, bool finished) {
  if (!finished) return;
  if (auto dot = v_.lock()) dot->autoResize();
}

LightPointView::LightPointView() {
  const platform::Point origin = lightPointEdgeOrigin();
  setFrame(platform::Rect(origin.x, origin.y, kLightPointSide, kLightPointSide));
  setBackgroundColor(platform::Color::clearColor());
  setAlpha(0.8);
  imageView_ = std::make_shared<platform::ImageView>(bounds());
  addSubview(imageView_);
  refreshImageAndColor();
}

LightPointView::~LightPointView() = default;

void LightPointView::refreshImageAndColor() {
  imageView_->setImage(ScreenSafeColor::sharedInstance().getImageWithName("light_01.png"));
}

void LightPointView::startAnimation(bool start) {
  selfTimer_.stop();
  if (!start) return;
  startAnimationAutoRepeat();
  selfTimer_.start(1, true, [this](platform::Timer&) { startAnimationAutoRepeat(); });
}

void LightPointView::startAnimationAutoRepeat() {
  autoResize();
  autoMove();
}

void LightPointView::initMove() {
  platform::View::animate(5, 0, {.curve = platform::AnimationCurve::EaseInOut}, [this] {
    platform::Rect frame = this->frame();
    frame.origin = {kStageWidth / 2, kStageHeight / 2};
    setFrame(frame);
  });
  initMoveTimer_.start(3, false, [this](platform::Timer&) { autoMove(); });
}

void LightPointView::autoMove() {
  if (++autoMoveCount_ < autoMoveRedoTime_) return;
  autoMoveDurTime_ = 10 + static_cast<int>(lightPointRandom(10));
  // Waits between a tenth and the whole of the journey's time, in ticks rounded down: 15 s with a
  // factor of 3 gives 4. The next journey may therefore set out while this one is still gliding.
  autoMoveRedoTime_ = autoMoveDurTime_ * (1 + static_cast<int>(lightPointRandom(10))) / 10;
  autoMoveCount_ = 0;
  platform::Rect target = frame();
  const double maxX = kStageWidth - target.size.width;
  const double maxY = kStageHeight - target.size.height;
  // Draws again until the whole dot lands inside the stage.
  do {
    // From x 100 a draw lands between -219 and 419; with a 32-point dot only values above 0 and
    // below 288 are kept.
    target.origin.x = lightPointStep(frame().origin.x, static_cast<long>(kStageWidth));
    target.origin.y = lightPointStep(frame().origin.y, static_cast<long>(kStageHeight));
  } while (!(target.origin.x > 0 && target.origin.x < maxX && target.origin.y > 0 && target.origin.y < maxY));
  platform::View::animate(autoMoveDurTime_, 0, {.curve = platform::AnimationCurve::EaseInOut},
                          [this, target] { setFrame(target); });
}

void LightPointView::autoResize() {
  // With a wait of 3, three calls return and the fourth swells.
  if (++autoResizeCount_ <= autoResizeDurTime_) return;
  autoResizeDurTime_ = 2 + static_cast<int>(lightPointRandom(3));
  autoResizeCount_ = 0;
  auto scale = platform::KeyframeAnimation::make("transform.scale");
  scale->values = {1.0, 1.75, 2.5};
  scale->keyTimes = {0, 0.5, 1};
  // Half the time, because the reversal plays it again backwards: a draw of 3 grows for 1.5 s and
  // shrinks for 1.5 s.
  scale->duration = autoResizeDurTime_ / 2.0;
  scale->autoreverses = true;
  scale->fillMode = platform::FillMode::Forwards;
  scale->removedOnCompletion = false;
  if (!resizeDelegate_) {
    // Made here rather than in the constructor because shared_from_this needs a shared_ptr that
    // already owns the dot.
    resizeDelegate_ = std::make_shared<VtlCAAnimationDelegate>(std::static_pointer_cast<LightPointView>(shared_from_this()));
  }
  scale->delegate = resizeDelegate_;
  imageView_->layer().addAnimation(*scale, "scale");
}
