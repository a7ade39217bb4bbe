/*
 * Draws a round window onto a wide band of colours that slides to and fro, with a shadow picture
 * and a turning wedge of light above it. Two motions run independently: a repeating timer steps
 * the band through RefreshScanBgImage, and a layer animation turns the wedge between
 * startAnimation and stopAnimation. The band's position lives in one process-wide drift, so a new
 * sweep picks up where the others stand. Visibility links the two motions, because starting shows
 * the view, stopping hides it, and a hidden view skips its timer steps.
 */
#include "tools/memory/scan_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/reset_registry.h"
#include "platform/graphics/image.h"
#include "platform/graphics/path.h"
#include "platform/ui/animation.h"
#include "platform/ui/layer.h"
#include "platform/ui/shape_layer.h"

namespace {

// The drift every sweep shares: where the band stands and which way it goes.
struct SweepDrift {
  double offset = 0;
  bool forwards = true;
};

// The drift is made on first use and never freed, so the pointer held by the reset hook stays
// valid; a reset overwrites the values in place.
SweepDrift& sweepDrift() {
  static SweepDrift* drift = [] {
    auto* made = new SweepDrift;
    platform::registerReset("tools.scanAnimation.drift", [made] { *made = SweepDrift{}; });
    return made;
  }();
  return *drift;
}

platform::Path sweepCircle(platform::Point center, double radius) {
  return platform::Path::ellipse(platform::Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius));
}

}  // namespace

scanAnimation::scanAnimation() : platform::View(platform::Rect(0, 0, 40, 40)) {
  setBackgroundColor(platform::Color::clearColor());
}

scanAnimation::scanAnimation(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  bgImage_ = platform::Image::named("bg_color_yidong_02");
  if (bgImage_) bgImageSize_ = bgImage_->size();
  shadowImage_ = platform::Image::named("bg_color_shadow");
  refreshTimer_.start(kDriftSeconds, true, [this](platform::Timer&) { RefreshScanBgImage(); });
  // The layout comes after the pictures are loaded, since it hands the shadow to its layer and
  // crops the band at once.
  LayOutAnimation();
}

scanAnimation::~scanAnimation() = default;

double scanAnimation::sharedOffset() { return sweepDrift().offset; }

void scanAnimation::LayOutAnimation() {
  const platform::Rect area(0, 0, frame().size.width, frame().size.height);
  const double radius = std::min(area.size.width, area.size.height) / 2;
  const platform::Point center(area.size.width / 2, area.size.height / 2);
  bgLayer_ = std::make_shared<platform::Layer>();
  bgLayer_->setFrame(area);
  maskLayer_ = platform::ShapeLayer::make();
  maskLayer_->setFrame(area);
  maskLayer_->setFillColor(platform::Color::whiteColor());
  // The band shows only where the mask is filled. The mask has no path until RefreshBg runs at the
  // end of this method.
  bgLayer_->setMask(maskLayer_);
  shadowLayer_ = std::make_shared<platform::Layer>();
  shadowLayer_->setFrame(area);
  shadowLayer_->setContents(shadowImage_);
  sweepLayer_ = platform::ShapeLayer::make();
  sweepLayer_->setFrame(area);
  sweepLayer_->setFillColor(platform::Color::clearColor());
  platform::Path quarter;
  quarter.moveTo(center);
  quarter.addArc(center, radius, 0, -std::numbers::pi / 2, true);
  quarter.close();
  sweepLayer_->setPath(quarter);
  sweepLayer_->setContents(platform::Image::named("bg_color_02.png"));
  for (const auto& layer : {bgLayer_, shadowLayer_, std::static_pointer_cast<platform::Layer>(sweepLayer_)}) {
    this->layer().addSublayer(layer);
  }
  RefreshBg(sharedOffset());
}

void scanAnimation::startAnimation() {
  if (isAnimating_) return;
  PlayAnimation();
  isAnimating_ = true;
  setNeedsDisplay();
  setHidden(false);
}

void scanAnimation::stopAnimation() {
  isAnimating_ = false;
  setHidden(true);
  if (sweepLayer_) sweepLayer_->removeAllAnimations();
}

void scanAnimation::PlayAnimation() {
  if (!sweepLayer_) return;
  auto turn = platform::BasicAnimation::make("transform.rotation.z");
  turn->byValue = std::numbers::pi / 8;
  turn->duration = kTurnSeconds;
  // Each repeat goes on from where the last one ended; without this the wedge would jump back
  // every 0.2 s. Sixteen steps of pi / 8 make a full turn in 3.2 s.
  turn->cumulative = true;
  turn->repeatCount = platform::kRepeatForever;
  sweepLayer_->addAnimation(*turn, "CLEAR");
}

void scanAnimation::RefreshScanBgImage() {
  if (isHidden()) return;
  SweepDrift& drift = sweepDrift();
  const double width = bgImageSize_.width;
  // The limits are tested before the step, so the offset passes each by one step. With a 480-point
  // band it climbs to 324, where 480 - 159 - 324 is below 0, then falls to -3 and turns again.
  // Every shown sweep adds its own step to the shared offset.
  if (width - 159 - drift.offset < 0) {
    drift.forwards = false;
    drift.offset -= kDriftStep;
  } else if (drift.offset < 0) {
    drift.forwards = true;
    drift.offset += kDriftStep;
  } else {
    drift.offset += drift.forwards ? kDriftStep : -kDriftStep;
  }
  RefreshBg(drift.offset);
}

void scanAnimation::RefreshBg(double offset) {
  if (!bgLayer_) return;
  const double w = frame().size.width;
  const double h = frame().size.height;
  if (bgImage_) {
    // A growing offset moves the crop left, but never past x = w. For w = 150 and a 480-point
    // band, x runs from 330 at offset 0 to 150 at offset 180 and stays there beyond that. The crop
    // rectangle is in pixels, hence the scale.
    const double x = std::max(w, bgImageSize_.width - w - offset);
    const double scale = bgImage_->scale();
    bgLayer_->setContents(bgImage_->cropped(platform::Rect(x * scale, 0, w * scale, h * scale), scale));
  }
  maskLayer_->setPath(sweepCircle({w / 2, w / 2}, std::min(w, h) / 2 - 10));
}

void scanAnimation::drawRect2(platform::GraphicsContext& context, const platform::Rect& rect) {
  platform::View::drawRect(context, rect);
}
