#pragma once
// The water of the charging tab's level view: a surface at the battery level that moves in waves,
// tilts with the phone (the accelerometer's x) and takes the level's colour (green from 60 %,
// orange above 20 %, red at 20 % and below). Each frame moves the wave train by 5 points (more
// while the phone is moved) and eases the wave height a tenth of the way to its target.
//
// Frames come from a redraw timer at the frequency given (16, 24 or 30 a second), and the
// accelerometer samples at the same rate. Both run from startAnimation for the view's life (the
// charging tab keeps it for the process), on screen or not; while the charging tab's animation
// flag is NO a frame draws the background without the water.
//
// WaterLineLabel: a label laid over the water (the percentage and its caption) whose text is drawn
// in its own colour above the surface and in the water view's dark background colour under it, so
// that it reads at every level; a label the surface may cross (its waves reach into it) keeps its
// own colour whole, ringed with the dark background, so that no glyph is cut in two colours. The
// water redraws a label with a frame only when it has come to lie elsewhere (above, under or
// crossed) or the water has come or gone: a label wholly above or wholly under the water, or ringed
// where the surface crosses it, looks the same at every phase.
//
// Main thread only (checked in debug builds).

#include "platform/device/accelerometer.h"
#include "platform/foundation/member_timer.h"
#include "platform/graphics/color.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace platform {
class GraphicsContext;
}  // namespace platform

class ChargingWaterFlowView final : public platform::View, public platform::AccelerometerDelegate {
 public:
  explicit ChargingWaterFlowView(const platform::Rect& frame);
  ~ChargingWaterFlowView() override;

  void setLevel(float level);
  // A negative height becomes 5.
  void setWaveHeight(float height);
  // Frames a second; restarts the redraw timer.
  void setFrequency(float framesPerSecond);
  void startAnimation();
  void stopAnimation();

  // Whether the redraw timer runs now.
  bool isAnimating() const { return animatedTimer_.isRunning(); }
  float levelY() const { return levelY_; }
  float waveHeight() const { return waveHeight_; }
  float currentWaveHeight() const { return currentWaveHeight_; }
  float frequency() const { return fFrequency_; }
  float rotate() const { return rotate_; }
  float deltaX() const { return deltaX_; }
  float startOffset() const { return startOffset3_; }
  const platform::Color& frontFlowColor() const { return frontFlowColor_; }

  void accelerometerDidAccelerate(platform::Accelerometer& accelerometer,
                                  const platform::Acceleration& acceleration) override;
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;
  void drawInContext(platform::GraphicsContext& context);
  // Whether the water is drawn now (the charging tab's animation flag).
  static bool drawsWater();
  // Adds the water's outline, tilted as drawn, to the context's path, in the coordinates of a
  // subview whose frame starts at the origin given.
  void addWaterPath(platform::GraphicsContext& context, platform::Point origin) const;
  // Where a rectangle of this view's coordinates lies against the water as it is drawn now.
  enum class WaterSide { Above, Under, Crossed };
  WaterSide sideOf(const platform::Rect& rect) const;
  // One frame's step of the wave without drawing (what drawRect does before it draws).
  void advanceFrame();

 private:
  // The labels over the water that this frame changes.
  void markCrossedLabels();

  float startOffset3_ = -40;
  float footStep3_ = 400;
  float rotate_ = 0;
  float lastX_ = 0;
  float deltaX_ = 0;
  float midX_ = 0;
  float midY_ = 0;
  float levelY_ = 0;
  float waveHeight_ = 25;
  float currentWaveHeight_ = 25;
  float currentWaveHeight2_ = 20;
  float fFrequency_ = 100;
  platform::Color frontFlowColor_;
  platform::Color frontFlowColorLine_;
  platform::MemberTimer animatedTimer_;
};

class WaterLineLabel final : public platform::Label {
 public:
  explicit WaterLineLabel(const platform::Rect& frame = {}) : platform::Label(frame) {}
  void drawTextInRect(platform::GraphicsContext& context, const platform::Rect& rect) override;
  // Where the label lay against the water when it was last drawn; Crossed until then.
  ChargingWaterFlowView::WaterSide drawnSide() const { return drawnSide_; }
  // Whether it was last drawn over the water (false while the animation flag hides the water).
  bool drawnOverWater() const { return drawnOverWater_; }

 private:
  void drawRinged(platform::GraphicsContext& context, const platform::Rect& rect, const platform::Color& ring);

  ChargingWaterFlowView::WaterSide drawnSide_ = ChargingWaterFlowView::WaterSide::Crossed;
  bool drawnOverWater_ = false;
};
