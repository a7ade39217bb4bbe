#include "plans/night/screen_saver_data_source.h"

#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/time_zone.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"

namespace {

constexpr const char* kScreenSaverFolder = "screensaver";
constexpr const char* kScreenSaverSettingsFile = "screensaverseting.plist";
// The folder stays empty until the night screen's settings are first written.
const platform::KeptPlace screenSaverKept([] {
  return platform::Sandbox::current().documentsPath() + "/" + kScreenSaverFolder;
});
constexpr int kScreenSaverSecondsPerDay = 86400;

platform::Value defaultScreenSaverSettings() {
  return platform::Value::dictionary({
      {"ssk.dbgin", platform::Value("screensaver_background_img_day.png")},
      {"ssk.mbgin", platform::Value("screensaver_background_img_middle.png")},
      {"ssk.nbgin", platform::Value("screensaver_background_img_night.png")},
  });
}

}  // namespace

ScreenSaverDataSource& ScreenSaverDataSource::shearedInstance() {
  return platform::Singleton<ScreenSaverDataSource>::get("plans.ScreenSaverDataSource");
}

ScreenSaverDataSource::ScreenSaverDataSource() {
  readData();
  bIsIp5_ = checkDeviceIsIp5();
  // The opposite of the clock, so that the first showing plays a transition into the present look.
  bIsCurrentIsDay_ = !currentTimeIsDay();
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationWillResignActiveNotification, nullptr,
      [this](const platform::Notification&) { writeDataToFile(); }));
}

ScreenSaverDataSource::~ScreenSaverDataSource() = default;

void ScreenSaverDataSource::showScreenSaver() {
  if (bIsShowSetting_) return;
  bScreenSaverIsShow_ = true;
  bIsBackAnimation_ = false;
  platform::NotificationCenter::defaultCenter().post(kShowNotification);
}

void ScreenSaverDataSource::hiddenScreenSaver() {
  bScreenSaverIsShow_ = false;
  bIsBackAnimation_ = false;
  platform::NotificationCenter::defaultCenter().post(kHideNotification);
}

bool ScreenSaverDataSource::currentTimeIsDay() {
  const double now = platform::nowSince1970();
  const double local = platform::TimeZone::local().secondsFromGMT(platform::Date::fromSince1970(now)) + now;
  const long long whole = static_cast<long long>(std::trunc(local));
  const int t = static_cast<int>(((whole % kScreenSaverSecondsPerDay) + kScreenSaverSecondsPerDay) %
                                 kScreenSaverSecondsPerDay);
  if (t >= kDayStartSecond && t <= kDayEndSecond) {
    iNextChangeBackGroundTime_ = kDayEndSecond - t;
    return true;
  }
  iNextChangeBackGroundTime_ = t < kDayStartSecond ? kDayStartSecond - t : kScreenSaverSecondsPerDay - t;
  return false;
}

int ScreenSaverDataSource::getNextChangeBackGroundImageViewTime() {
  currentTimeIsDay();
  return iNextChangeBackGroundTime_;
}

void ScreenSaverDataSource::readData() {
  strScreenSaverPlistPath_.clear();
  const std::string folder = platform::Sandbox::current().documentsPath() + "/" + kScreenSaverFolder;
  if (!platform::files::exists(folder)) platform::files::createDirectories(folder);
  strScreenSaverPlistPath_ = folder + "/" + kScreenSaverSettingsFile;
  if (platform::files::exists(strScreenSaverPlistPath_)) {
    // A file that does not read as a dictionary leaves nothing to write back.
    allData_ = platform::readPropertyList(strScreenSaverPlistPath_, platform::PropertyListRoot::Dictionary);
  } else {
    allData_ = defaultScreenSaverSettings();
  }
}

void ScreenSaverDataSource::writeDataToFile() {
  iNextChangeBackGroundTime_ = -1;
  if (strScreenSaverPlistPath_.empty()) {
    strScreenSaverPlistPath_ = platform::Sandbox::current().documentsPath() + "/" + kScreenSaverFolder + "/" +
                               kScreenSaverSettingsFile;
  }
  if (!allData_.isDictionary()) return;
  platform::writePropertyList(allData_, strScreenSaverPlistPath_);
}

bool ScreenSaverDataSource::checkDeviceIsIp5() { return platform::Screen::main().bounds().size.height > 480; }

namespace {

// A name of the settings file is taken only as a file of the folder itself.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

std::shared_ptr<platform::Image> ScreenSaverDataSource::backGroundImage(const char* key, const char* defaultName) const {
  const std::string name = allData_[key].stringValue();
  if (isPlainFileName(name)) {
    const std::string folder = platform::Sandbox::current().documentsPath() + "/" + kScreenSaverFolder;
    // A background fills the screen: no more of a stored picture is decoded than covers its pixels.
    const platform::Screen& screen = platform::Screen::main();
    const platform::PixelSides drawn = platform::ImageCache::pixelsDrawn(screen.bounds().size, screen.scale());
    if (std::shared_ptr<platform::Image> stored = platform::Image::fromFile(folder + "/" + name, drawn)) return stored;
  }
  return UIImage_Skin::imageForName(defaultName);
}

std::shared_ptr<platform::Image> ScreenSaverDataSource::getScreenSaverDayBackGroundImage() const {
  return backGroundImage("ssk.dbgin", "screensaver_background_img_day.png");
}

std::shared_ptr<platform::Image> ScreenSaverDataSource::getScreenSaverMiddleBackGroundImage() const {
  return backGroundImage("ssk.mbgin", "screensaver_background_img_middle.png");
}

std::shared_ptr<platform::Image> ScreenSaverDataSource::getScreenSaverNightBackGroundImage() const {
  return backGroundImage("ssk.nbgin", "screensaver_background_img_night.png");
}

std::shared_ptr<platform::Image> ScreenSaverDataSource::cutHeaderFromBigImage(const platform::Image& image) {
  constexpr double kStripWidth = 640;
  constexpr double kStripHeight = 40;
  constexpr double kShortScreenTop = 88;
  const double top = checkDeviceIsIp5() ? 0 : kShortScreenTop;
  return image.cropped(platform::Rect(0, top, kStripWidth, kStripHeight), image.scale());
}
