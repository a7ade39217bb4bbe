#include "battery/charging/charging_water_flow_view.h"

#include <cmath>
#include <limits>
#include <memory>

#include "battery/charging/charging_animation_flag.h"
#include "platform/foundation/debug_check.h"
#include "platform/graphics/graphics_context.h"

namespace {

const platform::Color kWaterGreen = platform::Color::fromRGB255(123, 193, 60);
const platform::Color kWaterOrange = platform::Color::fromRGB255(244, 146, 68);
const platform::Color kWaterRed = platform::Color::fromRGB255(249, 83, 83);
// The wave height eases towards its target until it is within this of it.
constexpr float kWaterEaseStep = 0.1f;
// How far past the water's outline its anti-aliased edge can touch, in points (two pixels).
constexpr double kWaterEdgeReach = 1;

}  // namespace

ChargingWaterFlowView::ChargingWaterFlowView(const platform::Rect& frame)
    : platform::View(frame), frontFlowColor_(kWaterGreen), frontFlowColorLine_(kWaterGreen) {
  midX_ = static_cast<float>(frame.size.width / 2);
  midY_ = static_cast<float>(frame.size.height / 2);
  levelY_ = midY_;
  setOpaque(true);
  setBackgroundColor(platform::Color::fromRGB255(36, 37, 43));
}

ChargingWaterFlowView::~ChargingWaterFlowView() {
  platform::Accelerometer& accelerometer = platform::Accelerometer::shared();
  if (accelerometer.delegate() == this) accelerometer.setDelegate(nullptr);
}

void ChargingWaterFlowView::setLevel(float level) {
  levelY_ = static_cast<float>((frame().size.height - 40) * (1 - level) + 15);
  const double wide = level;
  if (wide >= 0.6) {
    frontFlowColor_ = kWaterGreen;
  } else if (wide > 0.2) {
    frontFlowColor_ = kWaterOrange;
  } else {
    frontFlowColor_ = kWaterRed;
  }
  frontFlowColorLine_ = frontFlowColor_;
}

void ChargingWaterFlowView::setWaveHeight(float height) {
  waveHeight_ = height < 0 ? 5 : height;
}

void ChargingWaterFlowView::setFrequency(float framesPerSecond) {
  fFrequency_ = framesPerSecond;
  stopAnimation();
  startAnimation();
}

// Frames and samples run for the view's life, at the frame rate, whether or not the water is
// drawn: a frame under the animation flag's NO draws the background alone.
void ChargingWaterFlowView::startAnimation() {
  BC_DCHECK_MAIN_THREAD();
  const double interval = 1.0 / fFrequency_;
  if (!animatedTimer_.isRunning()) animatedTimer_.start(interval, true, [this](platform::Timer&) { setNeedsDisplay(); });
  platform::Accelerometer& accelerometer = platform::Accelerometer::shared();
  accelerometer.setDelegate(this);
  accelerometer.setUpdateInterval(interval);
}

void ChargingWaterFlowView::stopAnimation() {
  BC_DCHECK_MAIN_THREAD();
  animatedTimer_.stop();
  // The largest interval pauses the samples; the accelerometer keeps its delegate.
  platform::Accelerometer::shared().setUpdateInterval(std::numeric_limits<float>::max());
}

void ChargingWaterFlowView::accelerometerDidAccelerate(platform::Accelerometer&,
                                                       const platform::Acceleration& acceleration) {
  const double x = acceleration.x;
  rotate_ = static_cast<float>(rotate_ * 0.9 + x * -0.1);
  deltaX_ = static_cast<float>(deltaX_ * 0.9 + std::fabs(x - lastX_) * 0.1);
  lastX_ = static_cast<float>(x);
}

void ChargingWaterFlowView::advanceFrame() {
  const float speed = 1 + 5 * deltaX_;
  startOffset3_ -= 5 * speed;
  if (startOffset3_ < -footStep3_) startOffset3_ += footStep3_;
  if (std::fabs(currentWaveHeight_ - waveHeight_) > kWaterEaseStep) {
    currentWaveHeight_ = currentWaveHeight_ * 0.9f + waveHeight_ * 0.1f;
    currentWaveHeight2_ = currentWaveHeight_ * 0.8f;
  }
}

void ChargingWaterFlowView::drawRect(platform::GraphicsContext& context, const platform::Rect&) {
  advanceFrame();
  drawInContext(context);
  // The labels are drawn after the water, in the same pass, from the frame just taken.
  markCrossedLabels();
}

void ChargingWaterFlowView::markCrossedLabels() {
  for (const auto& subview : subviews()) {
    auto* label = dynamic_cast<WaterLineLabel*>(subview.get());
    if (!label || label->layer().needsDisplay()) continue;
    // A crossed label is ringed whatever the phase, so it too is drawn again only when it comes to
    // lie elsewhere, or when the water comes or goes.
    const bool water = drawsWater();
    const WaterSide side = water ? sideOf(label->frame()) : WaterSide::Crossed;
    if (side != label->drawnSide() || water != label->drawnOverWater()) label->setNeedsDisplay();
  }
}

bool ChargingWaterFlowView::drawsWater() { return ChargingAnimationFlag::isOn(); }

void ChargingWaterFlowView::drawInContext(platform::GraphicsContext& context) {
  // An opaque background covers every pixel whatever was under it: only one seen through is cleared.
  if (backgroundColor().alpha < 1) context.clearRect(bounds());
  context.setFillColor(backgroundColor());
  context.fillRect(bounds());
  if (!drawsWater()) return;
  context.setStrokeColor(frontFlowColorLine_);
  context.setFillColor(frontFlowColor_);
  context.beginPath();
  addWaterPath(context, {0, 0});
  context.fillAndStrokePath();
}

