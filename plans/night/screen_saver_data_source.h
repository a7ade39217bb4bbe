#pragma once
// The facts every view of the night screen agrees on: whether it is on show, whether a screen
// opened from it is up, whether the background shows the day or the night look and whether a
// day/night transition runs. It decides by the local clock whether it is day (07:00:00 to 19:00:00,
// both ends included) and announces the showing ("n.sss") and the hiding ("n.hss") of the night
// screen on the default notification center.
//
// It also keeps the night screen's settings file, Documents/screensaver/screensaverseting.plist,
// read once at creation and written back whenever the application resigns active. No view reads
// its entries; they are kept so that the file stays as earlier versions wrote it.
//
// One instance for the process, made on first use. Main thread only; setting a flag never notifies.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"

namespace platform {
class Image;
}  // namespace platform

class ScreenSaverDataSource {
 public:
  static constexpr const char* kShowNotification = "n.sss";
  static constexpr const char* kHideNotification = "n.hss";
  // The day runs from this second of the local day to the second below, both included.
  static constexpr int kDayStartSecond = 7 * 3600;
  static constexpr int kDayEndSecond = 19 * 3600;

  static ScreenSaverDataSource& shearedInstance();
  ScreenSaverDataSource();
  ~ScreenSaverDataSource();
  ScreenSaverDataSource(const ScreenSaverDataSource&) = delete;
  ScreenSaverDataSource& operator=(const ScreenSaverDataSource&) = delete;

  // Marks the night screen shown and posts "n.sss"; does nothing at all while a screen opened from
  // the night screen is up.
  void showScreenSaver();
  // Marks it hidden and posts "n.hss", whatever screen is up.
  void hiddenScreenSaver();

  // Whether it is day now; keeps the seconds to the next boundary (after 19:00:00 the seconds to
  // midnight, where the night screen simply looks again).
  bool currentTimeIsDay();
  int getNextChangeBackGroundImageViewTime();

  void readData();
  void writeDataToFile();
  // The main screen is taller than 480 points.
  static bool checkDeviceIsIp5();

  // The picture of each part of the day: the file the settings name for it in Documents/screensaver
  // (a plain file name only), else the application's picture of that part. The night screen draws
  // its sky as gradients and asks for none of them.
  std::shared_ptr<platform::Image> getScreenSaverDayBackGroundImage() const;
  std::shared_ptr<platform::Image> getScreenSaverMiddleBackGroundImage() const;
  std::shared_ptr<platform::Image> getScreenSaverNightBackGroundImage() const;
  // The 640 x 40 pixel strip at the top of a tall screen's picture, 88 pixels down on a short one.
  static std::shared_ptr<platform::Image> cutHeaderFromBigImage(const platform::Image& image);
  // Kept for the launch, which touches the data source through it.
  void checkScreenSaverFile() {}

  const platform::Value& allData() const { return allData_; }

  bool IsIp5() const { return bIsIp5_; }
  bool ScreenSaverIsShow() const { return bScreenSaverIsShow_; }
  void setScreenSaverIsShow(bool value) { bScreenSaverIsShow_ = value; }
  bool IsCurrentIsDay() const { return bIsCurrentIsDay_; }
  void setIsCurrentIsDay(bool value) { bIsCurrentIsDay_ = value; }
  bool IsBackAnimation() const { return bIsBackAnimation_; }
  void setIsBackAnimation(bool value) { bIsBackAnimation_ = value; }
  bool IsShowSetting() const { return bIsShowSetting_; }
  void setIsShowSetting(bool value) { bIsShowSetting_ = value; }
  bool IsJumpScreenSaverFromMessage() const { return bIsJumpScreenSaverFromMessage_; }
  void setIsJumpScreenSaverFromMessage(bool value) { bIsJumpScreenSaverFromMessage_ = value; }

 private:
  std::shared_ptr<platform::Image> backGroundImage(const char* key, const char* defaultName) const;
  platform::Value allData_;
  std::string strScreenSaverPlistPath_;
  int iNextChangeBackGroundTime_ = -1;
  bool bIsIp5_ = false;
  bool bScreenSaverIsShow_ = false;
  bool bIsCurrentIsDay_ = false;
  bool bIsBackAnimation_ = false;
  bool bIsShowSetting_ = false;
  bool bIsJumpScreenSaverFromMessage_ = false;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
