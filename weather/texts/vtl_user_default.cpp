/*
 * Reads and writes boolean display preferences through the standard user defaults. The getters go
 * through storedBool, which takes the fallback for a key that has never been written, and the
 * setters through storeBool. The blur preference also checks the system version on reading, so a
 * stored true can still read as false.
 */
#include "weather/texts/vtl_user_default.h"

#include <string_view>

#include "platform/device/device.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"

namespace {

constexpr const char* kShowBlurImageKey = "showblurimage";

// Presence is tested before the value so that a stored false differs from no value: isOpenLocation
// gives true until something is stored, and a stored false then wins over that fallback.
bool storedBool(std::string_view key, bool whenAbsent) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (defaults.objectForKey(key).isNil()) return whenAbsent;
  return defaults.boolForKey(key);
}

void storeBool(bool value, std::string_view key) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setBool(value, key);
  defaults.synchronize();
}

bool systemBelowFive() { return platform::textDoubleValue(CvnApp::currentApp().systemVersion()) < 5; }

}  // namespace

vtlUserDefault& vtlUserDefault::sharedInstance() {
  return platform::Singleton<vtlUserDefault>::get("weather.vtlUserDefault");
}

bool vtlUserDefault::isShowBlurImage() const { return !systemBelowFive() && storedBool(kShowBlurImageKey, false); }

void vtlUserDefault::setIsShowBlurImage(bool show) { storeBool(show, kShowBlurImageKey); }

void vtlUserDefault::setDefaultIsShowBlurImage() {
  // Any stored value, even false, ends the call here, so repeated calls never overwrite a choice
  // already made.
  if (!platform::UserDefaults::standard().objectForKey(kShowBlurImageKey).isNil()) return;
  storeBool(!systemBelowFive() && platform::Device::current().model() != "iPod touch", kShowBlurImageKey);
}

bool vtlUserDefault::isMileWindSpeed() const { return storedBool("isMileWindSpeed", false); }
void vtlUserDefault::setMileWindSpeed(bool miles) { storeBool(miles, "isMileWindSpeed"); }
bool vtlUserDefault::isShowTenDaysForecastWeather() const { return storedBool("isShowTenDaysWeather", false); }
void vtlUserDefault::setTenDaysForcastWeather(bool tenDays) { storeBool(tenDays, "isShowTenDaysWeather"); }
bool vtlUserDefault::isShowWeekDayWeather() const { return storedBool("isShowWeekDay", true); }
void vtlUserDefault::setShowWeekDayWeather(bool weekday) { storeBool(weekday, "isShowWeekDay"); }
bool vtlUserDefault::isOpenLocation() const { return storedBool("isAllowLocation", true); }
void vtlUserDefault::setOpenLocation(bool open) { storeBool(open, "isAllowLocation"); }
