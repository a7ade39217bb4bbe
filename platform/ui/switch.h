#pragma once
// An on/off switch: a rounded track with a round knob that slides to the right when on. A tap
// flips it (the knob slides over a quarter of a second) and sends value changed; setting it from
// code sends nothing, as on the phone.
//
// Its size is fixed at kWidth × kHeight points whatever frame it is made with. Main thread only.

#include <memory>

#include "platform/graphics/color.h"
#include "platform/ui/control.h"

namespace platform {

class SwitchKnob;

class Switch : public Control {
 public:
  static constexpr double kWidth = 79;
  static constexpr double kHeight = 27;
  static constexpr double kAnimationDuration = 0.25;

  // Keeps the frame's origin only.
  explicit Switch(const Rect& frame = {});

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);

  // The track's colour on the side the knob has left.
  const Color& onTintColor() const { return onTintColor_; }
  void setOnTintColor(const Color& color);
  // The outline of the track.
  const Color& tintColor() const { return tintColor_; }
  void setTintColor(const Color& color);
  const Color& thumbTintColor() const { return thumbTintColor_; }
  void setThumbTintColor(const Color& color);

  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  void endTracking(const Touch& touch, const Event& event) override;

 private:
  void placeKnob();

  bool on_ = false;
  Color onTintColor_ = Color::fromRGB255(0, 127, 234);
  Color tintColor_ = Color::fromWhite(0.75);
  Color thumbTintColor_ = Color::whiteColor();
  std::shared_ptr<View> onTrack_;
  std::shared_ptr<SwitchKnob> knob_;
};

}  // namespace platform
