/*
 * Builds medal definitions as an id, a sub id and a list of rule items, and converts rule items to
 * and from their dictionary form. The level-based factories turn a level into a threshold, write
 * it into a predicate text and pair that with the event type on which it is to be evaluated. An
 * item keeps its whole state in one dictionary, including the satisfied flag "i.s", and a
 * definition counts as earned when all its items carry that flag. Evaluating the predicates is
 * left to the callers, who report the result through setIsCoincidence.
 */
#include "medals/engine/medal_abstract.h"

#include <algorithm>

#include "medals/engine/medal_environment_mgr.h"
#include "medals/engine/medal_event_types.h"
#include "platform/foundation/format.h"

using platform::Value;

namespace {

// Ten conditions joined by AND, so one function not yet used keeps the medal unearned. The
// literals are joined without a separator, and one break falls between "environment." and the name
// after it, so a space or comma added there would change the rule. The spelling "Fuction" is part
// of the names looked up; correcting it here alone would ask for other names.
constexpr const char* kAllFunctionsRule =
    "(environment.isUseStateFuction!=0)AND(environment.isUseChargingFuction!=0)AND(environment.isUseClearFuction!=0)"
    "AND(environment.isUseMoreFuction!=0)AND(environment.isUseSystemFuction!=0)AND(environment."
    "isUseAppChargingRankFuction!=0)AND(environment.isUseChargingHistoryFuction!=0)AND(environment."
    "isUseMessageCenterFuction!=0)AND(environment.isUseSettingsFuction!=0)AND(environment.isUseMarketFuction!=0)";

// A level outside its list gives threshold 0.
int thresholdOf(int level, std::span<const int> levels, int unit) {
  // The unit converts the level to what the counter holds: a listed level of 2 hours with unit
  // 3600 gives 7200 seconds, while plain counts use unit 1.
  return std::find(levels.begin(), levels.end(), level) == levels.end() ? 0 : level * unit;
}

std::string ruleWithThreshold(const char* rule, int threshold) {
  // The rule must hold exactly one %d: "environment.useTimes>=%d" with 7200 becomes
  // "environment.useTimes>=7200".
  return platform::format(rule, {Value(threshold)});
}

}  // namespace

// --- MedalExpressionItem ------------------------------------------------------------------------------

std::shared_ptr<MedalExpressionItem> MedalExpressionItem::MedalExpressionItemWithPredicate(const std::string& predicate,
                                                                                          int event) {
  // "i.s" is left unset, which reads as not satisfied until setIsCoincidence(true) is called.
  auto item = std::make_shared<MedalExpressionItem>();
  item->setType(kTypePredicate);
  item->setPredicate(predicate);
  item->setMsgEvent(event);
  return item;
}

std::shared_ptr<MedalExpressionItem> MedalExpressionItem::MedalExpressionItemWithTypeNone() {
  auto item = std::make_shared<MedalExpressionItem>();
  // Carries neither a text nor an event, so there is nothing to evaluate and the flag stays unset
  // unless a caller sets it.
  item->setType(kTypeNone);
  return item;
}

std::shared_ptr<MedalExpressionItem> MedalExpressionItem::MedalExpressionItemWithDictionary(
    const platform::Dictionary& dictionary) {
  auto item = std::make_shared<MedalExpressionItem>();
  // The dictionary is taken whole, so keys this class does not read survive the way back through
  // toDictionary().
  item->medalExpressionDictionary_ = dictionary;
  return item;
}

std::vector<std::shared_ptr<MedalExpressionItem>> MedalExpressionItem::medalExpressionsWithDictionaryArray(
    const platform::Array& items) {
  std::vector<std::shared_ptr<MedalExpressionItem>> expressions;
  for (const Value& item : items) {
    // Entries that are no dictionary are dropped, so the result can be shorter than the input and
    // positions need not correspond.
    if (item.isDictionary()) expressions.push_back(MedalExpressionItemWithDictionary(item.dictionaryItems()));
  }
  return expressions;
}

platform::Array MedalExpressionItem::dictionaryArrayWithMedalExpressions(
    const std::vector<std::shared_ptr<MedalExpressionItem>>& items) {
  platform::Array dictionaries;
  for (const auto& item : items) dictionaries.push_back(Value(item->toDictionary()));
  return dictionaries;
}

