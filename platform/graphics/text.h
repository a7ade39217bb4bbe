#pragma once
// Measuring text as the phone's string drawing does. Drawing is GraphicsContext::drawText, which
// lays text out exactly as these functions measure it.
//
// Lines: text wraps within the width limit (at words, long words broken at characters, or at
// characters) and keeps as many lines as the number-of-lines and height limits allow; the
// truncating modes put an ellipsis into the last kept line, the others drop what does not fit.
// A line is lineHeight() of the font high; the first baseline lies ascender() below the top.
// Results are whole points, rounded up, as the phone's measuring gives them.
//
// Main thread only (Pango's font caches are not shared between threads).

#include <cstddef>
#include <string_view>

#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"

namespace platform {

// The phone's numbering, so that stored or specified numbers convert with static_cast.
enum class TextAlignment : int { Left = 0, Center = 1, Right = 2 };
enum class LineBreakMode : int {
  WordWrap = 0,
  CharWrap = 1,
  Clip = 2,
  TruncateHead = 3,
  TruncateTail = 4,
  TruncateMiddle = 5,
};

struct TextOptions {
  TextAlignment alignment = TextAlignment::Left;
  LineBreakMode lineBreak = LineBreakMode::WordWrap;
  // 0: as many as fit; 1: one line that never wraps.
  int numberOfLines = 0;
};

// The size of the text on one line (line breaks in the text still start new lines).
Size measureText(std::string_view text, const Font& font);

// The size of the text laid out within the limit: a width of 0 or less (or infinite) does not
// wrap, a height of 0 or less (or infinite) keeps every line; at least one line is kept.
Size measureText(std::string_view text, const Font& font, Size limit, LineBreakMode mode = LineBreakMode::WordWrap,
                 int numberOfLines = 0);

// Where a caret before the byte at byteIndex of the text (its end for an index past it) stands when
// the text is laid out as measureText(text, font, {width, 0}) lays it out and drawn with that
// alignment in a box of that width: the caret's left edge and the top of its line, from the top
// left of the box. A caret at a wrap stands at the start of the next line.
Point caretPosition(std::string_view text, const Font& font, double width, std::size_t byteIndex,
                    TextAlignment alignment = TextAlignment::Left);

// The largest point size, from the font's own down to the minimum, at which the text fits the
// width on one line, and the size it then takes (its width cut to the limit when even the
// minimum does not fit).
struct FittedText {
  double pointSize = 0;
  Size size;
};
FittedText fitTextToWidth(std::string_view text, const Font& font, double minimumPointSize, double width);

}  // namespace platform
