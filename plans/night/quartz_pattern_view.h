#pragma once
// A drawing view that shows what the night screen's drawing can fill with a repeating tile: a
// coloured 16 × 16 checker of four 8 × 8 squares (blue at the top left and bottom right, pale
// blue-grey in the other two), and the same checker as a stencil without colour of its own, whose
// two squares take the colour it is painted in while the others stay clear. It draws six sample
// rectangles: filled and stroked with the coloured tile, then filled and stroked with the stencil
// in red and green, then in blue. Tiles line up with the view's top-left corner.
//
// No screen creates it; the night-screen gallery pictures it. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "plans/night/quartz_view.h"
#include "platform/graphics/color.h"

namespace platform {
class Image;
}

class QuartzPatternView : public QuartzView {
 public:
  static constexpr double kPatternSide = 16;
  static constexpr double kStrokeWidth = 10;

  // One sample: its rectangle, filled or stroked, with the coloured tile (no colour) or with the
  // stencil painted in `color`.
  struct Sample {
    platform::Rect rect;
    bool stroked = false;
    std::optional<platform::Color> color;
  };

  static platform::Color inkColor() { return platform::Color::fromRGB255(29, 156, 215); }
  static platform::Color paperColor() { return platform::Color::fromRGB255(204, 224, 244); }
  static std::vector<Sample> samples();

  explicit QuartzPatternView(const platform::Rect& frame);

  const platform::Image& coloredPattern() const { return *coloredPattern_; }
  const platform::Image& uncoloredPattern() const { return *uncoloredPattern_; }

  void drawInContext(platform::GraphicsContext& context, const platform::Rect& rect) override;

 private:
  void drawSample(platform::GraphicsContext& context, const Sample& sample) const;

  std::shared_ptr<platform::Image> coloredPattern_;
  std::shared_ptr<platform::Image> uncoloredPattern_;
};
