/*
 * Keeps two dates and a flag in the user defaults and works out from them whether the update mark
 * is due. refreshWallpaperUpdateTime moves the recent date forward and clears the flag;
 * needDisplayUpdateIcon sets the flag as it answers true, so asking uses the answer up. Until a
 * first date is stored, both leave the defaults unchanged.
 */
#include "appearance/wallpapers/wallpaper_utility.h"

#include <cmath>

#include "platform/foundation/clock.h"
#include "platform/foundation/user_defaults.h"

namespace {

platform::UserDefaults& wallpaperUtilityDefaults() { return platform::UserDefaults::standard(); }

void storeWallpaperUtilityNow(const char* key) {
  wallpaperUtilityDefaults().setObject(platform::Date::fromSince1970(platform::Clock::current().now()), key);
  wallpaperUtilityDefaults().synchronize();
}

}  // namespace

bool WallpaperUtility::needDisplayUpdateIcon() {
  platform::UserDefaults& defaults = wallpaperUtilityDefaults();
  const std::optional<platform::Date> first = defaults.dateForKey(kFirstDisplayTimeKey);
  if (!first) return false;
  const double now = std::trunc(platform::Clock::current().now());
  if (now < std::trunc(first->since1970())) return false;
  const std::optional<platform::Date> recent = defaults.dateForKey(kRecentlyDisplayTimeKey);
  // now is cut to whole seconds but the recent time is not: a recent time of 100.4 is refused at
  // 100.9, since 100.4 < 100 fails, and passes from 101 on.
  if (!recent || !(recent->since1970() < now)) return false;
  if (defaults.boolForKey(kAlreadyDisplayKey)) return false;
  defaults.setBool(true, kAlreadyDisplayKey);
  defaults.synchronize();
  return true;
}

void WallpaperUtility::refreshWallpaperGridViewDisplayTime() { storeWallpaperUtilityNow(kRecentlyDisplayTimeKey); }

void WallpaperUtility::setWallpaperGridViewFirstDisplayTime() { storeWallpaperUtilityNow(kFirstDisplayTimeKey); }

void WallpaperUtility::refreshWallpaperUpdateTime(std::int64_t updateTime) {
  platform::UserDefaults& defaults = wallpaperUtilityDefaults();
  const std::optional<platform::Date> first = defaults.dateForKey(kFirstDisplayTimeKey);
  if (!first) return;
  const std::optional<platform::Date> recent = defaults.dateForKey(kRecentlyDisplayTimeKey);
  const double reference = (recent ? *recent : *first).since1970();
  // An equal or older server time must not clear the flag, or the same list fetched twice would
  // grant the mark twice.
  if (!(static_cast<double>(updateTime) > reference)) return;
  defaults.setObject(platform::Date::fromSince1970(static_cast<double>(updateTime)), kRecentlyDisplayTimeKey);
  defaults.setBool(false, kAlreadyDisplayKey);
  defaults.synchronize();
}
