// The drawing views of the night screen: the pattern samples, pixel by pixel, and the gradient's
// drawing options.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "plans/night/quartz_gradient_view.h"
#include "plans/night/quartz_pattern_view.h"
#include "plans/night/screen_saver_back_view.h"
#include "platform/ui/snapshot.h"

namespace {

using platform::Point;
using platform::Rgba8;

Rgba8 opaque(const platform::Color& color) {
  const auto byte = [](double component) { return static_cast<std::uint8_t>(component * 255 + 0.5); };
  return {byte(color.red), byte(color.green), byte(color.blue), 255};
}

const Rgba8 kClear{0, 0, 0, 0};

// Tiles count from the view's corner: a point is in an ink square when it lies in the left half of
// its tile as often as in the upper half.
bool inInkSquare(int x, int y) { return (x % 16 < 8) == (y % 16 < 8); }
// Away from the squares' edges, where the drawing may blend two squares.
bool nearSquareEdge(int v) { return v % 8 == 0 || v % 8 == 7; }

// Each sample at one pixel a point, pixel by pixel on a 3-point grid: a fill shows ink and paper
// squares where the checker has them, across its whole rectangle; a stroke shows them on a band
// reaching 5 points either side of the edge and leaves the inside clear; nothing lies beyond.
TEST(QuartzPatternView, EachSampleShowsItsTileWhereItPaints) {
  auto view = std::make_shared<QuartzPatternView>(platform::Rect(0, 0, 320, 480));
  const platform::Snapshot picture = platform::snapshot(*view, 1);
  for (const QuartzPatternView::Sample& sample : QuartzPatternView::samples()) {
    SCOPED_TRACE(std::to_string(sample.rect.origin.x) + "," + std::to_string(sample.rect.origin.y));
    const Rgba8 ink = sample.color ? opaque(*sample.color) : opaque(QuartzPatternView::inkColor());
    const Rgba8 paper = sample.color ? kClear : opaque(QuartzPatternView::paperColor());
    const platform::Rect& r = sample.rect;
    int checked = 0;
    int wrong = 0;
    for (int y = static_cast<int>(r.minY()) - 12; y < r.maxY() + 12; y += 3) {
      for (int x = static_cast<int>(r.minX()) - 12; x < r.maxX() + 12; x += 3) {
        if (nearSquareEdge(x) || nearSquareEdge(y)) continue;
        const double px = x + 0.5, py = y + 0.5;
        const double outside = std::max({r.minX() - px, px - r.maxX(), r.minY() - py, py - r.maxY()});
        const double inside = std::min({px - r.minX(), r.maxX() - px, py - r.minY(), r.maxY() - py});
        const bool painted = sample.stroked ? (outside < 4 && inside < 4) : outside < -1;
        const bool blank = sample.stroked ? (outside > 6 || inside > 6) : outside > 1;
        if (!painted && !blank) continue;
        const Rgba8 expected = painted ? (inInkSquare(x, y) ? ink : paper) : kClear;
        ++checked;
        if (!(picture.at({px, py}) == expected)) ++wrong;
      }
    }
    EXPECT_GT(checked, 500);
    EXPECT_EQ(wrong, 0) << "of " << checked << " points";
  }
}

TEST(QuartzGradientView, TheDrawingOptionsSayWhichEndsItExtendsPast) {
  const struct {
    bool start, end;
    int options;
  } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 3}};
  for (const auto& c : cases) {
    QuartzGradientView view(platform::Rect(0, 0, 10, 10));
    view.setExtendsPastStart(c.start);
    view.setExtendsPastEnd(c.end);
    EXPECT_EQ(view.drawingOptions(), c.options) << c.start << c.end;
  }
}

// The sky's set-up that nothing asks for lays the colourful gradients over what the view holds and
// keeps older ones; a rebuild replaces only the gradients the view holds at the time.
TEST(ScreenSaverBackView, InitViewAddsTheColourfulSkyOverOlderGradients) {
  auto back = std::make_shared<ScreenSaverBackView>(platform::Rect(0, 0, 320, 568));
  back->updateBackViewGoddessMode();
  const std::size_t goddess = back->subviews().size();
  QuartzGradientView* sea = back->dayView();
  ASSERT_TRUE(sea);
  back->initView();
  EXPECT_EQ(back->subviews().size(), goddess + 3);
  EXPECT_TRUE(sea->superview()) << "the older gradients stay";
  ASSERT_NE(back->dayView(), sea);
  EXPECT_EQ(back->dayView()->colors()[0], platform::Color::fromRGB255(143, 193, 240));
  EXPECT_EQ(back->nightView()->colors()[0], platform::Color::fromRGB255(24, 31, 67));
  EXPECT_EQ(back->subviews().back().get(), back->nightView()) << "on top of everything";
  back->updateBackViewColorfulMode();
  EXPECT_EQ(back->subviews().size(), goddess + 3) << "a rebuild replaces the three it holds";
}

}  // namespace
