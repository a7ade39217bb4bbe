#pragma once
// The repetition rule of a charge plan: on which week days (0 Sunday .. 6 Saturday) the plan fires
// again, and the occurrences that follow from it. A week rule without days means "once": the plan
// fires at the next such time of day and is then done.
//
// Intervals are shared between a plan and the editor that changes it, so they are held by
// shared_ptr. Main thread only, like the plans that hold them.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class CvnChargePlanInterval {
 public:
  virtual ~CvnChargePlanInterval() = default;

  // Takes what it knows from its dictionary form.
  virtual void initWithArgs(const platform::Dictionary& args) = 0;
  virtual std::string type() const = 0;
  // Occurrences after now of the time of day of refTime, before the limit, at most maxCount, in
  // ascending order. Empty when the limit has passed, there is no reference or the count is < 1.
  virtual std::vector<platform::Date> getTimesBefore(platform::Date limit,
                                                     const std::optional<platform::Date>& refTime,
                                                     int maxCount) const = 0;
  virtual platform::Dictionary toDict() const = 0;
  virtual std::string description() const { return {}; }
};

class CvnChargePlanWeekInterval final : public CvnChargePlanInterval {
 public:
  CvnChargePlanWeekInterval() = default;
  // Every element that is a number, by its integer value; days outside 0..6 are ignored, so that a
  // list of only such days is the one-shot rule. A stored rule (initWithArgs) keeps its days as
  // they are.
  explicit CvnChargePlanWeekInterval(const platform::Array& weekDays);

  static std::shared_ptr<CvnChargePlanWeekInterval> intervalWithWeekDays(const platform::Array& weekDays);
  static std::shared_ptr<CvnChargePlanWeekInterval> intervalWithAllWeekDays();
  static std::shared_ptr<CvnChargePlanWeekInterval> intervalWithNoDay();

  void initWithArgs(const platform::Dictionary& args) override;
  std::string type() const override { return "week"; }
  std::vector<platform::Date> getTimesBefore(platform::Date limit, const std::optional<platform::Date>& refTime,
                                             int maxCount) const override;
  platform::Dictionary toDict() const override;
  // The chosen days as text: none, every day, work days, or the day names Sunday first.
  std::string description() const override;

  // Days outside 0..6 are ignored.
  void selectWeekDay(int day, bool select);
  // Each number of the array; other elements are skipped.
  void selectWeekDays(const platform::Array& days, bool select);
  void clearWeekDays() { weekSet_.clear(); }
  // 2 when no day is chosen (a one-shot rule), 1 when the day is chosen, 0 otherwise.
  int isSelected(int day) const;
  platform::Array allSelectedWeekDays() const;
  int getAllSelectedWeekDaysCount() const { return static_cast<int>(weekSet_.size()); }
  const std::set<long long>& weekSet() const { return weekSet_; }

 private:
  std::set<long long> weekSet_;
};

// A rule that never fires. Nothing makes one (a stored "empty" rule loads as the default rule);
// it exists so that the dictionary form of every rule kind can be read and written.
class CvnChargePlanEmptyInterval final : public CvnChargePlanInterval {
 public:
  void initWithArgs(const platform::Dictionary&) override {}
  std::string type() const override { return "empty"; }
  std::vector<platform::Date> getTimesBefore(platform::Date, const std::optional<platform::Date>&,
                                             int) const override {
    return {};
  }
  platform::Dictionary toDict() const override { return {{"type", platform::Value("empty")}}; }
};

class CvnChargePlanIntervalManager {
 public:
  // The rule of a stored dictionary; the default rule for nil, a missing type or any type but "week".
  static std::shared_ptr<CvnChargePlanInterval> createInterval(const platform::Value& dictionary);
  // A week rule without days: a one-shot plan.
  static std::shared_ptr<CvnChargePlanInterval> createDefaultInterval();
};
