#pragma once
// Fonts by the phone's names, standing in with faces installed here (through fontconfig).
//
// | phone name(s)                                              | face used                        |
// |------------------------------------------------------------|----------------------------------|
// | system font, "Helvetica", "HelveticaNeue", "Arial",        | Liberation Sans (metric twin of  |
// |   "ArialMT", ".HelveticaNeueUI"                             |   Arial)                         |
// | bold system font, "Helvetica-Bold", "HelveticaNeue-Bold",  | Liberation Sans Bold             |
// |   "Arial-BoldMT", "Arial-Bold", ".HelveticaNeueUI-Bold"     |                                  |
// | italic system font, "Arial-ItalicMT", "Helvetica-Oblique"  | Liberation Sans Italic           |
// | "Arial-BoldItalicMT", "Helvetica-BoldOblique"              | Liberation Sans Bold Italic      |
// | "HelveticaNeue-Light", "Helvetica-Light"                   | Roboto Light                     |
// | "HelveticaNeue-UltraLight", "HelveticaNeue-Thin",          | Roboto Thin                      |
// |   "Roboto-Thin"                                            |                                  |
// | "HelveticaNeue-Medium", "Roboto-Medium"                    | Roboto Medium                    |
// | "Roboto", "Roboto-Regular", "Roboto-Light", "Roboto-Bold"  | Roboto of that weight            |
// | "Gotham Rounded", "GothamRounded-Book"/"-Medium"           | Comfortaa (rounded)              |
// | "GothamRounded-Light"                                      | Comfortaa Light                  |
// | "GothamRounded-Bold"                                       | Comfortaa Bold                   |
// | "TitilliumText14L" and "TitilliumText14L-…" (by weight:    | Cantarell: Thin below 400,       |
// |   "-250wt", "-400wt", "-600wt", "-800wt"…)                  |   Regular, Bold from 600         |
// | "LockClock-Light"                                          | Cantarell Light                  |
// | "451-CAI978" (the night clock's digits)                    | Roboto Light                     |
// | "STHeitiSC-Light"/"-Medium", "Heiti SC"                    | Noto Sans CJK SC                 |
// | "STHeitiTC-Light"/"-Medium", "Heiti TC"                    | Noto Sans CJK TC                 |
// | "HiraKakuProN-W3"/"-W6", "Hiragino Kaku Gothic ProN"       | Noto Sans CJK JP                 |
// | "Courier", "Courier New", "CourierNewPSMT", "Courier-Bold" | Liberation Mono                  |
// | "Georgia", "Times New Roman", "TimesNewRomanPSMT"          | Liberation Serif                 |
// | "Verdana", "Trebuchet MS"                                  | DejaVu Sans                      |
// | any other name                                             | the system font (logged once)    |
//
// Every face falls back to Noto Sans CJK SC, then to fontconfig's own choice, for characters it
// lacks, so Chinese and Japanese text draws real glyphs in any font.
//
// Sizes are in points; one point is one unit of a drawing context's user space. Metrics come from
// Pango at a fixed resolution with hinting off, so they depend only on the installed fonts.
// Metrics and text (text.h) may be used on the main thread only.

#include <string>
#include <string_view>

namespace platform {

class Font {
 public:
  // CSS-style weights.
  static constexpr int kThin = 100;
  static constexpr int kLight = 300;
  static constexpr int kRegular = 400;
  static constexpr int kMedium = 500;
  static constexpr int kBold = 700;

  static Font systemFont(double pointSize);
  static Font boldSystemFont(double pointSize);
  static Font italicSystemFont(double pointSize);
  // The phone's face name, mapped by the table above.
  static Font named(std::string_view name, double pointSize);

  // The same face at another size.
  Font withSize(double pointSize) const;

  // The phone name the font was asked by ("Helvetica" and "Helvetica-Bold" for the system fonts).
  const std::string& name() const { return name_; }
  // The installed family that draws it.
  const std::string& family() const { return family_; }
  double pointSize() const { return pointSize_; }
  int weight() const { return weight_; }
  bool isItalic() const { return italic_; }

  // Distance from the baseline up to the top of the tallest glyphs (positive).
  double ascender() const;
  // Distance from the baseline down to the bottom of the lowest glyphs (negative, as on the phone).
  double descender() const;
  // Baseline to baseline of wrapped lines.
  double lineHeight() const;

  friend bool operator==(const Font& a, const Font& b) {
    return a.family_ == b.family_ && a.pointSize_ == b.pointSize_ && a.weight_ == b.weight_ && a.italic_ == b.italic_;
  }

 private:
  Font(std::string name, std::string family, double pointSize, int weight, bool italic);

  std::string name_;
  std::string family_;
  double pointSize_;
  int weight_;
  bool italic_;
};

}  // namespace platform
