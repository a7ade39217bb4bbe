/*
 * Turns the charge history into a star score and a tip, and hands both to the updater that stores
 * them. An evaluation has a fixed order: refreshDataSource loads the records,
 * setRecommendTipsString picks the mode from them, and CaculateResult follows the mode to a rule,
 * which sets the tip texts as it computes the score. getResult and the text getters build on the
 * state this leaves, so they belong after it. Creating the shared instance runs one such
 * evaluation and subscribes to the refresh notification.
 */
#include "battery/core/un_charge_state.h"

#include <algorithm>
#include <cmath>

#include "battery/core/charging_history.h"
#include "battery/core/charging_history_updater.h"
#include "platform/foundation/singleton.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"

using platform::Date;
using platform::Value;

namespace {

constexpr double kMonthSeconds = 2592000;
constexpr double kDaySeconds = 86400;
constexpr int kDaysBeforeRecharge = 4;
constexpr int kOverchargesForStrongTip = 4;
constexpr int kFullCyclesTooMany = 7;
constexpr const char* kRefreshNotification = "unChargeStateRefresh";

enum TipType : int {
  kTipRecharge = 1,
  kTipNoRecord = 2,
  kTipOvercharge = 3,
  kTipTooManyFullCycles = 4,
  kTipGood = 5,
  kTipOverchargeOften = 6,
  kTipFullCycleDue = 7,
};

enum Mode : int { kModeNoRecord = 0, kModeFullCycleDue = 1, kModeNormal = 2 };

struct TipKeys {
  int type;
  const char* main;
  const char* second;
};

constexpr TipKeys kTips[] = {
    {kTipRecharge, "recently_uncharge_recommend_tip", "recently_uncharge_recommend_tip_1"},
    {kTipNoRecord, "norecord_uncharge_recommend_tip", "norecord_uncharge_recommend_tip_1"},
    {kTipOvercharge, "over_uncharge_recommend_tip", "over_uncharge_recommend_tip_1"},
    {kTipTooManyFullCycles, "normal_uncharge_recommend_tip", "normal_uncharge_recommend_tip_1"},
    {kTipGood, "good_uncharge_recommend_tip", "good_uncharge_recommend_tip_1"},
    {kTipOverchargeOften, "over_uncharge_recommend_tip_4", "over_uncharge_recommend_tip_4_1"},
    {kTipFullCycleDue, "full_uncharge_recommend_tip", "full_uncharge_recommend_tip_1"},
};

// Gives null for a type without a row, such as -1; setTips then keeps the previous texts and
// tipTypeIdToString returns an empty string.
const TipKeys* tipKeys(int type) {
  for (const TipKeys& keys : kTips) {
    if (keys.type == type) return &keys;
  }
  return nullptr;
}

// The score's arithmetic: the count's share in double precision added to the base in single
// precision, the sum kept in single precision, then rounded up.
int deducted(int base, int count) {
  // Rounding up hides the first few counts: base 5 with count 3 is 4.1 and stays 5, with count 5
  // it is 3.5 and becomes 4. A large count gives a negative result, which CaculateResult clamps.
  const float sum = static_cast<float>(static_cast<double>(static_cast<float>(base)) + count * -0.3);
  return UnChargeState::exchangeValue(sum);
}

double secondsAgo(const Value& record, const char* key) {
  return platform::nowSince1970() - record[key].date().since1970();
}

}  // namespace

UnChargeState& UnChargeState::sharedInstance() {
  // Asked before get, which creates the instance; afterwards a first call could not be told from a
  // later one.
  const bool creating = !platform::Singleton<UnChargeState>::existing();
  UnChargeState& state =
      platform::Singleton<UnChargeState>::get("battery.UnChargeState", [] { return new UnChargeState; });
  if (creating) {
    state.checkCaculateResultAndUpdateToHistoryDbWithSupplement();
    ChargingHistoryUpdater::checkIsFullCycleChargingWithHistoryRecordId();
    UnChargeState* created = &state;
    state.refreshObservation_ = platform::NotificationCenter::defaultCenter().observe(
        kRefreshNotification, nullptr, [created](const platform::Notification&) { created->refreshViewWithClearDB(); });
  }
  return state;
}

UnChargeState::UnChargeState() = default;

UnChargeState::~UnChargeState() = default;

void UnChargeState::refreshDataSource() {
  ChargingHistory& history = ChargingHistory::sharedInstance();
  const double now = platform::nowSince1970();
  // A query without a value becomes an empty array, so it is evaluated like a history that has no
  // records.
  allChargeRecords_ =
      history.selectRecordsInDateRange(Date::fromSince1970(0), Date::fromSince1970(now)).value_or(platform::Array{});
  monthsChargeRecords_ =
      history.selectRecordsInDateRange(Date::fromSince1970(now - kMonthSeconds), Date::fromSince1970(now))
          .value_or(platform::Array{});
}

// --- Building blocks ------------------------------------------------------------------------------

int UnChargeState::exchangeValue(float x) { return static_cast<int>(std::ceil(x)); }

