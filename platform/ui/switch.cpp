/*
 * Builds the switch from three layers: the light track with its outline, painted by the control
 * itself, a coloured view over it that shows only when on, and the knob on top. The state lives in
 * on_, and placeKnob turns it into frames and alpha. setOn calls placeKnob directly or inside an
 * animation, and a tap goes through the same setOn before it notifies the targets.
 */
#include "platform/ui/switch.h"

#include "platform/graphics/graphics_context.h"

namespace platform {

// The round knob, drawn with a soft edge so it stands out on either colour of the track.
class SwitchKnob : public View {
 public:
  explicit SwitchKnob(const Rect& frame) : View(frame) {
    // Touches go to the switch, whose endTracking does the flipping.
    setUserInteractionEnabled(false);
    setOpaque(false);
  }

  void setFill(const Color& fill) {
    fill_ = fill;
    setNeedsDisplay();
  }

  void drawRect(GraphicsContext& context, const Rect&) override {
    Rect disc = bounds().insetBy(1, 1);
    context.setFillColor(fill_);
    context.setStrokeColor(Color::fromWhite(0.6));
    context.setLineWidth(1);
    context.addEllipse(disc);
    context.fillAndStrokePath();
  }

 private:
  Color fill_ = Color::whiteColor();
};

Switch::Switch(const Rect& frame)
    : Control(Rect(frame.origin, Size{kWidth, kHeight})),
      onTrack_(std::make_shared<View>(Rect(0, 0, kHeight, kHeight))),
      knob_(std::make_shared<SwitchKnob>(Rect(0, 0, kHeight, kHeight))) {
  setOpaque(false);
  onTrack_->setUserInteractionEnabled(false);
  onTrack_->setBackgroundColor(onTintColor_);
  onTrack_->layer().setCornerRadius(kHeight / 2);
  addSubview(onTrack_);
  addSubview(knob_);
  placeKnob();
}

// On, the knob sits at x = 79 - 27 = 52 and the coloured view spans the full 79 points; off, that
// view shrinks to 27 points under the knob and fades out.
void Switch::placeKnob() {
  double x = on_ ? bounds().width() - kHeight : 0;
  knob_->setFrame(Rect(x, 0, kHeight, kHeight));
  onTrack_->setFrame(Rect(0, 0, x + kHeight, kHeight));
  onTrack_->setAlpha(on_ ? 1 : 0);
}

void Switch::setOn(bool on, bool animated) {
  if (on_ == on) return;
  on_ = on;
  if (animated) {
    View::animate(kAnimationDuration, [this] { placeKnob(); });
  } else {
    placeKnob();
  }
}

void Switch::setOnTintColor(const Color& color) {
  onTintColor_ = color;
  onTrack_->setBackgroundColor(color);
}

void Switch::setTintColor(const Color& color) {
  tintColor_ = color;
  setNeedsDisplay();
}

void Switch::setThumbTintColor(const Color& color) {
  thumbTintColor_ = color;
  knob_->setFill(color);
}

Size Switch::sizeThatFits(Size) const { return {kWidth, kHeight}; }

void Switch::drawRect(GraphicsContext& context, const Rect&) {
  // Half a point in, so the one-point outline, centred on the path, stays within the bounds: 78 ×
  // 26 with a corner radius of 13.
  Rect track = bounds().insetBy(0.5, 0.5);
  if (track.isNull()) return;
  context.addRoundedRect(track, track.height() / 2);
  context.setFillColor(Color::fromWhite(0.94));
  context.setStrokeColor(tintColor_);
  context.setLineWidth(1);
  context.fillAndStrokePath();
}

void Switch::endTracking(const Touch&, const Event&) {
  // A finger lifted outside the control changes nothing and sends nothing.
  if (!isTouchInside()) return;
  setOn(!on_, true);
  sendActionsForControlEvents(ControlEvent::kValueChanged);
}

}  // namespace platform