// The accessors work straight on the dictionary and cache nothing, so toDictionary() shows a
// change at once.
int MedalExpressionItem::type() const { return platform::valueFor(medalExpressionDictionary_, "t").intValue(); }
void MedalExpressionItem::setType(int type) { medalExpressionDictionary_["t"] = Value(type); }
std::string MedalExpressionItem::predicate() const {
  return platform::valueFor(medalExpressionDictionary_, "p").stringValue();
}
void MedalExpressionItem::setPredicate(const std::string& predicate) { medalExpressionDictionary_["p"] = Value(predicate); }
int MedalExpressionItem::msgEvent() const { return platform::valueFor(medalExpressionDictionary_, "e").intValue(); }
void MedalExpressionItem::setMsgEvent(int event) { medalExpressionDictionary_["e"] = Value(event); }
bool MedalExpressionItem::isCoincidence() const {
  return platform::valueFor(medalExpressionDictionary_, "i.s").boolValue();
}
void MedalExpressionItem::setIsCoincidence(bool satisfied) { medalExpressionDictionary_["i.s"] = Value(satisfied); }

// --- MedalAbstract ------------------------------------------------------------------------------------

bool MedalAbstract::isCoincidence() const {
  // The flags are kept per item, so the items of one definition may be satisfied at different
  // times. The pointers must not be null.
  return std::all_of(expressions_.begin(), expressions_.end(), [](const auto& item) { return item->isCoincidence(); });
}

std::shared_ptr<MedalAbstract> MedalAbstract::make(int medalId, int subId, Items items) {
  auto medal = std::make_shared<MedalAbstract>();
  medal->medalId_ = medalId;
  medal->medalSubId_ = subId;
  // The list is moved but the items are shared: a flag set through another pointer to the same
  // item shows in this medal too.
  medal->expressions_ = std::move(items);
  return medal;
}

std::shared_ptr<MedalAbstract> MedalAbstract::medalWithUseTimes_once_WithTimeLevel(int hours) {
  std::string rule = ruleWithThreshold("environment.useTimes>=%d", thresholdOf(hours, MedalLevelsOfUseTimes(), 3600));
  // The sub id stays in hours although the rule compares seconds: level 2 gives the medal (2, 2)
  // with threshold 7200.
  return make(2, hours, {MedalExpressionItem::MedalExpressionItemWithPredicate(rule, MedalEventResume)});
}

std::shared_ptr<MedalAbstract> MedalAbstract::medalWithUseQuickenTimes_all_countWith(int count) {
  std::string rule = ruleWithThreshold("environment.useQuicken_All>=%d", thresholdOf(count, MedalLevelsOfUseQuicken(), 1));
  return make(12, count, {MedalExpressionItem::MedalExpressionItemWithPredicate(rule, MedalEventBoost)});
}

std::shared_ptr<MedalAbstract> MedalAbstract::medalWithUseSweeporaTimes_all_countWith(int count) {
  std::string rule =
      ruleWithThreshold("environment.useSweepora_All>=%d", thresholdOf(count, MedalLevelsOfStorageCleaning(), 1));
  return make(17, count, {MedalExpressionItem::MedalExpressionItemWithPredicate(rule, MedalEventStorageClean)});
}

std::shared_ptr<MedalAbstract> MedalAbstract::medalWithDownloadCount_all_countsWithDownloadCount(int count) {
  std::string rule =
      ruleWithThreshold("environment.downloadCount_all>=%d", thresholdOf(count, MedalLevelsOfDownloadCount(), 1));
  return make(6, count, {MedalExpressionItem::MedalExpressionItemWithPredicate(rule, MedalEventAppDownload)});
}

std::shared_ptr<MedalAbstract> MedalAbstract::medalWithUseAllFuctions_In_one_day() {
  // There are no levels here, so the sub id is 0.
  return make(1001, 0, {MedalExpressionItem::MedalExpressionItemWithPredicate(kAllFunctionsRule, MedalEventFunctionUse)});
}

std::shared_ptr<MedalAbstract> MedalAbstract::medalWithFeedBack_By_Email() {
  // The WeiXin variant below has the same id and sub id, so the pair (1002, 0) does not tell the
  // two apart; they differ in predicate and event.
  return make(1002, 0,
              {MedalExpressionItem::MedalExpressionItemWithPredicate("(environment.isFeedBack_By_Email!=0)",
                                                                     MedalEventFeedback)});
}

std::shared_ptr<MedalAbstract> MedalAbstract::medalWithFeedBack_By_WeiXin() {
  return make(1002, 0,
              {MedalExpressionItem::MedalExpressionItemWithPredicate("(environment.isFeedBack_By_WeiXin!=0)",
                                                                     MedalEventResume)});
}

std::shared_ptr<MedalAbstract> MedalAbstract::medalWithUseContinousDay(int days) {
  // The number of days is kept as the sub id only; no predicate tests it.
  return make(1, days, {MedalExpressionItem::MedalExpressionItemWithTypeNone()});
}

std::shared_ptr<MedalAbstract> MedalAbstract::medalWithRecord(int medalId, int record) {
  return make(medalId, record, {MedalExpressionItem::MedalExpressionItemWithTypeNone()});
}
