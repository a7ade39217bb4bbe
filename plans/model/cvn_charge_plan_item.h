#pragma once
// One charge plan: a reminder at a time of day, either an alarm (kind 0, a wake-up ring) or a charge
// plan (kind 1, a reminder to charge), repeated on chosen week days or firing once. For a repeating
// plan the notify time is only a time of day; for a one-shot plan it is also the instant after
// which the plan counts as done.
//
// Plans are shared by the plan list, the scheduler's occurrences and the plan screens, which change
// them in place; hence shared_ptr. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "plans/model/cvn_charge_plan_interval.h"

class CvnChargePlanItem {
 public:
  // Plan kinds (`notifyType`); any other value has empty texts everywhere.
  static constexpr std::int32_t kAlarm = 0;
  static constexpr std::int32_t kChargePlan = 1;

  // No name gives a new UUID; shake is on and the creation time is now.
  CvnChargePlanItem(std::optional<std::string> name, std::int32_t notifyType, std::optional<platform::Date> notifyTime,
                    bool enable, std::shared_ptr<CvnChargePlanInterval> interval);
  static std::shared_ptr<CvnChargePlanItem> planWithName(std::optional<std::string> name, std::int32_t notifyType,
                                                         std::optional<platform::Date> notifyTime, bool enable,
                                                         std::shared_ptr<CvnChargePlanInterval> interval);

  // The stored form; a missing time is written as now, a missing interval as an empty dictionary.
  platform::Dictionary toDict() const;
  // Values of the wrong kind count as absent (see the plan file in cvn_charge_plan_manager.h).
  static std::shared_ptr<CvnChargePlanItem> planWithDict(const platform::Dictionary& dictionary);

  // Hour and minute ("%d:%02d", 12-hour form per the locale).
  std::string description() const;
  // The time with its AM/PM text per the locale.
  std::string description2() const;
  // "" with a 24-hour clock, else the AM/PM text.
  std::string getAmPmString() const;

  // The week rule's day count, or nothing when the rule is of another kind.
  std::optional<int> selectedWeekDayCount() const;

  std::optional<std::string> name;
  std::optional<platform::Date> createTime;
  bool enable = false;
  std::optional<platform::Date> notifyTime;
  std::int32_t notifyType = kAlarm;
  std::shared_ptr<CvnChargePlanInterval> interval;
  bool shake = true;
};

using CvnChargePlanItemPtr = std::shared_ptr<CvnChargePlanItem>;

// One occurrence of a plan.
struct CvnChargePlanNotifyItem {
  platform::Date time;
  CvnChargePlanItemPtr plan;

  std::string description() const;
};

// A plan kind for choosing lists: its title is what the list shows.
class CvnChargePlanNotifyTypeEntity {
 public:
  CvnChargePlanNotifyTypeEntity(std::int32_t type, std::string title, std::string description)
      : type_(type), title_(std::move(title)), descriptionText_(std::move(description)) {}
  static std::shared_ptr<CvnChargePlanNotifyTypeEntity> entityWithType(std::int32_t type, std::string title,
                                                                       std::string description);

  // Alarm, then charge plan; built on first use with the titles of the language then in force.
  static const std::vector<std::shared_ptr<CvnChargePlanNotifyTypeEntity>>& all();
  static std::shared_ptr<CvnChargePlanNotifyTypeEntity> entityForType(std::int32_t type);

  std::int32_t type() const { return type_; }
  const std::string& title() const { return title_; }
  const std::string& descriptionText() const { return descriptionText_; }
  std::string description() const { return title_; }

 private:
  std::int32_t type_;
  std::string title_;
  std::string descriptionText_;
};
