/*
 * Turns one medal event into stored and announced medals. parserMedals evaluates the rules of the
 * open definitions through parserMedal, adds the medals computed from the run and record counters,
 * and hands the whole list to award. award puts the medals in the store, requests their ranks and
 * posts one notification; the ranks come back later through onRequestReturn. Definitions, owned
 * medals and the backup mark live in other singletons, so what carries over between events is kept
 * there and in the definitions' items.
 */
#include "medals/engine/medal_engine.h"

#include "common/helpers/common_judge_info.h"
#include "medals/engine/medal_abstract.h"
#include "medals/engine/medal_backup_mgr.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/engine/medal_event_types.h"
#include "medals/engine/medals_mgr.h"
#include "medals/store/medal_rank_requests.h"
#include "medals/store/ui_medals_mgr.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/predicate.h"
#include "platform/foundation/singleton.h"
#include "shell/settings/c_app_setting.h"

using platform::Value;

namespace {

namespace key = medal_counter;

// Record medals by kind (parameter2) and period (parameter1), with the record each reads; 0 where
// a kind has no medal for the period.
struct RecordMedalRow {
  int medalIds[3];
  const char* records[3];
};

// The position of a row is its parameter2 value, so the order must match the record kinds. For
// example, parameter2 3 with parameter1 1 selects medal 10 and the weekly charge record.
constexpr RecordMedalRow kRecordMedalRows[] = {
    {{7, 8, 9}, {key::downloadCount_day_heighest, key::downloadCount_week_heighest, key::downloadCount_month_heighest}},
    {{14, 15, 16}, {key::useQuicken_day_heighest, key::useQuicken_week_heighest, key::useQuicken_month_heighest}},
    {{18, 19, 20}, {key::useSweepora_day_heighest, key::useSweepora_week_heighest, key::useSweepora_month_heighest}},
    {{0, 10, 11}, {nullptr, key::chargingTimes_week_heighest, key::chargingTimes_month_heighest}},
    {{3, 4, 5}, {key::useTimes_day_heighest, key::useTimes_week_heighest, key::useTimes_month_heighest}},
};

// Up to this record the fixed list of levels decides; above it, medals come at multiples of 30 or
// 100.
constexpr int kLastListedRun = 88;

// The values hold shared pointers, so the objects a rule reads stay alive while it is evaluated.
Value ruleObject(const Value& event, const std::shared_ptr<MedalEnvironmentMgr>& environment) {
  return Value::dictionary({
      {"environment", Value(environment)},
      {"event", event},
      {"info", Value(std::make_shared<CommonJudgeInfo>())},
      {"setting", Value(CAppSetting::sharedInstance().shared_from_this())},
  });
}

// False means either that the rule does not hold or that it could not be judged; the second case
// alone is logged.
bool holds(const std::string& rule, const Value& object) {
  std::string error;
  std::shared_ptr<const platform::Predicate> predicate = platform::Predicate::parse(rule, {}, &error);
  std::optional<bool> result;
  // A text that failed to parse skips this line, so the result stays empty and the parser's error
  // is the one logged.
  if (predicate) result = predicate->tryEvaluate(object, {}, &error, platform::Predicate::KeyReading::Strict);
  if (!result) platform::log("medals", "the rule " + rule + " cannot be judged: " + error);
  return result.value_or(false);
}

void appendContinuousMedals(const MedalEnvironmentMgr& environment, int type, int parameter1, std::int64_t parameter2,
                           std::vector<std::shared_ptr<MedalAbstract>>& newMedals) {
  if (type != MedalEventPeriodRecord) return;
  const int record = environment.count(key::useContinous_day_heighest);
  const int run = environment.count(key::useContinous_day);
  if (record <= kLastListedRun) {
    // All levels are tried because a run can pass several at once. Any record event gets here,
    // whatever its kind or period.
    for (int level : MedalLevelsOfUseContinousDay()) {
      if (auto medal = MedalEngine::checkIsUseContinousDayHeighestMedal(environment, level)) newMedals.push_back(medal);
    }
    return;
  }
  // One pass can post several record events that see the same run and record, so beyond the list
  // the run's own event alone may award it.
  const bool runRecord = parameter1 == MedalPeriodDay && parameter2 == MedalRecordContinuousDays;
  // A record of 89 and a run of 90 give the medal for 90; a run of 300 meets both conditions and
  // still gives one medal.
  if (runRecord && run > record && (run % 30 == 0 || run % 100 == 0)) {
    newMedals.push_back(MedalAbstract::medalWithUseContinousDay(run));
  }
}

void appendRecordMedal(const MedalEnvironmentMgr& environment, int type, int parameter1, std::int64_t parameter2,
                       std::vector<std::shared_ptr<MedalAbstract>>& newMedals) {
  // These checks guard the table index. The days-in-a-row kind lies past the last row and is
  // handled by appendContinuousMedals.
  if (type != MedalEventPeriodRecord || parameter2 < MedalRecordDownloads || parameter2 > MedalRecordUseTime) return;
  if (parameter1 < MedalPeriodDay || parameter1 > MedalPeriodMonth) return;
  const RecordMedalRow& row = kRecordMedalRows[parameter2];
  // Charges have no medal for a day, and the record name in that cell is null, so the function
  // must leave before reading it.
  if (row.medalIds[parameter1] == 0) return;
  // Use-time records are kept in seconds and named by their whole seconds.
  const int record = static_cast<int>(environment.seconds(row.records[parameter1]));
  newMedals.push_back(MedalAbstract::medalWithRecord(row.medalIds[parameter1], record));
}

}  // namespace

