#include "common/helpers/predicate_utility.h"

#include <memory>

#include "common/helpers/common_judge_info.h"
#include "common/ports/medal_counters_port.h"
#include "platform/foundation/predicate.h"
#include "shell/settings/c_app_setting.h"

namespace {

class NoCounters final : public platform::ValueObject {
 public:
  bool readKey(std::string_view, platform::Value&) const override { return false; }
};

std::shared_ptr<platform::ValueObject> environmentCopy() {
  std::shared_ptr<platform::ValueObject> counters = medalCountersPort().get()->countersCopy();
  return counters ? counters : std::make_shared<NoCounters>();
}

platform::Value evaluationObject() {
  return platform::Value::dictionary({
      {"environment", environmentCopy()},
      {"info", std::make_shared<CommonJudgeInfo>()},
      {"setting", CAppSetting::sharedInstance().shared_from_this()},
  });
}

// A missing position counts as 0; texts give their leading number.
int position(const platform::Value& item) { return item["p"].intValue(); }
bool hasPosition(const platform::Value& item) { return !item["p"].isNil(); }

}  // namespace

bool PredicateUtility::predicateCheck(const platform::Value& rule) {
  if (!rule.isText() || rule.text().empty()) return false;
  auto predicate = platform::Predicate::parse(rule.text());
  if (!predicate) return false;
  // Strict: a key read from a number or a text is a path that leads nowhere, and the rule is NO.
  std::optional<bool> holds =
      predicate->tryEvaluate(evaluationObject(), {}, nullptr, platform::Predicate::KeyReading::Strict);
  return holds.value_or(false);
}

platform::Value PredicateUtility::checkEligibleObject(const platform::Array& items) {
  if (items.empty()) return platform::Value();
  platform::Array eligible;
  for (const platform::Value& item : items) {
    if (!item.isDictionary()) continue;
    platform::Value rule = item["exp"];
    if (rule.isNil() || predicateCheck(rule)) eligible.push_back(item);
  }
  return platform::Value(std::move(eligible));
}

platform::Array PredicateUtility::ascendingOrderArray(const platform::Array& items) {
  if (items.size() <= 1) return items;
  platform::Array ordered{items.front()};
  for (auto item = items.begin() + 1; item != items.end(); ++item) {
    if (!hasPosition(*item)) continue;
    int wanted = position(*item);
    auto after = ordered.end();
    while (after != ordered.begin() && position(*(after - 1)) >= wanted) --after;
    ordered.insert(after, *item);
  }
  return ordered;
}

platform::Array PredicateUtility::mergeArray(const platform::Array& items, const platform::Array& target) {
  platform::Value eligible = checkEligibleObject(items);
  if (eligible.count() == 0) return target;
  platform::Array merged = target;
  for (const platform::Value& item : ascendingOrderArray(eligible.arrayItems())) {
    int wanted = position(item);
    if (wanted <= 0) {
      merged.insert(merged.begin(), item);
    } else if (static_cast<std::size_t>(wanted) < merged.size()) {
      merged.insert(merged.begin() + wanted, item);
    } else {
      merged.push_back(item);
    }
  }
  return merged;
}
