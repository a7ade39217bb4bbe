#pragma once
// The night screen's picture mode (the colourful sky or the goddess style), kept in the user
// default "screenPictureMode", and the look every night-screen view takes from it: the day look
// (white text and lights, plain image names) or the night look (text and lights in
// nightLookColor(), image names with "_d"). The goddess mode keeps the day look around the clock.
//
// Beside it, the two small helpers of the night screen's settings: the lock time, and the report
// of a colour-theme change to the statistics services. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/color.h"

class ScreenSaverMode {
 public:
  static constexpr const char* kPictureModeKey = "screenPictureMode";
  static constexpr const char* kColorfulMode = "colorfulMode";
  static constexpr const char* kGoddessMode = "goddessMode";

  static bool isGoddessMode();
  static void setColorfulMode();
  static void setGoddessMode();
  static void setMode(std::string_view mode);
  static bool isCurrentDay();

  // (139, 167, 244): the text and lights of the night look.
  static platform::Color nightLookColor();
  // White by day, the night colour by night.
  static platform::Color lookColor();
  // The name with "_d" for the night look ("screensafe_clock_on" → "screensafe_clock_on_d").
  static std::string lookImageName(std::string_view name);
};

// "General.lockScreenTime": after how many minutes the night screen lets the device lock; -1 for
// never. Absent, it is 1 everywhere it is read: the lock tick, the settings row, the lock-time
// picker and the bell.
class NightScreenLockTime {
 public:
  static constexpr const char* kKey = "General.lockScreenTime";
  static constexpr std::int64_t kDefault = 1;
  static constexpr std::int64_t kNever = -1;

  static std::int64_t value();
  static void setValue(std::int64_t minutes);
};

class ScreenSaverHelper {
 public:
  // Counts a change to the theme key three ways: an analytics event, the outside analytics event
  // "ScreenSaverThemeChange.<key>" and the statistics record of the same name.
  static void trackEventChangeSreenTheme(std::string_view themeKey);
};
