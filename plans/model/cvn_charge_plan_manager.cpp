/*
 * Keeps the plans in a vector that sets their order and in a list of name pairs that serves
 * lookups; adding, removing and clearing change both together. Saving writes only the ordered list
 * and the switch, and loading passes each stored plan through addPlan again, which rebuilds the
 * name pairs. Startup goes through loadFromFileOrDefault, which tries the file, moves an
 * unreadable one aside and falls back to the built-in plans. Expiry changes plans in place and
 * announces it, but leaves saving to the caller.
 */
#include "plans/model/cvn_charge_plan_manager.h"

#include <algorithm>

#include "common/foundation/date_extensions.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"

using platform::Array;
using platform::Date;
using platform::Dictionary;
using platform::Value;

namespace {

Date planListNow() { return Date::fromSince1970(platform::nowSince1970()); }

// Today's date at a local time of day such as "8:30:00".
std::optional<Date> todayAtTime(const char* time) {
  // The local date and the time are joined as text and parsed again: on 7 January 2026 "8:30:00"
  // becomes "2026-01-07 8:30:00". The single H in the pattern fits an hour without a leading zero.
  const std::optional<std::string> today = NSDate_CvnExtension::toStringWithFormat(planListNow(), "yyyy-MM-dd");
  if (!today) return std::nullopt;
  return NSDate_CvnExtension::fromString(*today + " " + time, "yyyy-MM-dd H:mm:ss");
}

}  // namespace

bool CvnChargePlanManager::addPlan(const CvnChargePlanItemPtr& plan) {
  // Plans are compared by pointer, so a second object with the same name or the same values is
  // still accepted.
  if (!plan || containsPlan(plan)) return false;
  planArray_.push_back(plan);
  if (plan->name) {
    auto it = std::find_if(planDict_.begin(), planDict_.end(), [&](const auto& e) { return e.first == *plan->name; });
    if (it != planDict_.end()) {
      // The pair is redirected rather than doubled, so a name occurs at most once in planDict_ and
      // planForName can stop at its first match.
      it->second = plan;
    } else {
      planDict_.emplace_back(*plan->name, plan);
    }
  }
  return true;
}

void CvnChargePlanManager::removePlan(const CvnChargePlanItemPtr& plan) {
  if (!plan) return;
  std::erase(planArray_, plan);
  if (plan->name) std::erase_if(planDict_, [&](const auto& e) { return e.first == *plan->name; });
}

CvnChargePlanItemPtr CvnChargePlanManager::planForName(const std::optional<std::string>& name) const {
  if (!name) return nullptr;
  for (const auto& [key, plan] : planDict_) {
    if (key == *name) return plan;
  }
  return nullptr;
}

bool CvnChargePlanManager::containsPlan(const CvnChargePlanItemPtr& plan) const {
  return plan && std::find(planArray_.begin(), planArray_.end(), plan) != planArray_.end();
}

void CvnChargePlanManager::clearAll() {
  planArray_.clear();
  planDict_.clear();
}

// Looks at each plan's own switch and not at the global one; a caller that cares about enable()
// must ask for it separately.
std::vector<CvnChargePlanItemPtr> CvnChargePlanManager::allEnabledPlans() const {
  std::vector<CvnChargePlanItemPtr> enabled;
  for (const auto& plan : planArray_) {
    if (plan->enable) enabled.push_back(plan);
  }
  return enabled;
}

void CvnChargePlanManager::checkAllPleansEnable() {
  // Read once, so that every plan of the pass is measured against the same instant.
  const Date now = planListNow();
  // A copy: observers of the notices may change the list.
  const std::vector<CvnChargePlanItemPtr> plans = planArray_;
  for (const auto& plan : plans) {
    // The count is an optional, and an empty optional also differs from 0. Plans with chosen days
    // and plans whose rule is not a week rule are therefore both skipped; only a week rule with no
    // days counts as one-shot here.
    if (!plan->enable || plan->selectedWeekDayCount() != 0) continue;
    // A plan without a time never expires, and one whose time equals now is left for a later pass.
    if (!plan->notifyTime || !(*plan->notifyTime < now)) continue;
    // Switched off before posting, so observers already see the new state and a nested call from
    // one of them skips this plan.
    plan->enable = false;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(kChargePlanRefreshViewNotification, plan.get(),
                {{kChargePlanRefreshViewNameKey, Value(plan->name.value_or(""))}});
    center.post(kChargePlanChangedNotification);
  }
}

bool CvnChargePlanManager::saveToFile(const std::string& path, std::string* error) const {
  Array plans;
  for (const auto& plan : planArray_) plans.push_back(Value(plan->toDict()));
  const Value root = Value::dictionary({{"plans", Value(std::move(plans))}, {"enable", Value(enable_)}});
  std::string why;
  // On success the caller's error text is left untouched.
  if (platform::writePropertyList(root, path, &why)) return true;
  platform::log("plans", "the charge plans could not be saved to " + path + ": " + why);
  if (error) *error = why;
  return false;
}

std::unique_ptr<CvnChargePlanManager> CvnChargePlanManager::loadFromFile(const std::string& path) {
  const Value root = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  if (!root.isDictionary()) return nullptr;
  auto list = std::make_unique<CvnChargePlanManager>();
  for (const Value& entry : root["plans"].arrayItems()) {
    // Entries that are not dictionaries are dropped and the others keep their order.
    if (entry.isDictionary()) list->addPlan(CvnChargePlanItem::planWithDict(entry.dictionaryItems()));
  }
  const Value enable = root["enable"];
  // A missing switch, or one stored as text, gives off, although a newly made list starts with on.
  list->enable_ = enable.isNumber() && enable.boolValue();
  return list;
}

std::unique_ptr<CvnChargePlanManager> CvnChargePlanManager::createDefault() {
  auto list = std::make_unique<CvnChargePlanManager>();
  const std::pair<const char*, std::int32_t> defaults[] = {
      {"19:00:00", CvnChargePlanItem::kChargePlan},
      {"22:00:00", CvnChargePlanItem::kChargePlan},
      {"8:30:00", CvnChargePlanItem::kAlarm},
  };
  for (const auto& [time, kind] : defaults) {
    // Without a name each plan gets its own UUID, so the three do not displace one another in the
    // name index.
    list->addPlan(CvnChargePlanItem::planWithName(std::nullopt, kind, todayAtTime(time), false,
                                                  CvnChargePlanWeekInterval::intervalWithAllWeekDays()));
  }
  return list;
}

// Counts up from 1: with ".damaged-1" and ".damaged-2" present it returns ".damaged-3". Nothing is
// created here, so the name is only free until someone uses it.
std::string CvnChargePlanManager::damagedFilePath(const std::string& path) {
  for (int number = 1;; ++number) {
    std::string candidate = path + ".damaged-" + std::to_string(number);
    if (!platform::files::exists(candidate)) return candidate;
  }
}

std::unique_ptr<CvnChargePlanManager> CvnChargePlanManager::loadFromFileOrDefault(const std::string& path) {
  if (auto list = loadFromFile(path)) return list;
  // loadFromFile gives nothing both for a missing file and for an unreadable one; this check tells
  // them apart, so a first launch moves and logs nothing.
  if (platform::files::exists(path)) {
    const std::string aside = damagedFilePath(path);
    if (platform::files::move(path, aside)) {
      platform::log("plans", "the charge plan file " + path + " could not be read; it is kept as " + aside);
    } else {
      platform::log("plans", "the charge plan file " + path + " could not be read nor moved aside to " + aside);
    }
  }
  return createDefault();
}
