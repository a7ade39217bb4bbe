/*
 * Checks how font names resolve to installed faces and how text is measured, wrapped, truncated,
 * shrunk and drawn. Expected values come mostly from other measurements of the same font instead
 * of fixed numbers, so the tests depend on which families are installed more than on exact glyph
 * widths. The drawing tests paint into a GraphicsContext and scan its pixels with inkColumns to
 * find where the ink starts and stops. Sizes come back in whole points, rounded up, while
 * lineHeight() is not rounded, which is why heights are compared with std::ceil of a number of
 * lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/graphics/text_engine.h"

namespace platform {
namespace {

// ASCII only, so a byte offset into it is also a character offset, which the caret test relies on.
const std::string kLong = "The battery lasts longer when it is charged in short steps and kept cool.";
const std::string kChinese = "充电完成，请拔下充电器";

// Columns of the drawn image that hold any ink.
std::pair<int, int> inkColumns(const PixelBuffer& pixels) {
  // A blank image leaves these starting values, so the result is {width, -1}, with first beyond
  // last.
  int first = pixels.width, last = -1;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      if (pixels.at(x, y).alpha > 0) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return {first, last};
}

TEST(FontTest, PhoneNamesMapToInstalledFaces) {
  struct Case {
    const char* name;
    const char* family;
    int weight;
    bool italic;
  };
  // The style in a name does not always carry over: STHeitiSC-Light is expected at regular weight,
  // and 451-CAI978 at light weight though its name says nothing of it. The lower-case
  // helvetica-bold shows that case does not matter there.
  const Case cases[] = {
      {"Arial", "Liberation Sans", Font::kRegular, false},
      {"ArialMT", "Liberation Sans", Font::kRegular, false},
      {"Arial-BoldMT", "Liberation Sans", Font::kBold, false},
      {"helvetica-bold", "Liberation Sans", Font::kBold, false},
      {"Arial-ItalicMT", "Liberation Sans", Font::kRegular, true},
      {"HelveticaNeue-Light", "Roboto", Font::kLight, false},
      {"Helvetica-Light", "Roboto", Font::kLight, false},
      {"Roboto-Thin", "Roboto", Font::kThin, false},
      {"Gotham Rounded", "Comfortaa", Font::kRegular, false},
      {"GothamRounded-Bold", "Comfortaa", Font::kBold, false},
      {"GothamRounded-Light", "Comfortaa", Font::kLight, false},
      {"TitilliumText14L", "Cantarell", Font::kRegular, false},
      {"TitilliumText14L-250wt", "Cantarell", Font::kThin, false},
      {"TitilliumText14L-800wt", "Cantarell", Font::kBold, false},
      {"LockClock-Light", "Cantarell", Font::kLight, false},
      {"451-CAI978", "Roboto", Font::kLight, false},
      {"STHeitiSC-Light", "Noto Sans CJK SC", Font::kRegular, false},
      {"Heiti TC", "Noto Sans CJK TC", Font::kRegular, false},
      {"Courier", "Liberation Mono", Font::kRegular, false},
      {"Georgia", "Liberation Serif", Font::kRegular, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font font = Font::named(c.name, 16);
    // name() keeps the name that was asked for, while family() gives the face that stands in for
    // it.
    EXPECT_EQ(font.name(), c.name);
    EXPECT_EQ(font.family(), c.family);
    EXPECT_EQ(font.weight(), c.weight);
    EXPECT_EQ(font.isItalic(), c.italic);
    // Fails on a machine without the family, where Pango would otherwise substitute another font
    // and the measurements below would shift.
    EXPECT_TRUE(TextEngine::shared().hasFamily(font.family()));
    EXPECT_EQ(font.pointSize(), 16);
  }
  EXPECT_EQ(Font::systemFont(14), Font::named("Helvetica", 14));
  EXPECT_EQ(Font::boldSystemFont(14).weight(), Font::kBold);
  EXPECT_EQ(Font::systemFont(14).withSize(20).pointSize(), 20);
}

TEST(FontTest, UnknownNameFallsBackToTheSystemFontAndIsLoggedOnce) {
  // The capture has to exist before the first lookup, or the message that lookup logs would be
  // missed.
  LogCapture log;
  Font font = Font::named("NoSuchFace-Regular", 12);
  Font again = Font::named("NoSuchFace-Regular", 13);
  EXPECT_EQ(font.family(), Font::systemFont(12).family());
  EXPECT_EQ(font.name(), "NoSuchFace-Regular");
  int mentions = 0;
  // The comparison adds 0 or 1, so this counts lines that mention the name, not occurrences within
  // a line.
  for (const std::string& line : log.lines()) mentions += line.find("NoSuchFace") != std::string::npos;
  EXPECT_EQ(mentions, 1);
  EXPECT_EQ(again.pointSize(), 13);
}

TEST(FontTest, MetricsScaleWithTheSize) {
  Font arial = Font::named("Arial", 16);
  EXPECT_GT(arial.ascender(), 0);
  EXPECT_LT(arial.descender(), 0);
  // The descender is negative, so subtracting it adds the depth below the baseline to the height
  // above it.
  EXPECT_GE(arial.lineHeight(), arial.ascender() - arial.descender());
  // Arial's own proportions, which its metric twin shares: a line is about 1.15 em.
  EXPECT_NEAR(arial.lineHeight(), 16 * 1.15, 0.5);
  // The tight tolerance holds only if font metrics are left unrounded: rounding each line height
  // to whole points could put the doubled value off by up to a point.
  EXPECT_NEAR(Font::named("Arial", 32).lineHeight(), 2 * arial.lineHeight(), 1e-6);
}

TEST(TextTest, OneLineMeasures) {
  Font arial = Font::named("Arial", 16);
  Size shortSize = measureText("Charge", arial);
  Size longSize = measureText("Charge complete", arial);
  EXPECT_GT(shortSize.width, 0);
  EXPECT_GT(longSize.width, shortSize.width);
  // At about 1.15 em a 16 point line is some 18.4 points high, which measures as 19.
  EXPECT_EQ(shortSize.height, std::ceil(arial.lineHeight()));
  EXPECT_EQ(measureText("Charge complete", arial), longSize);
  EXPECT_EQ(shortSize.width, std::ceil(shortSize.width));
  // Empty text has no height either; it does not count as one blank line.
  EXPECT_EQ(measureText("", arial), (Size{0, 0}));
  // A bigger or bolder font is wider.
  EXPECT_GT(measureText("Charge", Font::named("Arial", 32)).width, shortSize.width * 1.8);
  EXPECT_GT(measureText("Charge", Font::boldSystemFont(16)).width, shortSize.width);
}

TEST(TextTest, ChineseAndJapaneseDrawRealGlyphs) {
  for (const char* text : {"充电完成，请拔下充电器", "充電完成", "充電が完了しました"}) {
    SCOPED_TRACE(text);
    for (const Font& font : {Font::named("Arial", 16), Font::named("Gotham Rounded", 16), Font::systemFont(14)}) {
      // Width 0 and line count 0 mean no limit, so the whole text is laid out and each of its
      // characters is checked for a glyph.
      TextLayout layout(text, font, 0, LineBreakMode::WordWrap, 0);
      EXPECT_EQ(layout.unknownGlyphCount(), 0);
      EXPECT_GT(layout.size().width, 0);
    }
  }
  Font arial = Font::named("Arial", 16);
  // A prefix must measure narrower than the whole, which boxes of zero width or dropped characters
  // would not give.
  EXPECT_GT(measureText(kChinese, arial).width, measureText("充电", arial).width);
}

TEST(TextTest, WrappingGrowsTheHeightLineByLine) {
  Font arial = Font::named("Arial", 14);
  double line = arial.lineHeight();
  Size oneLine = measureText(kLong, arial);
  // A height of 0 sets no limit, so the width alone decides how many lines there are.
  Size wrapped = measureText(kLong, arial, {100, 0});
  EXPECT_LE(wrapped.width, 100);
  // Recovers the line count from the rounded height. Five lines of about 16.1 points make 80.5,
  // measured as 81, and 81 / 16.1 still rounds to 5.
  int lines = static_cast<int>(std::lround(wrapped.height / line));
  EXPECT_GE(lines, 4);
  EXPECT_NEAR(wrapped.height, std::ceil(lines * line), 1);
  EXPECT_GT(measureText(kLong, arial, {60, 0}).height, wrapped.height);
  // A limit wider than the text does not widen the result: the size is the text's own, not the
  // box's.
  EXPECT_EQ(measureText(kLong, arial, {10000, 0}), oneLine);
  // Line breaks in the text always start new lines.
  EXPECT_EQ(measureText("one\ntwo", arial).height, std::ceil(2 * line));
}

TEST(TextTest, ACaretStandsBeforeItsCharacterOnItsLine) {
  Font arial = Font::named("Arial", 14);
  const double line = arial.lineHeight();
  // The arguments after the font are the box width and the byte index. Empty text still has a
  // caret position, although it measures as nothing.
  EXPECT_EQ(caretPosition("Charge", arial, 200, 0), (Point{0, 0}));
  EXPECT_EQ(caretPosition("", arial, 200, 0), (Point{0, 0}));
  // After a character: its width; past the end: the end.
  EXPECT_NEAR(caretPosition("Charge", arial, 200, 3).x, measureText("Cha", arial).width, 1);
  EXPECT_NEAR(caretPosition("Charge", arial, 200, 99).x, measureText("Charge", arial).width, 1);
  // "充" is three bytes: the caret after it stands where the one-character text ends.
  EXPECT_NEAR(caretPosition("充电", arial, 200, 3).x, measureText("充", arial).width, 1);
  // A line break and a wrap both start a new line; the caret at a wrap opens the next one.
  EXPECT_EQ(caretPosition("one\ntwo", arial, 200, 4), (Point{0, line}));
  const std::string_view words = kLong;
  // Finds the byte after the second space: the spaces stand at 3 and 11, so this is 12, the start
  // of "lasts". A box as wide as the first 12 bytes holds "The battery " and pushes "lasts" to the
  // second line.
  const std::size_t secondLine = words.find(' ', words.find(' ') + 1) + 1;
  Point wrapped = caretPosition(words, arial, measureText(words.substr(0, secondLine), arial).width, secondLine);
  EXPECT_EQ(wrapped, (Point{0, line}));
  // Centred and right-aligned text moves the caret with its line.
  const double width = measureText("two", arial).width;
  // The box is 40 points wider than the text, so centring moves the line by 20. Right-aligned, the
  // caret at byte 3, the end of the text, stands at the box's right edge.
  EXPECT_NEAR(caretPosition("two", arial, width + 40, 0, TextAlignment::Center).x, 20, 1);
  EXPECT_NEAR(caretPosition("two", arial, width + 40, 3, TextAlignment::Right).x, width + 40, 1);
}

TEST(TextTest, LineLimitsFromHeightAndNumberOfLines) {
  Font arial = Font::named("Arial", 14);
  double line = arial.lineHeight();
  for (LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap, LineBreakMode::TruncateTail,
                             LineBreakMode::TruncateHead, LineBreakMode::TruncateMiddle}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Only whole lines count: 2.5 lines of height keep two. The truncating modes must fill both
    // lines before they shorten the text.
    EXPECT_EQ(measureText(kLong, arial, {100, 2.5 * line}, mode).height, std::ceil(2 * line));
    // With no height limit, the last argument alone caps the lines.
    EXPECT_EQ(measureText(kLong, arial, {100, 0}, mode, 3).height, std::ceil(3 * line));
    EXPECT_EQ(measureText(kLong, arial, {100, 1}, mode).height, std::ceil(line));  // at least a line
    EXPECT_LE(measureText(kLong, arial, {100, 0}, mode, 1).width, 100);
  }
}

TEST(TextTest, TruncationMakesAOneLineTextFit) {
  Font arial = Font::named("Arial", 16);
  const TextOptions modes[] = {
      {TextAlignment::Left, LineBreakMode::TruncateTail, 1},
      {TextAlignment::Left, LineBreakMode::TruncateHead, 1},
      {TextAlignment::Left, LineBreakMode::TruncateMiddle, 1},
      {TextAlignment::Left, LineBreakMode::Clip, 1},
  };
  for (const TextOptions& options : modes) {
    SCOPED_TRACE(static_cast<int>(options.lineBreak));
    // These are the same width, mode and line count as the drawing below uses, so both must arrive
    // at the same size.
    Size measured = measureText(kLong, arial, {120, 0}, options.lineBreak, 1);
    EXPECT_LE(measured.width, 120);
    EXPECT_EQ(measured.height, std::ceil(arial.lineHeight()));
    // At scale 2 a point is two pixels, so the box from 10 to 130 points covers pixel columns 20
    // to 260.
    GraphicsContext context({300, 40}, 2);
    context.setFillColor(Color::blackColor());
    Size drawn = context.drawText(kLong, Rect(10, 5, 120, 30), arial, options);
    EXPECT_EQ(drawn, measured);
    auto [first, last] = inkColumns(context.makeImage()->pixels());
    EXPECT_GE(first, 2 * 10);
    EXPECT_LE(last, 2 * 130);
  }
}

TEST(TextTest, CharacterWrapBreaksWordsWithoutHyphens) {
  Font font = Font::systemFont(16);
  // The measured width is rounded up to a whole point; dividing over ten letters keeps that error
  // to a tenth of a point per letter.
  double advance = measureText(std::string(10, 'W'), font).width / 10;
  // Room for six letters and less than a hyphen more; eighteen letters make three full lines,
  // and a hyphen at each break would push letters onto a fourth.
  double width = 6 * advance + 2;
  std::string word(18, 'W');
  // Word wrapping has no space to break at here, so it must fall back to breaking between letters
  // and give the same three lines.
  for (LineBreakMode mode : {LineBreakMode::CharWrap, LineBreakMode::WordWrap}) {
    SCOPED_TRACE(static_cast<int>(mode));
    EXPECT_EQ(measureText(word, font, {width, 0}, mode).height, std::ceil(3 * font.lineHeight()));
  }
}

// Japanese wraps between phrases, not inside a word: each text gets a width that ends just after
// the character where a break between any two characters would fall, and the line must break
// before the phrase that character belongs to. Chinese, which has no kana, still breaks between
// any characters, and character wrapping stays what it says.
TEST(TextTest, JapaneseWrapsBetweenPhrasesAndChineseAnywhere) {
  struct Case {
    const char* text;
    const char* firstLineByCharacters;  // what fits the width
    const char* secondLineStart;        // where the line must break
    LineBreakMode mode;
  };
  // In the first case the width holds six characters, up to ク, but the break must come before クリーン
  // and leave five on the line. The last case has the same text and width, and character wrapping
  // breaks after the sixth.
  const Case cases[] = {
      {"はじめてのクリーン", "はじめてのク", "クリーン", LineBreakMode::WordWrap},
      {"真夜中すぎにバッテリーを見に来ました", "真夜中すぎにバッテリーを見に来ま", "来ました", LineBreakMode::WordWrap},
      {"真夜中すぎにバッテリーを見に来ました", "真夜中すぎにバッテリーを見に来ま", "来ました", LineBreakMode::TruncateTail},
      {"充电完成，请拔下充电器", "充电完成，请拔", "下充电器", LineBreakMode::WordWrap},
      {"はじめてのクリーン", "はじめてのク", "リーン", LineBreakMode::CharWrap},
  };
  const Font font = Font::systemFont(14);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(static_cast<int>(c.mode)));
    const std::string text = c.text;
    // The extra point is slack for rounding and is far less than another full-width character
    // needs at 14 points.
    const double width = measureText(c.firstLineByCharacters, font).width + 1;
    TextLayout layout(text, font, width, c.mode, 2);
    EXPECT_EQ(layout.lineCount(), 2);
    // The caret at a wrap belongs to the line it opens, so x = 0 one line down proves that the
    // break falls exactly at this byte. A later break would leave the caret on the first line, and
    // an earlier one would give it an x above 0. Each start string is long enough to occur once in
    // its text, as find() returns the first match.
    EXPECT_EQ(layout.caretPosition(text.find(c.secondLineStart), width, TextAlignment::Left),
              (Point{0, font.lineHeight()}));
  }
  // A phrase wider than the line breaks between characters rather than run past the edge.
  const std::string word = "バッテリーバッテリーバッテリー";
  // Room for five characters of a fifteen-character word that offers no phrase break that would
  // fit.
  const double narrow = measureText("バッテリー", font).width + 1;
  EXPECT_LE(measureText(word, font, {narrow, 0}).width, narrow);
}

TEST(TextTest, FittingShrinksTheFontDownToTheMinimum) {
  Font font = Font::systemFont(20);
  double natural = measureText(kLong, font).width;
  // The arguments after the font are the minimum point size and the width to fit.
  FittedText unchanged = fitTextToWidth("Short", font, 10, 300);
  EXPECT_EQ(unchanged.pointSize, 20);
  FittedText half = fitTextToWidth(kLong, font, 5, natural / 2);
  EXPECT_LT(half.pointSize, 20);
  // Half the width needs about half of 20 points, so a result below 9 would have shrunk further
  // than necessary. The minimum of 5 plays no part here.
  EXPECT_GE(half.pointSize, 9);
  EXPECT_LE(half.size.width, natural / 2);
  // The reported size must match a fresh measurement at the reduced font, not a scaled estimate.
  EXPECT_EQ(measureText(kLong, font.withSize(half.pointSize)).width, half.size.width);
  FittedText floor = fitTextToWidth(kLong, font, 16, 50);
  EXPECT_EQ(floor.pointSize, 16);
  // At the minimum size the text is still too wide, so the reported width is capped at the 50
  // points available.
  EXPECT_EQ(floor.size.width, 50);
}

TEST(TextTest, DrawingAlignsWithinTheRectangleInTheFillColour) {
  Font font = Font::systemFont(14);
  double textWidth = measureText("OK", font).width;
  struct Case {
    TextAlignment alignment;
    double expectedLeft;  // points
  };
  // The left edge follows from the free space: none of it for left, half for centre and all of it
  // for right.
  const Case cases[] = {
      {TextAlignment::Left, 0},
      {TextAlignment::Center, (100 - textWidth) / 2},
      {TextAlignment::Right, 100 - textWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    GraphicsContext context({100, 20}, 1);
    context.setFillColor(Color::redColor());
    context.drawText("OK", Rect(0, 0, 100, 20), font, TextOptions{c.alignment, LineBreakMode::WordWrap, 0});
    PixelBuffer pixels = context.makeImage()->pixels();
    auto [first, last] = inkColumns(pixels);
    // The tolerance covers the blank margins inside the glyphs and the rounding up of the measured
    // width.
    EXPECT_NEAR(first, c.expectedLeft, 3);
    EXPECT_NEAR(last, c.expectedLeft + textWidth, 3);
    bool onlyRed = true;
    for (int y = 0; y < pixels.height; ++y) {
      // Every pixel is tested, including the untouched ones, whose green and blue are zero as
      // well.
      for (int x = 0; x < pixels.width; ++x) onlyRed &= pixels.at(x, y).green == 0 && pixels.at(x, y).blue == 0;
    }
    EXPECT_TRUE(onlyRed);
  }
  // A clipped line wider than its box starts at the left edge whatever the alignment.
  std::vector<PixelBuffer> clipped;
  for (TextAlignment alignment : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
    GraphicsContext context({100, 20}, 1);
    context.drawText(kLong, Rect(10, 0, 80, 20), font, TextOptions{alignment, LineBreakMode::Clip, 1});
    clipped.push_back(context.makeImage()->pixels());
  }
  EXPECT_NEAR(inkColumns(clipped[0]).first, 10, 2);
  // Comparing whole buffers shows that the alignment has no effect at all once the line overflows,
  // beyond merely starting in the same column.
  EXPECT_EQ(clipped[1].bytes, clipped[0].bytes);
  EXPECT_EQ(clipped[2].bytes, clipped[0].bytes);
}

TEST(TextTest, DamagedTextStillMeasures) {
  Font font = Font::systemFont(14);
  // Neither byte can occur in valid UTF-8. The text must come out wider than "Battery", so the bad
  // bytes have to take up room instead of vanishing or ending the text early.
  std::string damaged = std::string("Bat") + '\xff' + '\xfe' + "tery";
  EXPECT_GT(measureText(damaged, font).width, measureText("Battery", font).width);
  GraphicsContext context({100, 20}, 1);
  EXPECT_GT(context.drawText(damaged, Point{0, 0}, font).width, 0);
}

}  // namespace
}  // namespace platform
