// Pictures of the night screen's picture clock: digits in three sizes, the separators, the week-day
// marks in English and Chinese, the half-of-day marks and the heart trace's background. They are
// drawn in the night artwork's cyan, which the colour themes turn to their hue; an "_off" mark is
// the same shape, faint.

#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

const Color kTimeWatchInk = Color::fromRGB255(3, 235, 245);

void addTimeWatchDigits(std::vector<ArtPiece>& pieces) {
  for (int digit = 0; digit <= 9; ++digit) {
    const std::string text = std::to_string(digit);
    pieces.push_back({"time_watch_big_number_" + text + ".png", {40, 64}, [text](Canvas& c) {
                        c.label(text, c.bounds(), 60, kTimeWatchInk, false);
                      }});
    pieces.push_back({"time_watch_middle_number_0" + text + ".png", {20, 32}, [text](Canvas& c) {
                        c.label(text, c.bounds(), 28, kTimeWatchInk, false);
                      }});
    pieces.push_back({"time_watch_small_number_0" + text + ".png", {10, 16}, [text](Canvas& c) {
                        c.label(text, c.bounds(), 14, kTimeWatchInk, false);
                      }});
  }
}

void addTimeWatchSeparators(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"date_point.png", {6, 16}, [](Canvas& c) {
                      c.context().setFillColor(kTimeWatchInk);
                      c.context().fillEllipse(Rect(1.5, 12, 3, 3));
                    }});
  pieces.push_back({"time_point.png", {14, 64}, [](Canvas& c) {
                      c.context().setFillColor(kTimeWatchInk);
                      c.context().fillEllipse(Rect(4, 20, 6, 6));
                      c.context().fillEllipse(Rect(4, 40, 6, 6));
                    }});
  pieces.push_back({"point.png", {8, 32}, [](Canvas& c) {
                      c.context().setFillColor(kTimeWatchInk);
                      c.context().fillEllipse(Rect(2, 10, 4, 4));
                      c.context().fillEllipse(Rect(2, 20, 4, 4));
                    }});
}

// A week-day mark: the day's short name, bright when on, faint when off.
void addWeekdayMarks(std::vector<ArtPiece>& pieces, const std::string& stem, const char* const names[7]) {
  for (int day = 1; day <= 7; ++day) {
    for (bool on : {true, false}) {
      const std::string text = names[day - 1];
      pieces.push_back({stem + std::to_string(day) + (on ? "_on.png" : "_off.png"), {28, 16}, [text, on](Canvas& c) {
                          c.label(text, c.bounds(), 11, withAlpha(kTimeWatchInk, on ? 1 : 0.3));
                        }});
    }
  }
}

void addHalfDayMarks(std::vector<ArtPiece>& pieces) {
  const struct {
    const char* stem;
    const char* text;
  } marks[] = {{"screensafe_clock_am_en", "AM"}, {"screensafe_clock_pm_en", "PM"},
               {"screensafe_clock_am_cn", "上午"}, {"screensafe_clock_pm_cn", "下午"}};
  for (const auto& mark : marks) {
    for (bool on : {true, false}) {
      const std::string text = mark.text;
      pieces.push_back({std::string(mark.stem) + (on ? "_on.png" : "_off.png"), {30, 16}, [text, on](Canvas& c) {
                          c.label(text, c.bounds(), 11, withAlpha(kTimeWatchInk, on ? 1 : 0.3));
                        }});
    }
  }
}

// The heart trace's sky, one for each screen height, and the soft light that pulses over its top.
void addHeartBackgrounds(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"heart_top_light.png", {320, 240}, [](Canvas& c) {
                      c.context().drawRadialGradient(
                          platform::Gradient::evenlySpaced({withAlpha(kTimeWatchInk, 0.28), withAlpha(kTimeWatchInk, 0)}),
                          {160, 0}, 0, {160, 0}, 220);
                    }});
  for (int height : {480, 568}) {
    pieces.push_back({"background_" + std::to_string(height) + ".png", {320, static_cast<double>(height)}, [](Canvas& c) {
                        c.panel(c.bounds(), 0, Color::fromRGB255(14, 18, 26), Color::fromRGB255(26, 40, 48));
                      }});
  }
}

}  // namespace

std::vector<ArtPiece> timeWatchPieces() {
  std::vector<ArtPiece> pieces;
  addTimeWatchDigits(pieces);
  addTimeWatchSeparators(pieces);
  static const char* const kEnglishDays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  static const char* const kChineseDays[7] = {"一", "二", "三", "四", "五", "六", "日"};
  addWeekdayMarks(pieces, "screensafe_weekday_day0", kEnglishDays);
  addWeekdayMarks(pieces, "screensafe_weekday_cn_day0", kChineseDays);
  addHalfDayMarks(pieces);
  addHeartBackgrounds(pieces);
  return pieces;
}

}  // namespace art
