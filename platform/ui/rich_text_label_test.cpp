/*
 * Checks that markup becomes plain text plus styled runs, which raise the measured size, colour
 * the drawn pixels and last until a different plain text is set.
 */
#include "platform/ui/rich_text_label.h"

#include <gtest/gtest.h>

#include "platform/ui/snapshot.h"

namespace platform {
namespace {

TEST(RichTextLabelTest, TextIsPlainAndAPlainTextDropsTheRuns) {
  auto label = std::make_shared<RichTextLabel>(Rect(0, 0, 200, 30));
  label->setFont(Font::systemFont(16));
  label->setMarkup("Level <font color=\"#7BC13C\" size=\"24\">80%</font>");
  EXPECT_EQ(label->text(), "Level 80%");
  EXPECT_EQ(label->richText().runs().size(), 2u);
  // The 24-point run makes the line taller than the same words measured wholly at 16 points.
  Size rich = label->sizeThatFits({200, 30});
  EXPECT_GT(rich.height, measureText("Level 80%", Font::systemFont(16)).height);

  label->setText("Level 80%");
  EXPECT_EQ(label->richText().runs().size(), 2u);  // the same text: still the runs
  label->setText("Charged");
  EXPECT_TRUE(label->richText().runs().empty());
  EXPECT_EQ(label->sizeThatFits({200, 30}), measureText("Charged", Font::systemFont(16)));
}

TEST(RichTextLabelTest, DrawsTheRunColourOverTheLabelsColour) {
  auto label = std::make_shared<RichTextLabel>(Rect(0, 0, 120, 40));
  label->setFont(Font::boldSystemFont(30));
  label->setTextColor(Color::blackColor());
  label->setMarkup("<font color=\"#00FF00\">■■</font>");
  Snapshot shot = snapshot(*label);
  int green = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      Rgba8 p = shot.pixels.at(x, y);
      // Counts pixels that are nearly pure green and nearly opaque: blended glyph edges are left
      // out, and glyphs drawn in the label's own black would count none.
      green += p.green > 200 && p.red < 50 && p.alpha > 200 ? 1 : 0;
    }
  }
  EXPECT_GT(green, 100);
}

}  // namespace
}  // namespace platform