bool UnChargeState::bRetIsNull_ChargeRecord() const { return allChargeRecords_.empty(); }

int UnChargeState::getDaysFromCurrentToLast() const {
  // Zero keeps bRetIsNotChargeResult false, so an empty history reaches the no-record mode instead
  // of the recharge rule.
  if (allChargeRecords_.empty()) return 0;
  const float seconds = static_cast<float>(secondsAgo(allChargeRecords_.back(), "endtime"));
  // The cast drops the fraction: 4.9 days count as 4, which is not yet above kDaysBeforeRecharge,
  // so the recharge rule starts at 5 full days.
  return static_cast<int>(seconds / static_cast<float>(kDaySeconds));
}

bool UnChargeState::bRetIsNotChargeResult() const { return getDaysFromCurrentToLast() > kDaysBeforeRecharge; }

int UnChargeState::getChargeType() const {
  if (allChargeRecords_.empty()) return ChargingHistory::kTypeNone;
  return ChargingHistory::GetChargingType(allChargeRecords_.back().dictionaryItems(), nullptr, nullptr);
}

int UnChargeState::getLastCharge_Count(int type) const {
  return static_cast<int>(
      std::count_if(monthsChargeRecords_.begin(), monthsChargeRecords_.end(), [type](const Value& r) {
        return ChargingHistory::GetChargingType(r.dictionaryItems(), nullptr, nullptr) == type;
      }));
}

// With the clear module switched off remotely, this sets the good tip and the caller returns full
// stars. The recharge and no-record outcomes do not ask it, so the switch leaves them unchanged.
bool UnChargeState::isInReview(int* tipType) {
  if (RemoteSwitchConfigManager::sharedSingleton().config()->isShowClearModule()) return false;
  if (tipType) *tipType = kTipGood;
  setTips(kTipGood);
  return true;
}

// --- Tips ------------------------------------------------------------------------------------------

void UnChargeState::setTips(int tipType) {
  const TipKeys* keys = tipKeys(tipType);
  if (!keys) return;
  tipsStirng_ = platform::localizedString(keys->main);
  strTipString2_ = platform::localizedString(keys->second);
}

void UnChargeState::setNoRecordTips() {
  setTips(kTipNoRecord);
  iTipsIndex_ = kModeNoRecord;
  recommendTipsIndex_ = kModeNormal;
}

std::string UnChargeState::tipTypeIdToString(int tipType) {
  const TipKeys* keys = tipKeys(tipType);
  return keys ? platform::localizedString(keys->main) : std::string();
}

// Returns the main text, but with an empty history it also switches the tips and the mode to no
// record, so reading changes state.
std::string UnChargeState::setPointTipsString() {
  if (bRetIsNull_ChargeRecord()) setNoRecordTips();
  return tipsStirng_;
}

std::string UnChargeState::getTipString2() {
  if (bRetIsNull_ChargeRecord()) setNoRecordTips();
  return strTipString2_;
}

// --- Mode and score ----------------------------------------------------------------------------------

int UnChargeState::setRecommendTipsString(int* tipType) {
  const std::optional<Date> lastFullCycle = ChargingHistory::sharedInstance().getLastFullCycleChargingDate();
  if (bRetIsNull_ChargeRecord()) {
    // Written here because CaculateResult leaves tipType alone in the no-record mode; a caller
    // passes the same variable to both.
    if (tipType) *tipType = kTipNoRecord;
    setNoRecordTips();
    return iTipsIndex_;
  }
  int mode = kModeNormal;
  // The front record is the oldest. A full cycle is due when the history reaches back more than 30
  // days and the last full cycle is older than that or absent; a younger history stays normal.
  if (secondsAgo(allChargeRecords_.front(), "endtime") > kMonthSeconds) {
    const bool recentFullCycle =
        lastFullCycle && platform::nowSince1970() - lastFullCycle->since1970() <= kMonthSeconds;
    mode = recentFullCycle ? kModeNormal : kModeFullCycleDue;
  }
  iTipsIndex_ = recommendTipsIndex_ = mode;
  return mode;
}

int UnChargeState::setRecommendTipsString() { return setRecommendTipsString(nullptr); }

int UnChargeState::getNotChargeResult(int* tipType) {
  const int days = getDaysFromCurrentToLast();
  if (days <= 7) {
    enumDays_ = 0;
  } else if (days <= 10) {
    enumDays_ = 1;
  } else if (days <= 14) {
    enumDays_ = 2;
  } else if (days <= 17) {
    enumDays_ = 3;
  } else {
    enumDays_ = 4;
  }
  if (tipType) *tipType = kTipRecharge;
  setTips(kTipRecharge);
  // Twelve days give 5 - 11 * 0.3 = 1.7, so 2 stars; from 18 days on no star is left.
  return deducted(starsCount_, days - 1);
}

