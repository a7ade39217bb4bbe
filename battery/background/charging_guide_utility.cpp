/*
 * Finds which settings keep the charge-complete bell from the person and limits how often the
 * banner may say so. Each check gives its own bit or 0, and getChargingBellRemind joins them into
 * one number. The limiter keeps lists of showing times in the user defaults, one for all showings
 * and one for each kind of cause. It lets the banner show when the overall list has room and at
 * least one failing cause has its turn. A yes is stored as a showing before it is returned, so
 * asking is not free of effect.
 */
#include "battery/background/charging_guide_utility.h"

#include <vector>

#include "common/helpers/common.h"
#include "common/helpers/common_judge_info.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/stored_time.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"

namespace {

constexpr std::int64_t kGuideDaySeconds = 86400;

// The limit counts as reached at the exact second: for 7 days, an age of 604800 s is old enough
// and 604799 s is not. The subtraction saturates, so an extreme stored stamp cannot overflow it.
bool isAtLeastDaysOld(const platform::Value& stamp, std::int64_t now, int days) {
  return platform::saturatingSubtract(now, stamp.integerValue()) >= static_cast<std::int64_t>(days) * kGuideDaySeconds;
}

// The list's stamps that name a plausible moment: one another version or a wrong clock left is no
// showing, so it neither holds the banner back nor stays in the list.
platform::Array listOf(const platform::Value& object, const char* key, std::int64_t now) {
  // A key that is absent or holds something other than a list reads as no showings. The work is
  // done on a copy, so the stored object stays as it was.
  const platform::Array* list = object[key].asArray();
  platform::Array stamps = list ? *list : platform::Array{};
  std::erase_if(stamps, [now](const platform::Value& stamp) {
    return !platform::storedTimeSince1970(stamp, static_cast<double>(now));
  });
  return stamps;
}

// Drops from the list every stamp at least `days` old.
void dropStampsOlderThan(platform::Array& list, std::int64_t now, int days) {
  std::erase_if(list, [&](const platform::Value& stamp) { return isAtLeastDaysOld(stamp, now, days); });
}

// One cause's turn: YES, with now appended, when it has shown fewer than twice or its oldest showing
// is at least a week old (the week-old ones are dropped first).
bool causeMayFire(platform::Array& list, std::int64_t now) {
  if (static_cast<int>(list.size()) < ChargingGuideUtility::kMostShowingsPerCause) {
    list.push_back(platform::Value(now));
    return true;
  }
  // With showings on days 0 and 3, day 7 is allowed: day 0 is dropped and the list becomes 3, 7.
  // Day 8 is then refused, since day 3 is just 5 days old, and the next turn comes on day 10.
  if (!ChargingGuideUtility::checkTimeInterval(list, now, ChargingGuideUtility::kCauseDays)) return false;
  dropStampsOlderThan(list, now, ChargingGuideUtility::kCauseDays);
  list.push_back(platform::Value(now));
  return true;
}

}  // namespace

int ChargingGuideUtility::openBackgroundRefresh() {
  // Systems before iOS 7 have no background refresh setting, so there is nothing to report.
  if (!common::isIos7Later()) return 0;
  const bool available =
      platform::Application::shared().backgroundRefreshStatus() == platform::BackgroundRefreshStatus::Available;
  return available ? 0 : kBackgroundRefresh;
}

int ChargingGuideUtility::openRemotePushSound() {
  const unsigned types = platform::Application::shared().enabledRemoteNotificationTypes();
  return (types & platform::RemoteNotificationType::kSound) ? 0 : kRemotePushSound;
}

int ChargingGuideUtility::openRemotePushAlert() {
  const unsigned types = platform::Application::shared().enabledRemoteNotificationTypes();
  return (types & platform::RemoteNotificationType::kAlert) ? 0 : kRemotePushAlert;
}

int ChargingGuideUtility::openNoDisturbing() { return CommonJudgeInfo().noDisturbing() ? kNoDisturbing : 0; }

