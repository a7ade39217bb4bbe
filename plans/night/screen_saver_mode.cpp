#include "plans/night/screen_saver_mode.h"

#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "plans/night/screen_saver_data_source.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"

bool ScreenSaverMode::isGoddessMode() {
  return platform::UserDefaults::standard().stringForKey(kPictureModeKey) == std::string(kGoddessMode);
}

void ScreenSaverMode::setColorfulMode() { setMode(kColorfulMode); }
void ScreenSaverMode::setGoddessMode() { setMode(kGoddessMode); }

void ScreenSaverMode::setMode(std::string_view mode) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setObject(platform::Value(std::string(mode)), kPictureModeKey);
  defaults.synchronize();
}

bool ScreenSaverMode::isCurrentDay() {
  return isGoddessMode() || ScreenSaverDataSource::shearedInstance().IsCurrentIsDay();
}

platform::Color ScreenSaverMode::nightLookColor() { return platform::Color::fromRGB255(139, 167, 244); }

platform::Color ScreenSaverMode::lookColor() {
  return isCurrentDay() ? platform::Color::whiteColor() : nightLookColor();
}

std::string ScreenSaverMode::lookImageName(std::string_view name) {
  return isCurrentDay() ? std::string(name) : std::string(name) + "_d";
}

std::int64_t NightScreenLockTime::value() {
  platform::Value stored = platform::UserDefaults::standard().objectForKey(kKey);
  return stored.isNil() ? kDefault : stored.integerValue();
}

void NightScreenLockTime::setValue(std::int64_t minutes) {
  platform::UserDefaults::standard().setInteger(minutes, kKey);
}

void ScreenSaverHelper::trackEventChangeSreenTheme(std::string_view themeKey) {
  const std::string event = "ScreenSaverThemeChange." + std::string(themeKey);
  kGATracker::sharedTracker().trackEvent("Operation", "更换屏保主题", themeKey, 1);
  CvnApp::sharedInstance().logEvent(event);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(event);
}
