#pragma once
// The older single alarm clock of the night screen, kept in the user defaults under the keys that
// begin "General.alarmClock." (written by its settings screen and by earlier versions):
//   "General.alarmClock.enable"       bool; present while the alarm has not been converted
//   "General.alarmClock.time"         "HH:mm"
//   "General.alarmClock.repeat"       old week-day numbers (0 Monday .. 6 Sunday) joined by ";"
//   "General.alarmClock.repeat.once"  bool: a one-time alarm is pending
//   "General.alarmClock.shake"        bool; absent counts as YES
//   "General.alarmClock.audio"        sound file name
// The scheduler reads it once at launch to turn it into a charge plan and then removes it; its own
// scheduling and ringing serve only its settings screen.
//
// Its notifications carry the userInfo {"type": "alarmClock"} without a plan name; cancelling them
// leaves the charge plans' notifications alone.
//
// One instance, made on first use (reset between tests). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"
#include "platform/services/audio_player.h"
#include "platform/ui/alert_view.h"

namespace platform {
class Timer;
}

class AlarmClockManagerDelegate {
 public:
  virtual ~AlarmClockManagerDelegate() = default;
  virtual void callDelegateToRefreshAlarmView() {}
};

inline constexpr const char* kAlarmClockEnableKey = "General.alarmClock.enable";
inline constexpr const char* kAlarmClockTimeKey = "General.alarmClock.time";
inline constexpr const char* kAlarmClockRepeatKey = "General.alarmClock.repeat";
inline constexpr const char* kAlarmClockRepeatOnceKey = "General.alarmClock.repeat.once";
inline constexpr const char* kAlarmClockShakeKey = "General.alarmClock.shake";
inline constexpr const char* kAlarmClockAudioKey = "General.alarmClock.audio";

class AlarmClockManager final : public platform::AudioPlayerDelegate, public platform::AlertViewDelegate {
 public:
  static constexpr const char* kDefaultAlarmSound = "audio0.caf";
  static constexpr double kVibrateSeconds = 2.0;

  static AlarmClockManager& sharedInstance();
  ~AlarmClockManager() override;

  // Nothing without "General.alarmClock.enable"; otherwise {enable: stored value, time: getFireDate
  // (absent when unreadable), repeat: the days in the plans' numbering (0 Sunday)}.
  std::optional<platform::Dictionary> getDicFromAlarm() const;
  // The next occurrence of the stored "HH:mm" after now; nothing when absent or unreadable.
  std::optional<platform::Date> getFireDate() const;
  // Removes "General.alarmClock.enable"; the other keys stay.
  void clearAlarmClock();

  // Cancels the old alarm's own notifications, never a charge plan's.
  void clearAlarmNotification();
  // Three notifications at the date, +30 s and +60 s when the date lies ahead.
  void setAlarmNotificationWithFireDate(platform::Date date, const std::optional<std::string>& audioName);
  void removeAndResetAlarmNotificationByNotice(bool byNotice);
  void changeAlarmToCallDelegate();

  // Rings until the alert's button is pressed: the sound starts again each time it ends.
  void ringInForeground();
  void onAction_cancelRing();
  void vibrateInTimer();
  // Keeps only the scheduled notifications that fire more than 90 s from now.
  void clearAllNotificationExpectAfterNow();

  void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
  void audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool successfully) override;

  void setDelegate(std::weak_ptr<AlarmClockManagerDelegate> delegate) { delegate_ = std::move(delegate); }

  bool isRinging() const { return ringing_; }

  AlarmClockManager(const AlarmClockManager&) = delete;
  AlarmClockManager& operator=(const AlarmClockManager&) = delete;

 private:
  AlarmClockManager() = default;
  void stopSoundAndVibration();
  void scheduleRepeatingAlarm(platform::Date fireDate, const std::string& repeat);

  std::weak_ptr<AlarmClockManagerDelegate> delegate_;
  std::shared_ptr<platform::AudioPlayer> audioPlayer_;
  platform::MemberTimer vibrateTimer_;
  std::shared_ptr<platform::AlertView> alert_;
  bool ringing_ = false;
};
