/*
 * Turns a requested font name into an installed family, a weight and a slant. Font::named tries
 * the table of full names, then the two prefix rules, and last the system face, while the Font
 * keeps the name it was asked by. A Font holds no metrics: ascender, descender and lineHeight pass
 * the font to the shared text engine on each call.
 */
#include "platform/graphics/font.h"

#include <charconv>
#include <optional>

#include "platform/foundation/ascii.h"
#include "platform/foundation/log.h"
#include "platform/graphics/text_engine.h"

namespace platform {

namespace {

constexpr const char* kSans = "Liberation Sans";
constexpr const char* kSerif = "Liberation Serif";
constexpr const char* kMono = "Liberation Mono";
constexpr const char* kRoboto = "Roboto";
constexpr const char* kRounded = "Comfortaa";
constexpr const char* kCantarell = "Cantarell";

// The family points at a string literal, so a Face can be copied and returned freely; Font makes
// its own string from it.
struct Face {
  const char* family;
  int weight;
  bool italic;
};

struct NamedFace {
  std::string_view name;
  Face face;
};

// The table of font.h; names compare without regard to case.
constexpr NamedFace kNamedFaces[] = {
    {"Helvetica", {kSans, Font::kRegular, false}},
    {"HelveticaNeue", {kSans, Font::kRegular, false}},
    {"Helvetica Neue", {kSans, Font::kRegular, false}},
    {".HelveticaNeueUI", {kSans, Font::kRegular, false}},
    {"Arial", {kSans, Font::kRegular, false}},
    {"ArialMT", {kSans, Font::kRegular, false}},
    {"Helvetica-Bold", {kSans, Font::kBold, false}},
    {"HelveticaNeue-Bold", {kSans, Font::kBold, false}},
    {".HelveticaNeueUI-Bold", {kSans, Font::kBold, false}},
    {"Arial-BoldMT", {kSans, Font::kBold, false}},
    {"Arial-Bold", {kSans, Font::kBold, false}},
    {"Helvetica-Oblique", {kSans, Font::kRegular, true}},
    {"Arial-ItalicMT", {kSans, Font::kRegular, true}},
    {"Helvetica-BoldOblique", {kSans, Font::kBold, true}},
    {"Arial-BoldItalicMT", {kSans, Font::kBold, true}},
    {"HelveticaNeue-Light", {kRoboto, Font::kLight, false}},
    {"Helvetica-Light", {kRoboto, Font::kLight, false}},
    {"HelveticaNeue-UltraLight", {kRoboto, Font::kThin, false}},
    {"HelveticaNeue-Thin", {kRoboto, Font::kThin, false}},
    {"HelveticaNeue-Medium", {kRoboto, Font::kMedium, false}},
    {"Roboto", {kRoboto, Font::kRegular, false}},
    {"Roboto-Regular", {kRoboto, Font::kRegular, false}},
    {"Roboto-Thin", {kRoboto, Font::kThin, false}},
    {"Roboto-Light", {kRoboto, Font::kLight, false}},
    {"Roboto-Medium", {kRoboto, Font::kMedium, false}},
    {"Roboto-Bold", {kRoboto, Font::kBold, false}},
    {"Gotham Rounded", {kRounded, Font::kRegular, false}},
    {"LockClock-Light", {kCantarell, Font::kLight, false}},
    {"451-CAI978", {kRoboto, Font::kLight, false}},
    {"STHeitiSC-Light", {"Noto Sans CJK SC", Font::kRegular, false}},
    {"STHeitiSC-Medium", {"Noto Sans CJK SC", Font::kBold, false}},
    {"Heiti SC", {"Noto Sans CJK SC", Font::kRegular, false}},
    {"STHeitiTC-Light", {"Noto Sans CJK TC", Font::kRegular, false}},
    {"STHeitiTC-Medium", {"Noto Sans CJK TC", Font::kBold, false}},
    {"Heiti TC", {"Noto Sans CJK TC", Font::kRegular, false}},
    {"HiraKakuProN-W3", {"Noto Sans CJK JP", Font::kRegular, false}},
    {"HiraKakuProN-W6", {"Noto Sans CJK JP", Font::kBold, false}},
    {"Hiragino Kaku Gothic ProN", {"Noto Sans CJK JP", Font::kRegular, false}},
    {"Courier", {kMono, Font::kRegular, false}},
    {"Courier-Bold", {kMono, Font::kBold, false}},
    {"Courier New", {kMono, Font::kRegular, false}},
    {"CourierNewPSMT", {kMono, Font::kRegular, false}},
    {"Georgia", {kSerif, Font::kRegular, false}},
    {"Times New Roman", {kSerif, Font::kRegular, false}},
    {"TimesNewRomanPSMT", {kSerif, Font::kRegular, false}},
    {"Verdana", {"DejaVu Sans", Font::kRegular, false}},
    {"Trebuchet MS", {"DejaVu Sans", Font::kRegular, false}},
};

bool startsWithLetters(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// "GothamRounded-Light", "GothamRounded-Book", "GothamRounded-Bold"...
std::optional<Face> roundedFace(std::string_view name) {
  // Written without a space, so the table has to supply "Gotham Rounded" itself.
  constexpr std::string_view prefix = "GothamRounded";
  if (!startsWithLetters(name, prefix)) return std::nullopt;
  std::string_view style = name.substr(prefix.size());
  // Only the start of the style is compared, so "-LightItalic" also gives the light face, upright.
  // A style that matches neither test, or no style at all, takes the regular weight.
  if (startsWithLetters(style, "-Light")) return Face{kRounded, Font::kLight, false};
  if (startsWithLetters(style, "-Bold")) return Face{kRounded, Font::kBold, false};
  return Face{kRounded, Font::kRegular, false};
}

// "TitilliumText14L" alone or with a weight suffix such as "-250wt" or "-800wt".
std::optional<Face> titilliumFace(std::string_view name) {
  constexpr std::string_view prefix = "TitilliumText14L";
  if (!startsWithLetters(name, prefix)) return std::nullopt;
  std::string_view style = name.substr(prefix.size());
  // The hyphen has to go before the number is read: from_chars would take "-800wt" as minus 800,
  // and a bold request would come out thin.
  if (style.starts_with('-')) style.remove_prefix(1);
  int weight = Font::kRegular;
  // Reading stops at the first character that is not a digit, so "250wt" gives 250. With no
  // leading number, or one too large for an int, from_chars leaves weight as it was, so the bare
  // name stays at 400.
  std::from_chars(style.data(), style.data() + style.size(), weight);
  // The number picks one of three faces: 250 is below 400 and gives thin, 400 gives regular, and
  // 600 or 800 gives bold.
  if (weight < 400) return Face{kCantarell, Font::kThin, false};
  if (weight < 600) return Face{kCantarell, Font::kRegular, false};
  return Face{kCantarell, Font::kBold, false};
}

std::optional<Face> faceNamed(std::string_view name) {
  for (const NamedFace& entry : kNamedFaces) {
    // The whole name must match, so "Helvetica" does not catch "Helvetica-Bold" and the order of
    // the table's rows does not matter for different names.
    if (equalsIgnoringAsciiCase(entry.name, name)) return entry.face;
  }
  if (auto face = roundedFace(name)) return face;
  return titilliumFace(name);
}

}  // namespace

Font::Font(std::string name, std::string family, double pointSize, int weight, bool italic)
    : name_(std::move(name)), family_(std::move(family)), pointSize_(pointSize), weight_(weight), italic_(italic) {}

// The three system factories skip the lookup but pass the same values the table holds for these
// names, so systemFont(12) equals named("Helvetica", 12). A change to one place needs the same
// change in the other.
Font Font::systemFont(double pointSize) { return Font("Helvetica", kSans, pointSize, kRegular, false); }

Font Font::boldSystemFont(double pointSize) { return Font("Helvetica-Bold", kSans, pointSize, kBold, false); }

Font Font::italicSystemFont(double pointSize) { return Font("Helvetica-Oblique", kSans, pointSize, kRegular, true); }

Font Font::named(std::string_view name, double pointSize) {
  if (std::optional<Face> face = faceNamed(name)) {
    // Keeps the caller's spelling: "arial" finds the "Arial" row, yet name() returns "arial".
    return Font(std::string(name), face->family, pointSize, face->weight, face->italic);
  }
  // The key contains the font name, so each unknown name gets a message of its own while repeats
  // share a key.
  logOnce("graphics.font." + std::string(name), "graphics",
          "no face stands in for the font \"" + std::string(name) + "\"; the system font draws it");
  Font font = systemFont(pointSize);
  // Only the name differs from the system font. Equality ignores names, so this font still equals
  // systemFont of the same size.
  font.name_ = std::string(name);
  return font;
}

// Reuses the face already found instead of looking the name up again, so a font that fell back
// keeps its fallback face and logs nothing here.
Font Font::withSize(double pointSize) const { return Font(name_, family_, pointSize, weight_, italic_); }

double Font::ascender() const { return TextEngine::shared().metrics(*this).ascender; }

double Font::descender() const { return TextEngine::shared().metrics(*this).descender; }

double Font::lineHeight() const { return TextEngine::shared().metrics(*this).lineHeight; }

}  // namespace platform
