/*
 * Holds a charge plan's data and moves it to and from the dictionary that is stored. Writing fills
 * gaps with usable values, and reading ignores entries of the wrong kind, so a damaged entry still
 * gives a plan. The display texts come from the text manager and are empty for a plan without a
 * time. The two notify types with their titles are built once and shared.
 */
#include "plans/model/cvn_charge_plan_item.h"

#include "common/foundation/string_extensions.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/reset_registry.h"
#include "plans/model/cvn_charge_plan_text_manager.h"

using platform::Date;
using platform::Dictionary;
using platform::Value;

namespace {

Date planNow() { return Date::fromSince1970(platform::nowSince1970()); }

}  // namespace

// A plan made without a name gets a fresh GUID. Inside the initializers the names mean the
// parameters, not the members, so the test on name looks at what the caller passed.
CvnChargePlanItem::CvnChargePlanItem(std::optional<std::string> name, std::int32_t notifyType,
                                     std::optional<Date> notifyTime, bool enable,
                                     std::shared_ptr<CvnChargePlanInterval> interval)
    : name(name ? std::move(name) : std::optional<std::string>(NSString_CvnExtension::getGuid())),
      createTime(planNow()),
      enable(enable),
      notifyTime(notifyTime),
      notifyType(notifyType),
      interval(std::move(interval)) {}

std::shared_ptr<CvnChargePlanItem> CvnChargePlanItem::planWithName(std::optional<std::string> name,
                                                                   std::int32_t notifyType,
                                                                   std::optional<Date> notifyTime, bool enable,
                                                                   std::shared_ptr<CvnChargePlanInterval> interval) {
  return std::make_shared<CvnChargePlanItem>(std::move(name), notifyType, notifyTime, enable, std::move(interval));
}

// A missing date is written as the current time, so a plan without a notify time has one after
// being stored and read. A missing rule becomes an empty dictionary, which loads as the one-shot
// rule.
Dictionary CvnChargePlanItem::toDict() const {
  return {
      {"name", Value(name.value_or(""))},
      {"createTime", Value(createTime.value_or(planNow()))},
      {"notifyTime", Value(notifyTime.value_or(planNow()))},
      {"shake", Value(shake)},
      {"enable", Value(enable)},
      {"interval", Value(interval ? interval->toDict() : Dictionary{})},
      {"notifyType", Value(notifyType)},
  };
}

std::shared_ptr<CvnChargePlanItem> CvnChargePlanItem::planWithDict(const Dictionary& dictionary) {
  auto valueOfKind = [&](const char* key, Value::Kind kind) {
    const Value value = platform::valueFor(dictionary, key);
    // Integer here accepts any number, and the two flags are read the same way. The other kinds
    // must match exactly.
    const bool matches = kind == Value::Kind::Integer ? value.isNumber() : value.kind() == kind;
    return matches ? value : Value();
  };
  const Value name = valueOfKind("name", Value::Kind::Text);
  const Value notifyTime = valueOfKind("notifyTime", Value::Kind::Date);
  const Value createTime = valueOfKind("createTime", Value::Kind::Date);
  // Without a usable stored name the constructor makes a new GUID, so such a plan gets another
  // name each time it is read.
  auto plan = planWithName(name ? std::optional<std::string>(name.text()) : std::nullopt,
                           static_cast<std::int32_t>(valueOfKind("notifyType", Value::Kind::Integer).integerValue()),
                           notifyTime ? std::optional<Date>(notifyTime.date()) : std::nullopt,
                           valueOfKind("enable", Value::Kind::Integer).boolValue(),
                           CvnChargePlanIntervalManager::createInterval(valueOfKind("interval", Value::Kind::Dictionary)));
  // The constructor has just stamped the plan with the current time; this puts the stored time
  // back, or none if there was none.
  plan->createTime = createTime ? std::optional<Date>(createTime.date()) : std::nullopt;
  plan->shake = valueOfKind("shake", Value::Kind::Integer).boolValue();
  return plan;
}

std::string CvnChargePlanItem::description() const {
  return notifyTime ? CvnChargePlanTextManager::getNotify1224TimeText(*notifyTime) : std::string();
}

std::string CvnChargePlanItem::description2() const {
  return notifyTime ? CvnChargePlanTextManager::getNotifyTimeText(*notifyTime) : std::string();
}

std::string CvnChargePlanItem::getAmPmString() const {
  return notifyTime ? CvnChargePlanTextManager::getNotifyAmPmText(*notifyTime) : std::string();
}

std::optional<int> CvnChargePlanItem::selectedWeekDayCount() const {
  auto week = std::dynamic_pointer_cast<CvnChargePlanWeekInterval>(interval);
  // No value means "not a week rule", which differs from 0, the one-shot rule. A caller comparing
  // with 0 therefore passes over other kinds of rule.
  if (!week) return std::nullopt;
  return week->getAllSelectedWeekDaysCount();
}

std::string CvnChargePlanNotifyItem::description() const { return Value(time).description(); }

std::shared_ptr<CvnChargePlanNotifyTypeEntity> CvnChargePlanNotifyTypeEntity::entityWithType(std::int32_t type,
                                                                                             std::string title,
                                                                                             std::string description) {
  return std::make_shared<CvnChargePlanNotifyTypeEntity>(type, std::move(title), std::move(description));
}

// Built on the first call and kept until the registered reset clears it; the next call then builds
// it again with fresh titles. The returned reference is good only until that reset, so don't hold
// on to it.
const std::vector<std::shared_ptr<CvnChargePlanNotifyTypeEntity>>& CvnChargePlanNotifyTypeEntity::all() {
  static std::optional<std::vector<std::shared_ptr<CvnChargePlanNotifyTypeEntity>>> entities;
  if (!entities) {
    entities.emplace();
    // This order is the order of the returned list: the alarm first, then the charge plan.
    for (std::int32_t type : {CvnChargePlanItem::kAlarm, CvnChargePlanItem::kChargePlan}) {
      entities->push_back(entityWithType(type, CvnChargePlanTextManager::getNotifyTypeTitle(type), ""));
    }
    platform::registerReset("plans.notifyTypeEntities", [] { entities.reset(); });
  }
  return *entities;
}

// Returns a shared pointer, so the entity stays alive for the caller even after the list is reset.
// An unknown type gives null, which the caller must check.
std::shared_ptr<CvnChargePlanNotifyTypeEntity> CvnChargePlanNotifyTypeEntity::entityForType(std::int32_t type) {
  for (const auto& entity : all()) {
    if (entity->type() == type) return entity;
  }
  return nullptr;
}
