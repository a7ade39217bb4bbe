/*
 * Keeps the single old-style alarm, whose settings live in the user defaults, and turns them into
 * local notifications. Rescheduling removes the alarm's earlier notifications, works out the next
 * ring time and registers either one ring or a run of chosen weekdays. In the foreground the alarm
 * rings through an alert, a sound and a vibration timer instead, until its button is pressed.
 * Stored weekdays count from Monday, while callers of getDicFromAlarm receive them counted from
 * Sunday.
 */
#include "plans/ring/alarm_clock_manager.h"

#include <mutex>
#include <set>

#include "common/foundation/date_extensions.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/system_sounds.h"
#include "platform/ui/application.h"

using platform::Array;
using platform::Date;
using platform::Dictionary;
using platform::LocalNotification;
using platform::Value;

namespace {

constexpr double kAlarmDaySeconds = 86400.0;
constexpr double kAlarmRepeatSpacing = 30.0;
constexpr int kAlarmMaxScheduledDays = 6;
// Longer than the 60 seconds that one alarm's three notifications span, so clearing at ring time
// also removes the repeats at 30 and 60 seconds.
constexpr double kAlarmKeepAfterSeconds = 90.0;

platform::UserDefaults& alarmDefaults() { return platform::UserDefaults::standard(); }

double alarmNow() { return platform::nowSince1970(); }

// Splits at semicolons: "1;3" gives "1" and "3", and empty text gives no parts at all. A trailing
// semicolon leaves an empty last part.
std::vector<std::string> alarmRepeatParts(const std::string& text) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::string::size_type start = 0;
  while (true) {
    const std::string::size_type end = text.find(';', start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The old alarm's own notifications: of the plans' type but naming no plan.
bool isOldAlarmNotification(const LocalNotification& notification) {
  return platform::valueFor(notification.userInfo, "type") == Value("alarmClock") &&
         platform::valueFor(notification.userInfo, "planName").isNil();
}

// The holder is a function of its own so that the reset hook can destroy the instance and
// sharedInstance can then build a new one.
std::unique_ptr<AlarmClockManager>& alarmClockInstance() {
  static std::unique_ptr<AlarmClockManager> instance;
  return instance;
}

}  // namespace

AlarmClockManager& AlarmClockManager::sharedInstance() {
  static std::mutex creation;
  std::lock_guard guard(creation);
  std::unique_ptr<AlarmClockManager>& instance = alarmClockInstance();
  if (!instance) {
    instance.reset(new AlarmClockManager());
    platform::registerReset("plans.AlarmClockManager", [] { alarmClockInstance().reset(); });
  }
  return *instance;
}

// The alert and the player both point back at this object, so they must be detached before it
// goes.
AlarmClockManager::~AlarmClockManager() {
  stopSoundAndVibration();
  if (alert_) alert_->setDelegate(nullptr);
}

std::optional<Dictionary> AlarmClockManager::getDicFromAlarm() const {
  // Only a missing key means no alarm. A stored false still yields a dictionary, with the switch
  // shown as off.
  const Value enable = alarmDefaults().objectForKey(kAlarmClockEnableKey);
  if (enable.isNil()) return std::nullopt;
  Array days;
  for (const std::string& part : alarmRepeatParts(alarmDefaults().stringForKey(kAlarmClockRepeatKey).value_or(""))) {
    // The next day of the week; a stored day too large to add one to is taken modulo 7 first.
    const std::int64_t day = platform::textIntegerValue(part);
    // Turns Monday-based days into Sunday-based ones: a stored "0;6" (Monday, Sunday) becomes 1
    // and 0.
    days.push_back(Value(day < 0 ? (day + 1) % 7 : (day % 7 + 1) % 7));
  }
  Dictionary dictionary{{kAlarmClockEnableKey, enable}, {kAlarmClockRepeatKey, Value(std::move(days))}};
  if (std::optional<Date> fireDate = getFireDate()) dictionary[kAlarmClockTimeKey] = Value(*fireDate);
  return dictionary;
}

std::optional<Date> AlarmClockManager::getFireDate() const {
  const std::optional<std::string> time = alarmDefaults().stringForKey(kAlarmClockTimeKey);
  if (!time) return std::nullopt;
  const Date now = Date::fromSince1970(alarmNow());
  const std::optional<std::string> today = NSDate_CvnExtension::toStringWithFormat(now, "yyyy-MM-dd");
  if (!today) return std::nullopt;
  std::optional<Date> fireDate = NSDate_CvnExtension::fromString(*today + " " + *time, "yyyy-MM-dd H:mm");
  // A time that is not strictly later than now moves on by a day. With "7:30" stored, asking at
  // 8:00, or at exactly 7:30, gives tomorrow's 7:30.
  if (fireDate && !(*fireDate > now)) fireDate->sinceReferenceDate += kAlarmDaySeconds;
  return fireDate;
}

// Removes just the switch; the time, repeat and shake settings stay stored.
void AlarmClockManager::clearAlarmClock() { alarmDefaults().removeObjectForKey(kAlarmClockEnableKey); }

void AlarmClockManager::clearAlarmNotification() {
  platform::Application& application = platform::Application::shared();
  for (const LocalNotification& notification : application.scheduledLocalNotifications()) {
    if (isOldAlarmNotification(notification)) application.cancelLocalNotification(notification);
  }
}

void AlarmClockManager::setAlarmNotificationWithFireDate(Date date, const std::optional<std::string>& audioName) {
  std::string sound = audioName.value_or(kDefaultAlarmSound);
  // These three names are all played as audio2.caf.
  if (sound == "audio3.caf" || sound == "audio4.caf" || sound == "audio5.caf") sound = "audio2.caf";
  if (!(date.since1970() > alarmNow())) return;
  // One alarm becomes three notifications: a 7:00:00 alarm also sounds at 7:00:30 and 7:01:00.
  for (int i = 0; i < 3; ++i) {
    LocalNotification notification;
    notification.fireDate = Date{date.sinceReferenceDate + i * kAlarmRepeatSpacing};
    notification.timeZone = platform::TimeZone::local().name();
    notification.alertBody = platform::localizedString("alarm_alertBody");
    notification.alertAction = platform::localizedString("alarm_stop_title");
    notification.soundName = sound;
    // Leaving out planName is what lets clearAlarmNotification find these later without touching
    // the charge plans' own.
    notification.userInfo = {{"type", Value("alarmClock")}};
    platform::Application::shared().scheduleLocalNotification(std::move(notification));
  }
}

void AlarmClockManager::removeAndResetAlarmNotificationByNotice(bool byNotice) {
  // Clearing comes first, so repeated calls do not pile up duplicates and a switched-off alarm
  // ends with none scheduled.
  clearAlarmNotification();
  platform::UserDefaults& defaults = alarmDefaults();
  if (!defaults.boolForKey(kAlarmClockEnableKey)) return;
  // A one-time alarm that has been delivered switches itself off here and tells the delegate.
  // Without byNotice, the same alarm is simply scheduled again.
  if (defaults.boolForKey(kAlarmClockRepeatOnceKey) && byNotice) {
    defaults.setBool(false, kAlarmClockEnableKey);
    defaults.setBool(false, kAlarmClockRepeatOnceKey);
    changeAlarmToCallDelegate();
    return;
  }
  const std::optional<Date> fireDate = getFireDate();
  const std::string repeat = defaults.stringForKey(kAlarmClockRepeatKey).value_or("");
  if (repeat.empty()) {
    if (fireDate) setAlarmNotificationWithFireDate(*fireDate, kDefaultAlarmSound);
    // Marks the alarm as one-time, so the next call made by notice takes the branch above and
    // turns it off.
    defaults.setBool(true, kAlarmClockRepeatOnceKey);
    return;
  }
  defaults.setBool(false, kAlarmClockRepeatOnceKey);
  if (fireDate) scheduleRepeatingAlarm(*fireDate, repeat);
}

// The old numbering counts from Monday: old = (weekday from Sunday + 6) mod 7.
void AlarmClockManager::scheduleRepeatingAlarm(Date fireDate, const std::string& repeat) {
  const std::vector<std::string> parts = alarmRepeatParts(repeat);
  const std::set<std::string> chosen(parts.begin(), parts.end());
  int scheduled = 0;
  // Walks two weeks from the first ring time and stops after six ringing days, at most 18
  // notifications. With "0;2" and a first date on a Wednesday, days 0, 5, 7 and 12 match, so four
  // are scheduled.
  for (int day = 0; day < 14 && scheduled < kAlarmMaxScheduledDays; ++day) {
    const Date date{fireDate.sinceReferenceDate + day * kAlarmDaySeconds};
    const int oldWeekDay = (NSDate_CvnExtension::selectWeekDay(date) + 6) % 7;
    // Days are compared as text, so a stored part must be the plain digit: "1" matches but "01"
    // does not.
    if (!chosen.count(std::to_string(oldWeekDay))) continue;
    setAlarmNotificationWithFireDate(date, kDefaultAlarmSound);
    ++scheduled;
  }
}

void AlarmClockManager::changeAlarmToCallDelegate() {
  if (auto delegate = delegate_.lock()) delegate->callDelegateToRefreshAlarmView();
}

void AlarmClockManager::ringInForeground() {
  // A ring already under way is ended and its alert detached, so a tap on the old alert cannot
  // stop the new ring.
  stopSoundAndVibration();
  if (alert_) alert_->setDelegate(nullptr);
  alert_ = std::make_shared<platform::AlertView>("", platform::localizedString("alarm_alertBody"), this,
                                                 platform::localizedString("alarm_stop_title"));
  alert_->show();
  const Value shake = alarmDefaults().objectForKey(kAlarmClockShakeKey);
  // Vibration is on unless the setting was explicitly stored as false.
  if (shake.isNil() || shake.boolValue()) {
    vibrateTimer_.start(kVibrateSeconds, true, [this](platform::Timer&) { vibrateInTimer(); });
  }
  // Set before the sound is loaded, so an alarm whose sound cannot be played still counts as
  // ringing, with its alert and vibration.
  ringing_ = true;
  const std::string path = platform::Resources::pathForResource(kDefaultAlarmSound, "");
  audioPlayer_ = path.empty() ? nullptr : platform::AudioPlayer::create(path);
  if (!audioPlayer_) {
    platform::log("plans", std::string("the alarm sound \"") + kDefaultAlarmSound + "\" cannot be played");
    return;
  }
  audioPlayer_->setDelegate(this);
  // The sound plays once per start; audioPlayerDidFinishPlaying starts it again for as long as the
  // alarm rings.
  audioPlayer_->setNumberOfLoops(0);
  audioPlayer_->play();
}

void AlarmClockManager::clickedButtonAtIndex(platform::AlertView&, int index) {
  if (index == 0) onAction_cancelRing();
}

void AlarmClockManager::onAction_cancelRing() {
  // Pending repeats go too, or the alarm would sound again 30 seconds later. Notifications for
  // later weekdays are removed as well, and removeAndResetAlarmNotificationByNotice is what
  // schedules them again.
  clearAlarmNotification();
  stopSoundAndVibration();
}

void AlarmClockManager::vibrateInTimer() { platform::SystemSounds::shared().play(platform::kSystemSoundVibrate); }

void AlarmClockManager::audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool) {
  // Comparing the player's address keeps a late callback from a replaced player from starting the
  // sound again.
  if (!ringing_ || audioPlayer_.get() != &player) return;
  player.play();
}

void AlarmClockManager::stopSoundAndVibration() {
  vibrateTimer_.stop();
  if (audioPlayer_) {
    // The delegate is dropped before stopping, so no finish callback can reach this object and
    // restart the sound.
    audioPlayer_->setDelegate(nullptr);
    audioPlayer_->stop();
    audioPlayer_.reset();
  }
  ringing_ = false;
}

void AlarmClockManager::clearAllNotificationExpectAfterNow() {
  platform::Application& application = platform::Application::shared();
  std::vector<LocalNotification> kept;
  for (const LocalNotification& notification : application.scheduledLocalNotifications()) {
    // This covers all of the application's notifications, the charge plans' included. One due in
    // 60 or exactly 90 seconds is dropped, one due in 120 is kept, and one without a fire date is
    // dropped.
    if (notification.fireDate && notification.fireDate->since1970() - alarmNow() > kAlarmKeepAfterSeconds) {
      kept.push_back(notification);
    }
  }
  application.setScheduledLocalNotifications(std::move(kept));
}
