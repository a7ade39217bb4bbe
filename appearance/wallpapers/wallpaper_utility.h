#pragma once
// When the market home page marks its wallpaper entry as updated. The user defaults keep when the
// list was first opened from the "new" mark, when it was last opened from the update mark (or the
// list last changed on the server, when that is later), and whether the mark was already granted
// for that time. The mark is granted at most once per newer recent time, and never while that
// time lies ahead of the clock.
//
// Class operations only; main thread.

#include <cstdint>

class WallpaperUtility {
 public:
  static constexpr const char* kFirstDisplayTimeKey = "wallpaperGridViewFirstDisplayTime";
  static constexpr const char* kRecentlyDisplayTimeKey = "wallpaperGridViewRecentlyDisplayTime";
  static constexpr const char* kAlreadyDisplayKey = "wallpaperGridViewAlreadyDisplay";

  // YES once per new recent time that lies in the past; the answer is remembered.
  static bool needDisplayUpdateIcon();
  static void refreshWallpaperGridViewDisplayTime();
  static void setWallpaperGridViewFirstDisplayTime();
  // The list's last update on the server (seconds since 1970).
  static void refreshWallpaperUpdateTime(std::int64_t updateTime);
};
