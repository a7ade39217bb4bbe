#pragma once
// A view that paints a gradient of three colours over its bounds: linear from the top down (type
// 0) or radial from the centre (type 1, from an eighth to half of the shorter side), optionally
// extended past its start and its end. The night screen's sky is made of three of them. Main
// thread only.

#include <array>

#include "platform/graphics/color.h"
#include "plans/night/quartz_view.h"

class QuartzGradientView : public QuartzView {
 public:
  enum : int { kLinear = 0, kRadial = 1 };

  explicit QuartzGradientView(const platform::Rect& frame);

  void setColors(const std::array<platform::Color, 3>& colors);
  const std::array<platform::Color, 3>& colors() const { return colors_; }
  int type() const { return type_; }
  void setType(int type);
  void setExtendsPastStart(bool extends);
  void setExtendsPastEnd(bool extends);
  // 1 when the gradient extends past its start, plus 2 when it extends past its end.
  int drawingOptions() const { return (extendsPastStart_ ? 1 : 0) + (extendsPastEnd_ ? 2 : 0); }

  void drawInContext(platform::GraphicsContext& context, const platform::Rect& rect) override;

 private:
  std::array<platform::Color, 3> colors_;
  int type_ = kLinear;
  bool extendsPastStart_ = false;
  bool extendsPastEnd_ = false;
};
