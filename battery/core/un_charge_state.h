#pragma once
// The charging-habit evaluation: a score of 0 to 5 stars from the charge history, and a tip that
// explains it (charge again soon, a full cycle is due, avoid overcharging, too many full cycles,
// all good, no record yet). The score and the tip type are also written into the record of each
// finished charge, once.
//
// Tip types: 1 not charged for 5 days or more, 2 no record, 3 the newest charge was an overcharge,
// 4 a full cycle with 7 or more full cycles in 30 days, 5 good, 6 overcharged with 4 or more
// overcharges in 30 days, 7 a full cycle is due and the newest charge was partial; -1 not set.
//
// Made on first use; creation fills in a missing score of the newest record once, marks a running
// charge from low to full as a full cycle, and listens for "unChargeStateRefresh". Main thread only.

#include <string>

#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"

class UnChargeState {
 public:
  static UnChargeState& sharedInstance();
  ~UnChargeState();
  UnChargeState(const UnChargeState&) = delete;
  UnChargeState& operator=(const UnChargeState&) = delete;

  // Reloads the history since 1970 and of the last 30 days (lasting charges only, oldest first).
  void refreshDataSource();

  // The score 0..5; tipType, when given, gets the tip type chosen with it.
  int CaculateResult(int* tipType);
  int CaculateResult();
  // Chooses the evaluation mode: 0 no record, 1 a full cycle is due, 2 normal.
  int setRecommendTipsString(int* tipType);
  int setRecommendTipsString();
  // The result class the charging screen's sharing texts are picked by.
  int getResult();

  // The main and the second tip text.
  std::string setPointTipsString();
  std::string getTipString2();
  const std::string& tipsStirng() const { return tipsStirng_; }
  void setTipsStirng(std::string text) { tipsStirng_ = std::move(text); }
  const std::string& strTipString2() const { return strTipString2_; }
  void setStrTipString2(std::string text) { strTipString2_ = std::move(text); }
  // The localized main tip of a tip type; empty for -1 and unknown types.
  static std::string tipTypeIdToString(int tipType);
  // The day of a date as "yyyyMMdd", in the current locale and zone.
  static std::string currentDateString(platform::Date date);

  // Evaluates and writes the score: with supplement into the newest record when it still has
  // none, otherwise into the record waiting for its score.
  void CaculateResultAndUpdateToHistoryDb(bool supplement);
  void CaculateResultAndUpdateToHistoryDb();
  // The supplement, once in the life of the object.
  void checkCaculateResultAndUpdateToHistoryDbWithSupplement();
  // After the settings cleared the history.
  void refreshViewWithClearDB();

  // Parts of the evaluation.
  int getDaysFromCurrentToLast() const;
  bool bRetIsNull_ChargeRecord() const;
  bool bRetIsNotChargeResult() const;
  int getChargeType() const;
  int getLastCharge_Count(int type) const;
  bool isInReview(int* tipType);
  int getNotChargeResult(int* tipType);
  int getNormalChargeResult(int* tipType);
  int getFullChargeResult(int* tipType);
  // The smallest integer not below x.
  static int exchangeValue(float x);
  int getEnumChargeDays() const { return enumDays_; }

  const platform::Array& allChargeRecords() const { return allChargeRecords_; }
  void setAllChargeRecords(platform::Array records) { allChargeRecords_ = std::move(records); }
  const platform::Array& monthsChargeRecords() const { return monthsChargeRecords_; }
  void setMonthsChargeRecords(platform::Array records) { monthsChargeRecords_ = std::move(records); }
  bool isCheckCaculateResultAndUpdateToHistoryDbWithSupplement() const { return supplementDone_; }
  void setIsCheckCaculateResultAndUpdateToHistoryDbWithSupplement(bool done) { supplementDone_ = done; }

 private:
  UnChargeState();

  void setTips(int tipType);
  void setNoRecordTips();
  int overchargeResult(int* tipType);

  platform::Array allChargeRecords_;
  platform::Array monthsChargeRecords_;
  const int starsCount_ = 5;
  int iTipsIndex_ = -1;
  int recommendTipsIndex_ = -1;
  int enumDays_ = 0;
  std::string tipsStirng_;
  std::string strTipString2_;
  bool supplementDone_ = false;
  platform::ScopedObservation refreshObservation_;  // ends with the instance
};