void ChargingWaterFlowView::addWaterPath(platform::GraphicsContext& context, platform::Point origin) const {
  // The water tilts about the view's centre; the turn is applied to each point (control points
  // included, which keeps the curves exact), so the path can be used in a subview's coordinates.
  const double cosine = std::cos(rotate_);
  const double sine = std::sin(rotate_);
  auto place = [&](double x, double y) {
    const double dx = x - midX_;
    const double dy = y - midY_;
    return platform::Point{midX_ + dx * cosine - dy * sine - origin.x, midY_ + dx * sine + dy * cosine - origin.y};
  };
  const double amplitude = (1 + 6 * deltaX_) * currentWaveHeight2_;
  const double middle = levelY_ + currentWaveHeight_ - currentWaveHeight2_;
  const double period = footStep3_;
  const double width = frame().size.width;
  const double height = frame().size.height;
  context.moveTo(place(0, height + amplitude));
  context.lineTo(place(startOffset3_, middle));
  for (double a = startOffset3_;; a += 2 * period) {
    context.curveTo(place(a + period / 2, middle - amplitude), place(a + period / 2, middle + amplitude),
                    place(a + period, middle));
    context.curveTo(place(a + 3 * period / 2, middle - amplitude), place(a + 3 * period / 2, middle + amplitude),
                    place(a + 2 * period, middle));
    if (a + 2 * period >= width) break;
  }
  context.lineTo(place(width, height + amplitude));
  context.closePath();
}

ChargingWaterFlowView::WaterSide ChargingWaterFlowView::sideOf(const platform::Rect& rect) const {
  // The rectangle with the water's tilt undone, widened by the pixels the edge's anti-aliasing
  // reaches.
  const double cosine = std::cos(rotate_);
  const double sine = std::sin(rotate_);
  platform::Rect untilted = platform::Rect::null();
  for (const platform::Point corner : {platform::Point{rect.minX(), rect.minY()}, platform::Point{rect.maxX(), rect.minY()},
                                       platform::Point{rect.minX(), rect.maxY()}, platform::Point{rect.maxX(), rect.maxY()}}) {
    const double dx = corner.x - midX_;
    const double dy = corner.y - midY_;
    untilted = untilted.unionWith(
        platform::Rect(midX_ + dx * cosine + dy * sine, midY_ - dx * sine + dy * cosine, 0, 0));
  }
  untilted = untilted.insetBy(-kWaterEdgeReach, -kWaterEdgeReach);
  // Each wave lies between its control points: the surface stays within the middle line plus or
  // minus the amplitude, over the whole width (the train starts left of the view and ends past it).
  const double amplitude = std::fabs((1 + 6 * deltaX_) * currentWaveHeight2_);
  const double middle = levelY_ + currentWaveHeight_ - currentWaveHeight2_;
  const double bottom = frame().size.height + amplitude;
  if (untilted.maxY() < middle - amplitude) return WaterSide::Above;
  const bool inside = untilted.minX() > 0 && untilted.maxX() < frame().size.width && untilted.maxY() < bottom;
  return inside && untilted.minY() > middle + amplitude ? WaterSide::Under : WaterSide::Crossed;
}

void WaterLineLabel::drawTextInRect(platform::GraphicsContext& context, const platform::Rect& rect) {
  auto water = std::dynamic_pointer_cast<ChargingWaterFlowView>(superview());
  drawnOverWater_ = water && ChargingWaterFlowView::drawsWater();
  drawnSide_ = drawnOverWater_ ? water->sideOf(frame()) : ChargingWaterFlowView::WaterSide::Crossed;
  if (!drawnOverWater_) {
    Label::drawTextInRect(context, rect);
    return;
  }
  if (drawnSide_ == ChargingWaterFlowView::WaterSide::Crossed) {
    drawRinged(context, rect, water->backgroundColor());
    return;
  }
  const platform::Point origin = frame().origin;
  // Above the surface: the label's own colour.
  context.saveState();
  context.beginPath();
  context.addRect(bounds());
  water->addWaterPath(context, origin);
  context.clip(platform::FillRule::EvenOdd);
  Label::drawTextInRect(context, rect);
  context.restoreState();
  // Under it: the same glyphs, filled with the water view's dark background.
  context.saveState();
  context.beginPath();
  water->addWaterPath(context, origin);
  context.clip();
  context.beginTransparencyLayer();
  Label::drawTextInRect(context, rect);
  context.setBlendMode(platform::BlendMode::SourceIn);
  context.setFillColor(water->backgroundColor());
  context.fillRect(bounds());
  context.endTransparencyLayer();
  context.restoreState();
}

// Glyphs cut in two colours by the surface read as other letters (the top of an "l" alone reads
// as an "i"), so a line the surface may cross keeps its own colour whole, ringed with the dark
// background so that it reads over the water too.
void WaterLineLabel::drawRinged(platform::GraphicsContext& context, const platform::Rect& rect,
                                const platform::Color& ring) {
  constexpr double kRingWidth = 1;
  for (const platform::Point offset : {platform::Point{-kRingWidth, 0}, platform::Point{kRingWidth, 0},
                                       platform::Point{0, -kRingWidth}, platform::Point{0, kRingWidth}}) {
    context.saveState();
    context.translate(offset.x, offset.y);
    context.beginTransparencyLayer();
    Label::drawTextInRect(context, rect);
    context.setBlendMode(platform::BlendMode::SourceIn);
    context.setFillColor(ring);
    context.fillRect(bounds());
    context.endTransparencyLayer();
    context.restoreState();
  }
  Label::drawTextInRect(context, rect);
}
