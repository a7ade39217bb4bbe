#pragma once
// The settings store: every subsystem reads and writes the user's settings and a few small
// application states through it. It keeps nothing of its own: each value lives in the user defaults
// under a fixed key, and each read gives a fixed value while its key is absent, so a fresh install
// behaves as if every switch held its default. A few values are fixed in this build and their
// writes do nothing.
//
// Rule predicates receive the store as the object "setting" and read a value by the name of its
// read operation (setting.bNoInterrupt); a name that is no read operation fails the rule.
//
// Made on first use on the main thread; creation carries the values of an older settings file
// ("setting.plist" in Documents) over once and deletes it (one that cannot be read is kept aside as
// "setting.plist.damaged"). Reads and writes go straight to the user defaults and may come from any
// thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class CAppSetting final : public platform::ValueObject, public std::enable_shared_from_this<CAppSetting> {
 public:
  static CAppSetting& sharedInstance();

  bool bAlarmInNight() const;
  bool isShowRedBadgeOnMore() const;
  void setIsShowRedBadgeOnMore(bool value);
  bool isStorageClean() const;
  void setIsStorageClean(bool value);
  bool isMemoryClean() const;
  void setIsMemoryClean(bool value);
  bool bIsFirstDisplayProcessInfo() const;
  void setBIsFirstDisplayProcessInfo(bool value);
  bool bScreenAutoDisplay() const;
  void setBScreenAutoDisplay(bool value);
  bool bNoInterrupt() const;
  void setBNoInterrupt(bool value);
  bool bAlertWhenChargeComplete() const;
  void setBAlertWhenChargeComplete(bool value);
  bool bAlertWhenBatteryLevelLow() const;
  void setBAlertWhenBatteryLevelLow(bool value);
  std::int64_t pushMessageIndex() const;
  void setPushMessageIndex(std::int64_t value);
  bool bRemindFullChargeEveryMonth() const;
  void setBRemindFullChargeEveryMonth(bool value);
  bool bRemindWriteAReview() const;
  void setBRemindWriteAReview(bool value);
  bool getbShow24hour() const;
  void setbShow24hour(bool value);
  bool bCheckedNewVersionTabBar() const;
  void setBCheckedNewVersionTabBar(bool value);
  bool bIsShowedAlarmClockTip() const;
  void setBIsShowedAlarmClockTip(bool value);
  bool bIsShowedScreenSaverTip() const;
  void setBIsShowedScreenSaverTip(bool value);
  // The newest application version the server announced; empty when none.
  std::string newestAppVersion() const;
  // Records an announced version; a newer one than the running version than before clears the
  // seen mark and posts "onCheckHasNewAppVersion.notification" once.
  void setNewestAppVersion(const std::string& version);
  // Stored, but the read below does not consult it.
  void setBCheckedNewAppmoduleTabBar(bool value);

  // Fixed in this build; their writes do nothing.
  bool bAlarmBySound() const { return true; }
  void setBAlarmBySound(bool) {}
  std::string strAlarmSoundFile() const { return "alarm_default4.caf"; }
  void setStrAlarmSoundFile(const std::string&) {}
  std::string strAlarmSoundFileInNight() const { return "mute.mp3"; }
  void setStrAlarmSoundFileInNight(const std::string&) {}
  bool bCheckedNewAppmoduleTabBar() const { return true; }
  // Whether the current locale shows a 24-hour clock, asked once for the process.
  bool bScreenAuto24HourDisplay() const;
  void setBScreenAuto24HourDisplay(bool) {}

  // A newer version than the running one has been announced.
  bool bHasNewVersion() const;

  // When the battery was last charged full: the start of the newest full-cycle charge, else a month
  // (2,592,000 s) before the first launch; none while the context file could not be read. Nothing
  // calls it. Defined with the settings screens (shell/setting_screens/), which sit above the charge
  // history it reads.
  std::optional<platform::Date> dateLastFullChargeTime() const;

  // A sound that can be played: a system sound's number, or the name of a resource of the
  // application (with its extension).
  static bool checkIsCanPlaySoundFile(std::string_view name);

  platform::Value valueForKey(std::string_view key) const override;
  bool readKey(std::string_view key, platform::Value& out) const override;

  CAppSetting();
  CAppSetting(const CAppSetting&) = delete;
  CAppSetting& operator=(const CAppSetting&) = delete;

 private:
  void migrateOldSettings();

  mutable std::once_flag asked24Hours_;
  mutable bool shows24Hours_ = false;
};
