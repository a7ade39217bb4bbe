/*
 * Runs a timer whose tick picks one of two modes afresh, so plugging in or out shows at the next
 * tick. A beat is made of layer animations that leave the views' frames alone; a breath animates
 * the alphas of the two lights and reads its direction from them. Each mode first sets the alphas
 * of the trace and the point, which the other leaves differently.
 */
#include "plans/night/heart_live_view.h"

#include <string>
#include <vector>

#include "battery/core/battery_charging.h"
#include "plans/night/screen_safe_color.h"
#include "plans/night/total_screen.h"
#include "platform/graphics/path.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"

namespace {

// Both the timer's period and the length of the animations, so beats follow one another without a
// gap or overlap.
constexpr double kHeartBeatSeconds = 3;
// Where the trace's left edge passes during a beat, from its resting place.
constexpr double kHeartTraceOffsets[] = {0, 118, 136, 150, 160, 175, 185, 199, 320};
// The point's way over a beat, from its resting centre: up the peaks and out at the right.
const platform::Point kHeartPointPath[] = {{9.5, 0}, {145.5, -14}, {169.5, -32}, {194.5, -12}, {329.5, -2}};

std::shared_ptr<platform::ImageView> heartImageView(const platform::Rect& frame) {
  auto view = std::make_shared<platform::ImageView>(frame);
  view->setBackgroundColor(platform::Color::clearColor());
  return view;
}

// Common base of the beat's animations, giving them one length so that trace, point and top light
// stay in step. The values are left empty when the caller sets a path instead.
std::shared_ptr<platform::KeyframeAnimation> heartKeyframes(const char* keyPath, std::vector<platform::LayerValue> values) {
  auto animation = platform::KeyframeAnimation::make(keyPath);
  animation->values = std::move(values);
  animation->duration = kHeartBeatSeconds;
  return animation;
}

}  // namespace

HeartLivePointView::HeartLivePointView(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  imageView_ = heartImageView(platform::Rect(0, 0, 19, 19));
  addSubview(imageView_);
  refreshImageAndColor();
}

void HeartLivePointView::refreshImageAndColor() {
  imageView_->setImage(ScreenSafeColor::sharedInstance().getImageWithName("process_point.png"));
}

HeartLiveView::HeartLiveView(const platform::Rect& frame)
    : platform::View(frame), imageRect_(-51, 310, 51, 74), pointOp_(-19, 341.5) {
  // At rest the trace (x -51, width 51) and the point (x -19, width 19) both end at x 0, just
  // outside the left edge, and clipping keeps them out of sight there.
  setClipsToBounds(true);
  bgView_ = heartImageView(bounds());
  imageView_ = heartImageView(imageRect_);
  point_ = std::make_shared<HeartLivePointView>(platform::Rect(pointOp_.x, pointOp_.y, 19, 19));
  imageViewTopLightBreath_ = heartImageView(platform::Rect(0, 0, 320, 240));
  lightView_ = heartImageView(platform::Rect(-6, 309, 320, 50));
  lightView_->setAlpha(0);
  // The order is the stacking: background at the back, then the lights, the trace, and the point
  // on top.
  for (const auto& view : {bgView_, imageViewTopLightBreath_, lightView_, imageView_}) addSubview(view);
  addSubview(point_);
  refreshImageAndColor();
}

HeartLiveView::~HeartLiveView() = default;

std::shared_ptr<const platform::Image> HeartLiveView::getBackgroundImage() const {
  // The whole-number cast keeps decimals out of the file name: a height of 480 asks for
  // background_480.png.
  const int height = static_cast<int>(platform::Screen::main().bounds().size.height);
  return ScreenSafeColor::sharedInstance().getImageWithName("background_" + std::to_string(height) + ".png");
}

void HeartLiveView::refreshImageAndColor() {
  ScreenSafeColor& theme = ScreenSafeColor::sharedInstance();
  setBackgroundColor(theme.getBackgroundColor().value_or(platform::Color::blackColor()));
  bgView_->setImage(getBackgroundImage());
  lightView_->setImage(theme.getImageWithName("bg_320.png"));
  imageView_->setImage(theme.getImageWithName("lightHeart.png"));
  imageViewTopLightBreath_->setImage(theme.getImageWithName("heart_top_light.png"));
  point_->refreshImageAndColor();
}

void HeartLiveView::startAnimation(bool start) {
  // Stopping first means a second start replaces the timer. Animations already on the layers are
  // not removed here.
  heartLive_.stop();
  if (!start) return;
  animation();
  // Equal to both ends of the beat's opacity keyframes, so the top light does not jump when a beat
  // is over.
  imageViewTopLightBreath_->setAlpha(0.5);
  heartLive_.start(kHeartBeatSeconds, true, [this](platform::Timer&) { animation(); });
}

void HeartLiveView::animation() {
  // An undetermined state counts as charging as long as there is charge information to show.
  const bool charging = !TotalScreen::getChargeInfomation().empty() &&
                        BatteryCharging::sharedInstance().State() != ChargingState::NotCharging;
  charging ? makeLive() : makeBreath();
}

void HeartLiveView::makeBreath() {
  imageView_->setAlpha(0);
  point_->setAlpha(0);
  point_->setIsAnimation(false);
  // Each light heads for the end it is further from, judged at the midpoint of its range. The glow
  // goes from 0 to 1 in one breath and back in the next, so a full cycle takes 6 s.
  const double glow = lightView_->alpha() < 0.5 ? 1 : 0;
  const double topLight = imageViewTopLightBreath_->alpha() < 0.75 ? 1 : 0.5;
  platform::View::animate(kHeartBeatSeconds, 0, {.curve = platform::AnimationCurve::Linear}, [&] {
    lightView_->setAlpha(glow);
    imageViewTopLightBreath_->setAlpha(topLight);
  });
}

void HeartLiveView::makeLive() {
  imageView_->setAlpha(1);
  point_->setAlpha(1);
  point_->setIsAnimation(true);
  lightView_->setAlpha(0);
  imageViewTopLightBreath_->layer().addAnimation(*heartKeyframes("opacity", {0.5, 1.0, 0.5}), "jtone");

  std::vector<platform::LayerValue> traceX;
  // The animated position is the centre, so the offsets are added to it: from rest at -25.5 the
  // last one gives 294.5, where the trace's right edge reaches 320.
  const double restX = imageView_->center().x;
  for (double offset : kHeartTraceOffsets) traceX.emplace_back(restX + offset);
  imageView_->layer().addAnimation(*heartKeyframes("position.x", std::move(traceX)), "move");

  platform::Path path;
  // Rest is (-9.5, 351), so the path starts at x 0, peaks at (160, 319) and leaves at (320, 349).
  const platform::Point rest = point_->center();
  path.moveTo({rest.x + kHeartPointPath[0].x, rest.y + kHeartPointPath[0].y});
  for (std::size_t i = 1; i < std::size(kHeartPointPath); ++i) {
    path.lineTo({rest.x + kHeartPointPath[i].x, rest.y + kHeartPointPath[i].y});
  }
  auto move = heartKeyframes("position", {});
  move->path = path;
  point_->layer().addAnimation(*move, "autoMove");
  // Scale 0 at both ends hides the point as it enters and leaves.
  point_->layer().addAnimation(*heartKeyframes("transform.scale", {0.0, 1.0, 0.0}), "atuoScale");
}
