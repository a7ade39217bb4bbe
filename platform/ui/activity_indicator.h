#pragma once
// The spinning activity indicator: twelve spokes around a centre, one leading at full strength
// and the others fading behind it, turning a spoke a twelfth of a second on the main run loop's
// clock while it animates. Stopped, it stands still, and hides when hidesWhenStopped is set (the
// default).
//
// Main thread only.

#include <memory>

#include "platform/foundation/member_timer.h"
#include "platform/graphics/color.h"
#include "platform/ui/view.h"

namespace platform {

class Timer;

// The phone's numbering.
enum class ActivityIndicatorStyle : int { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View {
 public:
  static constexpr int kSpokes = 12;
  static constexpr double kStepInterval = 1.0 / kSpokes;

  // Framed at the origin with the style's size: 37 points for the large style, 20 for the others.
  explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
  ActivityIndicatorView(const Rect& frame, ActivityIndicatorStyle style);
  ~ActivityIndicatorView() override;

  ActivityIndicatorStyle activityIndicatorViewStyle() const { return style_; }
  // Takes the style's colour; the frame stays.
  void setActivityIndicatorViewStyle(ActivityIndicatorStyle style);
  const Color& color() const { return color_; }
  void setColor(const Color& color);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return static_cast<bool>(timer_); }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  static double diameterForStyle(ActivityIndicatorStyle style);
  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  void advance();

  ActivityIndicatorStyle style_;
  Color color_;
  bool hidesWhenStopped_ = true;
  MemberTimer timer_;
  // The leading spoke, clockwise from the top, and the clock reading it was reached at.
  int step_ = 0;
  double stepStart_ = 0;
};

}  // namespace platform
