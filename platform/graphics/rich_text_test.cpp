/*
 * Follows rich text from markup to pixels: parsing is compared with expected runs, measuring with
 * plain text of known fonts, and drawing by counting coloured pixels in an offscreen image.
 * Expected sizes come from measureText rather than fixed numbers, so the checks hold whatever
 * metrics the installed font has.
 */
#include "platform/graphics/rich_text.h"

#include <gtest/gtest.h>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"

namespace platform {
namespace {

// Text around a rejected tag must join into one run, not split at the tag: "a <b>bold</b>" gives a
// single run. A colour name such as "red" makes the font tag unknown, and its closing tag then has
// nothing to end, so both stay as text.
TEST(RichTextTest, MarkupBecomesRunsAndAnythingUnknownStaysText) {
  Font base = Font::systemFont(14);
  struct Case {
    const char* markup;
    std::vector<std::string> texts;
    std::string plain;
  } cases[] = {
      {"充电 <font color=\"#7BC13C\">80%</font> 完成", {"充电 ", "80%", " 完成"}, "充电 80% 完成"},
      {"a <b>bold</b>", {"a <b>bold</b>"}, "a <b>bold</b>"},
      {"5 < 6 &amp; 7 &gt; 6", {"5 < 6 & 7 > 6"}, "5 < 6 & 7 > 6"},
      {"<font color=\"red\">x</font>", {"<font color=\"red\">x</font>"}, "<font color=\"red\">x</font>"},
      {"</font>end", {"</font>end"}, "</font>end"},
      {"<font size=\"20\">big <font color=\"#FF000080\">red</font></font>", {"big ", "red"}, "big red"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    RichText text = RichText::fromMarkup(c.markup, base);
    std::vector<std::string> texts;
    for (const TextRun& run : text.runs()) texts.push_back(run.text);
    EXPECT_EQ(texts, c.texts) << c.markup;
    EXPECT_EQ(text.plainText(), c.plain) << c.markup;
  }
  RichText nested = RichText::fromMarkup("<font size=\"20\">big <font color=\"#FF000080\">red</font></font>", base);
  EXPECT_EQ(nested.runs()[0].font->pointSize(), 20);
  EXPECT_FALSE(nested.runs()[0].color.has_value());
  // The inner tag sets only a colour, so the size of 20 has to come from the tag around it.
  EXPECT_EQ(nested.runs()[1].font->pointSize(), 20);
  // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(nested.runs()[1].color->alpha, 128 / 255.0, 1e-9);
}

TEST(RichTextTest, MeasuresLikePlainTextAndGrowsWithItsLargestRun) {
  Font base = Font::systemFont(14);
  RichText plain({TextRun{"Battery care", std::nullopt, std::nullopt}});
  EXPECT_EQ(measureRichText(plain, base), measureText("Battery care", base));
  RichText mixed({TextRun{"Battery ", std::nullopt, std::nullopt}, TextRun{"care", Font::systemFont(28), std::nullopt}});
  Size size = measureRichText(mixed, base);
  EXPECT_GT(size.height, measureText("care", base).height);
  EXPECT_GE(size.height, measureText("care", Font::systemFont(28)).height);
  EXPECT_GT(size.width, measureText("Battery care", base).width);
  // Wrapping keeps the lines the width allows.
  EXPECT_LE(measureRichText(mixed, base, {60, 0}).width, 60);
  // A height of 0 sets no limit, so the words that no longer fit beside each other at 60 wide add
  // a line instead of being dropped.
  EXPECT_GT(measureRichText(mixed, base, {60, 0}).height, size.height);
}

TEST(RichTextTest, RunsDrawInTheirOwnColourAndTheRestInTheFillColour) {
  Font base = Font::boldSystemFont(30);
  RichText text = RichText::fromMarkup("<font color=\"#FF0000\">MMM</font>MMM", base);
  GraphicsContext context({200, 40}, 1, false);
  context.setFillColor(Color::blueColor());
  context.drawRichText(text, Rect(0, 0, 200, 40), base);
  PixelBuffer pixels = context.makeImage()->pixels();
  int red = 0;
  int blue = 0;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      Rgba8 p = pixels.at(x, y);
      if (p.alpha < 200) continue;
      // A misplaced pixel takes away 1000 where a correct one adds 1, so strays show up in the
      // sum. Between 41 and 99 both colours are accepted, because where the first three letters
      // end depends on the font.
      if (p.red > 200 && p.blue < 50) red += x < 100 ? 1 : -1000;
      if (p.blue > 200 && p.red < 50) blue += x > 40 ? 1 : -1000;
    }
  }
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
}

}  // namespace
}  // namespace platform
