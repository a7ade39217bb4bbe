#pragma once
// A progress value from 0 to 1 drawn as a sector of a ring: a track disc, the progress sector
// (in a colour, or showing a picture through it), optional round caps at both ends, and a
// transparent centre whose size the thickness ratio sets.
//
// The drawing lives in OrbixCircularProgressLayer, whose "progress" is an animatable layer
// property that redraws the layer: while it animates the ring is drawn again on every frame of
// the animation clock, and once nothing moves no frame timer runs. Values are set at once or
// animated (ease in and out over the animation duration times the distance), optionally with a
// rebound (over, under, settle: four evenly spaced keyframes over the animation duration), or
// from zero (ease out over twice the target, at least 0.1).
//
// Main thread only. The delegate is held weakly.

#include <memory>
#include <optional>

#include "platform/graphics/color.h"
#include "platform/ui/layer.h"
#include "platform/ui/view.h"

namespace platform {
class Image;
}

class OrbixCircularProgressView;

class OrbixCircularProgressLayer : public platform::Layer {
 public:
  // The largest fraction drawn, so that a full ring still has an end.
  static constexpr double kLargestFraction = 0.9999999;
  // The sector of a zero value drawn in the clockwise direction.
  static constexpr double kZeroSweep = 0.0001;

  // Model value; while drawing, the value shown.
  float progress() const { return static_cast<float>(valueForKey("progress").doubleValue()); }
  void setProgress(float progress) { setValueForKey("progress", platform::Value(static_cast<double>(progress))); }

  std::optional<platform::Color> trackTintColor;
  std::optional<platform::Color> progressTintColor;
  std::shared_ptr<const platform::Image> progressTintImage;
  int roundedCorners = 0;
  float thicknessRatio = 0;
  float startAngle = 0;
  bool clockwise = false;
  bool displayWithClockwise = false;

  OrbixCircularProgressView* layerDelegate() const { return layerDelegate_; }
  // The owning view sets itself; it outlives its layer's drawing.
  void setLayerDelegate(OrbixCircularProgressView* view) { layerDelegate_ = view; }

  bool needsDisplayForKey(std::string_view key) const override;
  void drawInContext(platform::GraphicsContext& context) override;

 private:
  void drawImageThroughSector(platform::GraphicsContext& context, platform::Point centre, double radius, double end);
  platform::Rect capRect(double radius, double angle) const;

  OrbixCircularProgressView* layerDelegate_ = nullptr;
};

class OrbixCircularProgressDelegate {
 public:
  virtual ~OrbixCircularProgressDelegate() = default;
  virtual void orbixCircularProgressView_onProgressChanged(OrbixCircularProgressView&, float /*progress*/) {}
};

class OrbixCircularProgressView : public platform::View {
 public:
  static constexpr float kDefaultBigRebound = 0.04f;
  static constexpr float kDefaultSmallRebound = 0.02f;
  static constexpr float kDefaultAnimationDuration = 1.0f;
  static constexpr const char* kProgressAnimationKey = "progress";

  // At (0, 0, 40, 40).
  OrbixCircularProgressView();
  explicit OrbixCircularProgressView(const platform::Rect& frame);

  OrbixCircularProgressLayer& circularProgressLayer() const;

  float progress() const { return circularProgressLayer().progress(); }
  void setProgress(float progress) { setProgress(progress, false); }
  void setProgress(float progress, bool animated);
  void setProgressFromZero(float progress);
  void setProgressTo(float progress);

  const std::optional<platform::Color>& trackTintColor() const { return circularProgressLayer().trackTintColor; }
  void setTrackTintColor(std::optional<platform::Color> color);
  const std::optional<platform::Color>& progressTintColor() const { return circularProgressLayer().progressTintColor; }
  void setProgressTintColor(std::optional<platform::Color> color);
  int roundedCorners() const { return circularProgressLayer().roundedCorners; }
  void setRoundedCorners(int rounded);
  float thicknessRatio() const { return circularProgressLayer().thicknessRatio; }
  // Clamped to 0..1.
  void setThicknessRatio(float ratio);
  // These show at the next redraw.
  void setClockwise(bool clockwise) { circularProgressLayer().clockwise = clockwise; }
  bool clockwise() const { return circularProgressLayer().clockwise; }
  void setStartAngle(float radians) { circularProgressLayer().startAngle = radians; }
  float startAngle() const { return circularProgressLayer().startAngle; }
  void setProgressTintImage(std::shared_ptr<const platform::Image> image);
  void setDisplayWithClockwise(bool remainder) { circularProgressLayer().displayWithClockwise = remainder; }
  bool displayWithClockwise() const { return circularProgressLayer().displayWithClockwise; }

  bool isReboundAnimate() const { return isReboundAnimate_; }
  void setIsReboundAnimate(bool rebound) { isReboundAnimate_ = rebound; }
  float bigRebound() const { return bigRebound_; }
  void setBigRebound(float rebound) { bigRebound_ = rebound; }
  float smallRebound() const { return smallRebound_; }
  void setSmallRebound(float rebound) { smallRebound_ = rebound; }
  float animationDuration() const { return animationDuration_; }
  void setAnimationDuration(float seconds) { animationDuration_ = seconds; }

  std::shared_ptr<OrbixCircularProgressDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<OrbixCircularProgressDelegate> delegate) { delegate_ = std::move(delegate); }
  void onProgressUpdate(const platform::Value& number);

  void didMoveToWindow() override;

 private:
  void addProgressAnimation(float from, float to, double duration, bool easeOutOnly);

  bool isReboundAnimate_ = false;
  float bigRebound_ = kDefaultBigRebound;
  float smallRebound_ = kDefaultSmallRebound;
  float animationDuration_ = kDefaultAnimationDuration;
  std::weak_ptr<OrbixCircularProgressDelegate> delegate_;
};