int UnChargeState::overchargeResult(int* tipType) {
  const int overcharges = getLastCharge_Count(ChargingHistory::kTypeOvercharge);
  const int tip = overcharges >= kOverchargesForStrongTip ? kTipOverchargeOften : kTipOvercharge;
  if (tipType) *tipType = tip;
  setTips(tip);
  enumDays_ = 5;
  // Three stars go at once, then 0.3 for each overcharge in the 30-day list: two give 1.4, so 2
  // stars, and four give 0.8, so 1 star.
  return deducted(starsCount_ - 3, overcharges);
}

int UnChargeState::getNormalChargeResult(int* tipType) {
  if (isInReview(tipType)) return starsCount_;
  const int newest = getChargeType();
  if (newest == ChargingHistory::kTypeOvercharge) return overchargeResult(tipType);
  // The newest charge selects the rule: many full cycles cost a star when the newest is one too,
  // and earlier overcharges do not count after a charge of another type.
  if (newest == ChargingHistory::kTypeFullCycle &&
      getLastCharge_Count(ChargingHistory::kTypeFullCycle) >= kFullCyclesTooMany) {
    if (tipType) *tipType = kTipTooManyFullCycles;
    setTips(kTipTooManyFullCycles);
    enumDays_ = 7;
    return starsCount_ - 1;
  }
  if (tipType) *tipType = kTipGood;
  setTips(kTipGood);
  return starsCount_;
}

int UnChargeState::getFullChargeResult(int* tipType) {
  if (isInReview(tipType)) return starsCount_;
  const int newest = getChargeType();
  if (newest == ChargingHistory::kTypeOvercharge) return overchargeResult(tipType);
  if (newest == ChargingHistory::kTypeNormal) {
    if (tipType) *tipType = kTipFullCycleDue;
    setTips(kTipFullCycleDue);
    enumDays_ = 6;
    // Five normal charges in the 30-day list give 3 - 1.5 = 1.5, so 2 stars.
    return deducted(starsCount_ - 2, getLastCharge_Count(ChargingHistory::kTypeNormal));
  }
  if (tipType) *tipType = kTipGood;
  setTips(kTipGood);
  return starsCount_;
}

int UnChargeState::CaculateResult(int* tipType) {
  int score = 0;
  if (bRetIsNotChargeResult()) {
    score = getNotChargeResult(tipType);
  } else if (iTipsIndex_ == kModeNoRecord) {
    setNoRecordTips();
  } else if (iTipsIndex_ == kModeNormal) {
    score = getNormalChargeResult(tipType);
  } else if (iTipsIndex_ == kModeFullCycleDue) {
    score = getFullChargeResult(tipType);
  }
  // Thirty days without a charge compute to -3, which becomes 0 here.
  return std::clamp(score, 0, starsCount_);
}

int UnChargeState::CaculateResult() { return CaculateResult(nullptr); }

int UnChargeState::getResult() {
  // Recalculates first, which can also renew enumDays_. Full stars are answered before the table
  // because the good outcome leaves enumDays_ at the value of an earlier evaluation.
  if (CaculateResult() == starsCount_) return 9;
  if (bRetIsNull_ChargeRecord()) return 5;
  // Class 5 is taken by no record and 9 by full stars, so the values 5, 6 and 7 (overcharge, full
  // cycle due, too many full cycles) map to 6, 7 and 8.
  constexpr int kByEnumDays[] = {0, 1, 2, 3, 4, 6, 7, 8};
  return enumDays_ >= 0 && enumDays_ <= 7 ? kByEnumDays[enumDays_] : -1;
}

// --- Writing the score -----------------------------------------------------------------------------

void UnChargeState::CaculateResultAndUpdateToHistoryDb(bool supplement) {
  int tipType = -1;
  refreshDataSource();
  setRecommendTipsString(&tipType);
  const int score = CaculateResult(&tipType);
  ChargingHistoryUpdater& updater = ChargingHistoryUpdater::sharedInstance();
  if (supplement) {
    updater.checkSupplementChargestar(score, tipType);
  } else {
    updater.updateChargestar(score, tipType);
  }
}

void UnChargeState::CaculateResultAndUpdateToHistoryDb() { CaculateResultAndUpdateToHistoryDb(false); }

void UnChargeState::checkCaculateResultAndUpdateToHistoryDbWithSupplement() {
  if (supplementDone_) return;
  // Raised before the evaluation, so a call arriving while it runs returns at once.
  supplementDone_ = true;
  CaculateResultAndUpdateToHistoryDb(true);
}

void UnChargeState::refreshViewWithClearDB() {
  // The pending score is written first, since that evaluation chooses its own mode, which the
  // reset below then overrides.
  if (ChargingHistoryUpdater::sharedInstance().isNeedUpdateChargestar()) CaculateResultAndUpdateToHistoryDb(false);
  refreshDataSource();
  // Until setRecommendTipsString runs again, CaculateResult gives 0 with the no-record tips,
  // unless the recharge rule applies.
  iTipsIndex_ = kModeNoRecord;
}

std::string UnChargeState::currentDateString(platform::Date date) {
  return platform::DateFormatter("yyyyMMdd").stringFromDate(date);
}
