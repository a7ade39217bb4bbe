/*
 * Tests a label's measuring, shrinking and drawing without fixed pixel sizes for the text.
 * Expected sizes come from measureText with the same font, so the checks hold whatever the font's
 * exact metrics are. Drawing is checked by taking a snapshot of the view and counting dark and red
 * pixels, which shows the colour used but not the shapes of the letters.
 */
#include "platform/ui/label.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/text.h"
#include "platform/ui/snapshot.h"

namespace platform {
namespace {

const char kLong[] = "Charging complete: the battery is full and can be unplugged now";

TEST(LabelTest, SizeToFitMeasuresOneLineOrWrapsWithinTheWidth) {
  Label label(Rect(5, 6, 100, 10));
  label.setText("充电 Charge");
  label.sizeToFit();
  // Fitting changes the size alone; the origin stays at (5, 6).
  EXPECT_EQ(label.frame(), Rect(Point{5, 6}, measureText("充电 Charge", Font::systemFont(17))));

  Font font = Font::systemFont(14);
  struct Case {
    int lines;
    int expectedLines;
  };
  // With 0 lines the text wraps freely and expectedLines of 0 stands for no exact count, so the
  // height need only exceed three lines. With 2 it must equal that of a two-line sample.
  for (Case c : {Case{0, 0}, Case{2, 2}}) {
    Label wrapped(Rect(0, 0, 120, 10));
    wrapped.setFont(font);
    wrapped.setText(kLong);
    wrapped.setNumberOfLines(c.lines);
    wrapped.sizeToFit();
    Size all = measureText(kLong, font, Size{120, 0}, LineBreakMode::TruncateTail, c.lines);
    EXPECT_EQ(wrapped.bounds().size, all);
    EXPECT_LE(wrapped.bounds().width(), 120);
    if (c.expectedLines > 0) {
      EXPECT_EQ(wrapped.bounds().height(), measureText("x\nx", font).height);
    } else {
      EXPECT_GT(wrapped.bounds().height(), 3 * font.lineHeight());
    }
  }

  Label empty(Rect(0, 0, 50, 20));
  empty.sizeToFit();
  EXPECT_EQ(empty.bounds().size, (Size{0, 0}));
}

TEST(LabelTest, ShrinksToFitTheWidthDownToTheMinimumSize) {
  Label label(Rect(0, 0, 100, 30));
  label.setFont(Font::systemFont(20));
  label.setText("Short");
  label.setAdjustsFontSizeToFitWidth(true);
  label.setMinimumFontSize(10);
  EXPECT_EQ(label.fontForDrawing().pointSize(), 20);  // fits already

  label.setText("A longer label");
  double shrunk = label.fontForDrawing().pointSize();
  EXPECT_LT(shrunk, 20);
  EXPECT_GT(shrunk, 10);
  EXPECT_LE(measureText(label.text(), label.fontForDrawing()).width, 100);

  label.setText(kLong);
  EXPECT_EQ(label.fontForDrawing().pointSize(), 10);  // stops at the minimum
  label.setMinimumFontSize(0);
  label.setMinimumScaleFactor(0.75);
  // With the minimum size at 0 the factor decides: 0.75 * 20 = 15.
  EXPECT_EQ(label.fontForDrawing().pointSize(), 15);

  label.setNumberOfLines(2);  // only one-line labels shrink
  EXPECT_EQ(label.fontForDrawing().pointSize(), 20);
}

// Columns of the picture where something dark was drawn, and whether any was red.
struct Ink {
  int dark = 0;
  int red = 0;
};

// Counts pixels over the whole snapshot. Pixels less than half opaque are skipped, which leaves
// out the clear background and the faint edges of letters. The two tests cannot both hold for one
// pixel, since red must be above 150 for one and below 80 for the other.
Ink inkOf(View& view) {
  Snapshot shot = snapshot(view);
  Ink ink;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      Rgba8 p = shot.pixels.at(x, y);
      if (p.alpha < 128) continue;
      if (p.red > 150 && p.green < 80) ++ink.red;
      if (p.red < 80 && p.green < 80 && p.blue < 80) ++ink.dark;
    }
  }
  return ink;
}

TEST(LabelTest, DrawsItsTextInTheColourOfItsState) {
  Label label(Rect(0, 0, 160, 30));
  label.setText("充电 100%");
  Ink normal = inkOf(label);
  // The threshold is a loose lower bound that tells drawn text from a few stray pixels.
  EXPECT_GT(normal.dark, 50);
  EXPECT_EQ(normal.red, 0);

  label.setHighlightedTextColor(Color::redColor());
  label.setHighlighted(true);
  Ink highlighted = inkOf(label);
  EXPECT_GT(highlighted.red, 50);
  EXPECT_EQ(highlighted.dark, 0);

  label.setText("");
  EXPECT_EQ(inkOf(label).red, 0);
}

}  // namespace
}  // namespace platform
