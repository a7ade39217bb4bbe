/*
 * Turns a small markup of font tags and four entities into runs of styled text, and measures such
 * text for layout. The reader gathers characters under the style on top of a stack and emits them
 * as one run whenever a tag changes that style. Whatever it does not recognise stays in the text
 * as written, so reading never fails. Measuring combines the caller's line limit with the one the
 * height gives before laying the text out.
 */
#include "platform/graphics/rich_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/graphics/text_engine.h"

namespace platform {

namespace {

// The full style in force at one nesting level. fontChanged is inherited by inner tags, and tells
// a font set by markup from the base font.
struct MarkupStyle {
  Font font;
  std::optional<Color> color;
  bool fontChanged = false;
};

std::optional<Color> markupHexColor(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // Stopping early means a character that is not a hex digit, so "#12G456" is refused rather than
  // read as 0x12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Six digits get full alpha, giving both forms one layout: "#FF8000" becomes 0xFF8000FF, read
  // below as 255, 128, 0 and alpha 1.
  if (text.size() == 6) value = (value << 8) | 0xFF;
  return Color::fromRGB255((value >> 24) & 0xFF, (value >> 16) & 0xFF, (value >> 8) & 0xFF, (value & 0xFF) / 255.0);
}

// The value of name="..." inside a tag's text, or nothing.
std::optional<std::string_view> markupAttributeValue(std::string_view tag, std::string_view name) {
  std::string pattern = std::string(name) + "=\"";
  std::size_t at = tag.find(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t start = at + pattern.size();
  std::size_t end = tag.find('"', start);
  if (end == std::string_view::npos) return std::nullopt;
  return tag.substr(start, end - start);
}

// The style an opening <font ...> tag gives over the outer one; nothing when the tag says
// something this markup does not know, so that it is kept as text.
std::optional<MarkupStyle> openedStyle(std::string_view tag, const MarkupStyle& outer) {
  MarkupStyle style = outer;
  // The caller has already matched these four characters; a shorter tag would make substr throw.
  std::string_view rest = tag.substr(4);  // after "font"
  if (!rest.empty() && rest.front() != ' ') return std::nullopt;
  if (auto color = markupAttributeValue(rest, "color")) {
    style.color = markupHexColor(*color);
    if (!style.color) return std::nullopt;
  }
  // The face is applied before the size, so it takes over the outer point size and a size
  // attribute in the same tag can still replace it.
  if (auto face = markupAttributeValue(rest, "face")) {
    style.font = Font::named(*face, style.font.pointSize());
    style.fontChanged = true;
  }
  if (auto size = markupAttributeValue(rest, "size")) {
    double points = 0;
    auto [end, error] = std::from_chars(size->data(), size->data() + size->size(), points);
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (error != std::errc() || end != size->data() + size->size() || !(points > 0)) return std::nullopt;
    style.font = style.font.withSize(points);
    style.fontChanged = true;
  }
  return style;
}

// An entity at the start of the text and the character it stands for.
std::optional<std::pair<std::size_t, char>> markupEntityAt(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
  for (const auto& [name, character] : kEntities) {
    if (text.substr(0, name.size()) == name) return std::make_pair(name.size(), character);
  }
  return std::nullopt;
}

// Serves one read, as the result is moved out at the end. The bottom of the style stack is the
// base style and is never popped, so there is a current style throughout.
class MarkupReader {
 public:
  explicit MarkupReader(const Font& base) { styles_.push_back({base, std::nullopt, false}); }

  RichText read(std::string_view markup) {
    std::size_t i = 0;
    while (i < markup.size()) {
      char c = markup[i];
      if (c == '&') {
        if (auto entity = markupEntityAt(markup.substr(i))) {
          // The decoded character is not scanned again, so "&amp;lt;" gives the text "&lt;" and
          // not "<".
          pending_ += entity->second;
          i += entity->first;
          continue;
        }
      } else if (c == '<') {
        std::size_t close = markup.find('>', i);
        if (close != std::string_view::npos && readTag(markup.substr(i + 1, close - i - 1))) {
          i = close + 1;
          continue;
        }
      }
      // Ordinary characters land here, and so does the first character of a refused tag or entity.
      // Scanning resumes right after it, so entities inside a refused tag are still decoded.
      pending_ += c;
      ++i;
    }
    flush();
    return std::move(result_);
  }

 private:
  bool readTag(std::string_view tag) {
    if (tag == "/font") {
      // A closing tag with nothing open is refused and stays as text.
      if (styles_.size() == 1) return false;
      // The gathered text belongs to the style about to go, so it must be emitted before the stack
      // changes; the opening branch does the same.
      flush();
      styles_.pop_back();
      return true;
    }
    if (tag.substr(0, 4) != "font") return false;
    std::optional<MarkupStyle> style = openedStyle(tag, styles_.back());
    if (!style) return false;
    flush();
    styles_.push_back(*style);
    return true;
  }

  void flush() {
    if (pending_.empty()) return;
    const MarkupStyle& style = styles_.back();
    TextRun run{std::move(pending_), std::nullopt, style.color};
    // Without a font from markup the run's font stays empty, leaving the choice to the base font
    // given at layout.
    if (style.fontChanged) run.font = style.font;
    result_.append(std::move(run));
    pending_.clear();
  }

  std::vector<MarkupStyle> styles_;
  std::string pending_;
  RichText result_;
};

// Zero or less means no limit on that side, so a plain minimum would be wrong: 0 and 5 give 5,
// while 3 and 2 give 2.
int combinedRichLineLimit(int numberOfLines, int heightLines) {
  if (numberOfLines <= 0) return heightLines;
  if (heightLines <= 0) return numberOfLines;
  return std::min(numberOfLines, heightLines);
}

}  // namespace

RichText RichText::fromMarkup(std::string_view markup, const Font& baseFont) {
  return MarkupReader(baseFont).read(markup);
}

std::string RichText::plainText() const {
  std::string text;
  for (const TextRun& run : runs_) text += run.text;
  return text;
}

Size measureRichText(const RichText& text, const Font& baseFont, Size limit, LineBreakMode mode, int numberOfLines) {
  int maxLines = combinedRichLineLimit(numberOfLines, linesFittingHeight(baseFont, limit.height));
  // A single clipped line is laid out with width 0 in place of the limit, and its size is cut to
  // the limit afterwards.
  bool wraps = !(mode == LineBreakMode::Clip && maxLines == 1);
  Size size = TextLayout(text, baseFont, wraps ? limit.width : 0, mode, maxLines).size();
  // The limit is rounded up before the cut, so 100.4 allows a width of up to 101. Zero, negative
  // and infinite limits cut nothing.
  if (limit.width > 0 && std::isfinite(limit.width)) size.width = std::min(size.width, std::ceil(limit.width));
  return size;
}

}  // namespace platform