MedalEngine& MedalEngine::sharedSingleton() { return platform::Singleton<MedalEngine>::get("medals.MedalEngine"); }

std::shared_ptr<MedalAbstract> MedalEngine::checkIsUseContinousDayHeighestMedal(const MedalEnvironmentMgr& environment,
                                                                                int level) {
  // The record must lie strictly below the level, while the run may equal it: record 2 and run 3
  // reach level 3, but with record 3 that level was reached before.
  const bool reached = environment.count(key::useContinous_day_heighest) < level &&
                       level <= environment.count(key::useContinous_day);
  return reached ? MedalAbstract::medalWithUseContinousDay(level) : nullptr;
}

void MedalEngine::parserOtherMedals(const MedalEnvironmentMgr& environment, int type, int parameter1,
                                    std::int64_t parameter2, std::vector<std::shared_ptr<MedalAbstract>>& newMedals) {
  appendContinuousMedals(environment, type, parameter1, parameter2, newMedals);
  appendRecordMedal(environment, type, parameter1, parameter2, newMedals);
}

bool MedalEngine::parserMedal(const std::shared_ptr<MedalAbstract>& medal, int type, int parameter1,
                              std::int64_t parameter2, const Value& parameter3, platform::Date time,
                              const std::shared_ptr<MedalEnvironmentMgr>& environment) {
  if (!medal) return false;
  Value event = Value::dictionary(
      {{"type", Value(type)}, {"p1", Value(parameter1)}, {"p2", Value(parameter2)}, {"time", Value(time)}});
  event.set("p3", parameter3);
  // Built when the first matching item needs it and then shared by the rest, so definitions
  // without an item for this event cost little.
  Value object;
  for (const auto& item : medal->expressions()) {
    // An item satisfied by an earlier event keeps its state, so a definition can collect its items
    // over several events.
    if (item->type() != MedalExpressionItem::kTypePredicate || item->msgEvent() != type || item->isCoincidence()) continue;
    if (object.isNil()) object = ruleObject(event, environment);
    item->setIsCoincidence(holds(item->predicate(), object));
  }
  // True does not mean that the medal was earned; the caller asks isCoincidence() for that.
  return true;
}

void MedalEngine::parserMedals(int type, int parameter1, std::int64_t parameter2, const Value& parameter3,
                               platform::Date time, const std::shared_ptr<MedalEnvironmentMgr>& environment) {
  BC_DCHECK_MAIN_THREAD();
  // A null environment would be dereferenced further down, whether or not a definition matched the
  // event.
  BC_DCHECK(environment != nullptr);
  std::vector<std::shared_ptr<MedalAbstract>> newMedals;
  // The list may shrink while it is walked (an award drops definitions): walk a copy.
  const std::vector<std::shared_ptr<MedalAbstract>> definitions = MedalsMgr::sharedSingleton().allMedals();
  for (const auto& medal : definitions) {
    // A definition already satisfied is passed over, so the check after parserMedal picks out just
    // those this event completed.
    if (medal->isCoincidence()) continue;
    parserMedal(medal, type, parameter1, parameter2, parameter3, time, environment);
    if (medal->isCoincidence()) newMedals.push_back(medal);
  }
  parserOtherMedals(*environment, type, parameter1, parameter2, newMedals);
  if (newMedals.empty()) return;
  award(newMedals);
}

void MedalEngine::award(const std::vector<std::shared_ptr<MedalAbstract>>& newMedals) {
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  platform::Array awarded;
  for (const auto& medal : newMedals) {
    std::shared_ptr<MedalUiAbstract> record = MedalUiAbstract::uiAbstractWithMedalAbstract(*medal);
    record->setMedalDate(platform::Date::fromSince1970(platform::nowSince1970()));
    record->setIsNew(true);
    // The store refuses a medal it already holds; such a medal is neither announced nor ranked.
    if (!store.addNewMedal(record)) continue;
    awarded.push_back(Value(record));
    MedalRankRequests::sendRequestGetRankAndBeat(
        {record->medalId(), record->medalSubId()},
        [alive = weakSelf_.get(), this](int status, int requestType, const Value& reply) {
          if (alive.lock()) onRequestReturn(status, requestType, reply);
        });
  }
  // All medals of one event share one notification: a boost event with five boosts counted can
  // announce (12, 1) and (12, 5) together.
  if (!awarded.empty()) {
    platform::NotificationCenter::defaultCenter().post(kHasNewMedalNotification, nullptr,
                                                       {{"Medals", Value(std::move(awarded))}});
  }
  // Whenever the event earned a medal, also one the store already held.
  MedalsMgr::sharedSingleton().removeAlreadyCoincidenceMedal();
  MedalBackupMgr::sharedSingleton().setIsNeedBackup(true);
}

void MedalEngine::onRequestReturn(int status, int requestType, const Value& reply) {
  if (status != MedalRankRequests::kStatusAnswered || requestType != MedalRankRequests::kRequestTypeRankAndBeat) return;
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  // The reply goes in before the save, so the written file already contains the ranks.
  store.applyRankReply(reply);
  store.saveToFile();
}
