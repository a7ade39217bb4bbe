#include "platform/graphics/text.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/text_engine.h"

namespace platform {

namespace {

// Shrinking steps of half a point keep the search short and the sizes readable.
constexpr double kShrinkStep = 0.5;

int combinedLineLimit(int numberOfLines, int heightLines) {
  if (numberOfLines <= 0) return heightLines;
  if (heightLines <= 0) return numberOfLines;
  return std::min(numberOfLines, heightLines);
}

bool limitsWidth(double width) { return width > 0 && std::isfinite(width); }

}  // namespace

Size measureText(std::string_view text, const Font& font) {
  return TextLayout(text, font, 0, LineBreakMode::WordWrap, 0).size();
}

Size measureText(std::string_view text, const Font& font, Size limit, LineBreakMode mode, int numberOfLines) {
  int maxLines = combinedLineLimit(numberOfLines, linesFittingHeight(font, limit.height));
  // A clipped single line never wraps: what does not fit is cut off at the edge.
  bool wraps = !(mode == LineBreakMode::Clip && maxLines == 1);
  Size size = TextLayout(text, font, wraps ? limit.width : 0, mode, maxLines).size();
  if (limitsWidth(limit.width)) size.width = std::min(size.width, std::ceil(limit.width));
  return size;
}

Point caretPosition(std::string_view text, const Font& font, double width, std::size_t byteIndex, TextAlignment alignment) {
  return TextLayout(text, font, width, LineBreakMode::WordWrap, 0).caretPosition(byteIndex, width, alignment);
}

FittedText fitTextToWidth(std::string_view text, const Font& font, double minimumPointSize, double width) {
  Size natural = measureText(text, font);
  if (natural.width <= width || natural.width <= 0) return {font.pointSize(), natural};
  double smallest = std::min(std::max(minimumPointSize, kShrinkStep), font.pointSize());
  // Widths grow in proportion to the size with hinting off, so the first guess is close; the
  // steps below only correct rounding.
  double guess = std::floor(font.pointSize() * width / natural.width / kShrinkStep) * kShrinkStep;
  double size = std::clamp(guess, smallest, font.pointSize());
  Size measured = measureText(text, font.withSize(size));
  while (measured.width > width && size > smallest) {
    size = std::max(smallest, size - kShrinkStep);
    measured = measureText(text, font.withSize(size));
  }
  measured.width = std::min(measured.width, std::ceil(std::max(width, 0.0)));
  return {size, measured};
}

}  // namespace platform