int ChargingGuideUtility::getChargingBellRemind() {
  return openBackgroundRefresh() | openRemotePushSound() | openRemotePushAlert() | openNoDisturbing();
}

bool ChargingGuideUtility::needDisplayChargingGuideBanner() {
  return needDisplayChargingGuideBannerForProblems(getChargingBellRemind());
}

bool ChargingGuideUtility::needDisplayChargingGuideBannerForProblems(int problems) {
  if (problems == 0) return false;
  // The time is read once, so all lists are judged by the same moment and get the same stamp.
  const std::int64_t now = platform::nowSince1970Whole();
  const platform::Value stored = getChargingGuideViewDisplayTimeObject();
  platform::Array all = listOf(stored, kDisplayAllTime, now);
  platform::Array refresh = listOf(stored, kDisplayCauseBackgroundRefresh, now);
  platform::Array push = listOf(stored, kDisplayCauseRemotePushSound, now);
  platform::Array quiet = listOf(stored, kDisplayCauseNoDisturbing, now);

  // The overall limit comes first: when it refuses, no cause uses up a turn and nothing is
  // written.
  if (static_cast<int>(all.size()) >= kMostShowings && !checkTimeInterval(all, now, kShowingDays)) return false;
  bool fired = false;
  // causeMayFire stands left of the || on purpose. The other way round, a cause that had already
  // fired would keep the later ones from being called, and their showing would not be recorded.
  if (problems & kBackgroundRefresh) fired = causeMayFire(refresh, now) || fired;
  // Sound and alert share one list, so when both are off that is one showing, not two.
  if (problems & (kRemotePushSound | kRemotePushAlert)) fired = causeMayFire(push, now) || fired;
  if (problems & kNoDisturbing) fired = causeMayFire(quiet, now) || fired;
  if (!fired) return false;

  dropStampsOlderThan(all, now, kShowingDays);
  all.push_back(platform::Value(now));
  // The stored object is replaced whole, so the lists of causes that are not failing now are
  // written back with the rest; left out, they would be forgotten.
  setChargingGuideViewDisplayTimeObject(platform::Value(platform::Dictionary{
      {kDisplayAllTime, platform::Value(std::move(all))},
      {kDisplayCauseBackgroundRefresh, platform::Value(std::move(refresh))},
      {kDisplayCauseRemotePushSound, platform::Value(std::move(push))},
      {kDisplayCauseNoDisturbing, platform::Value(std::move(quiet))}}));
  return true;
}

// Looks at the first stamp alone. That is the oldest because new ones are added at the end, an
// order whoever changes the lists has to keep.
bool ChargingGuideUtility::checkTimeInterval(const platform::Array& list, std::int64_t now, int days) {
  BC_DCHECK(!list.empty());
  // Release builds: an empty list has no first showing to measure from, so nothing stands in the way.
  if (list.empty()) return true;
  return isAtLeastDaysOld(list.front(), now, days);
}

// Returns the stamps that dropStampsOlderThan would remove, in their order, and leaves the list
// itself alone. At 7 days, ages of 9, 7 and 2 days give the first two.
platform::Array ChargingGuideUtility::afterDeadlineObject(const platform::Array& list, std::int64_t now, int days) {
  platform::Array old;
  for (const platform::Value& stamp : list) {
    if (isAtLeastDaysOld(stamp, now, days)) old.push_back(stamp);
  }
  return old;
}

platform::Value ChargingGuideUtility::getChargingGuideViewDisplayTimeObject() {
  platform::Value object = platform::UserDefaults::standard().dictionaryForKey(kDisplayTimeObjectKey);
  // Anything but a dictionary counts as nothing stored, and listOf then finds no showings in it.
  return object.isDictionary() ? object : platform::Value();
}

void ChargingGuideUtility::setChargingGuideViewDisplayTimeObject(const platform::Value& dictionary) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setObject(dictionary, kDisplayTimeObjectKey);
  // Asks for the write at once, so that the showing still counts if the application ends soon
  // after.
  defaults.synchronize();
}
