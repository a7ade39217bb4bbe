#pragma once
// Built-in medal definitions: a medal (an id and a level, the sub id) and the rule that earns it,
// as rule items. An item is a predicate text evaluated on one event type against the rule object
// {"environment", "event", "info", "setting"}; a definition is earned once all its items held.
// Server-defined medals carry their rules in the same item form ({"t", "p", "e", "i.s"}).
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class MedalExpressionItem {
 public:
  static constexpr int kTypePredicate = 1;
  static constexpr int kTypeNone = 2;

  // An item of type 1 for the text and event type.
  static std::shared_ptr<MedalExpressionItem> MedalExpressionItemWithPredicate(const std::string& predicate, int event);
  // An item of type 2, never evaluated.
  static std::shared_ptr<MedalExpressionItem> MedalExpressionItemWithTypeNone();
  // An item over a copy of the stored or served form.
  static std::shared_ptr<MedalExpressionItem> MedalExpressionItemWithDictionary(const platform::Dictionary& dictionary);
  static std::vector<std::shared_ptr<MedalExpressionItem>> medalExpressionsWithDictionaryArray(const platform::Array& items);
  static platform::Array dictionaryArrayWithMedalExpressions(const std::vector<std::shared_ptr<MedalExpressionItem>>& items);

  const platform::Dictionary& toDictionary() const { return medalExpressionDictionary_; }
  int type() const;
  void setType(int type);
  std::string predicate() const;
  void setPredicate(const std::string& predicate);
  int msgEvent() const;
  void setMsgEvent(int event);
  bool isCoincidence() const;
  void setIsCoincidence(bool satisfied);

 private:
  platform::Dictionary medalExpressionDictionary_;
};

class MedalAbstract {
 public:
  using Items = std::vector<std::shared_ptr<MedalExpressionItem>>;

  int medalId() const { return medalId_; }
  void setMedalId(int medalId) { medalId_ = medalId; }
  int medalSubId() const { return medalSubId_; }
  void setMedalSubId(int subId) { medalSubId_ = subId; }
  const Items& expressions() const { return expressions_; }
  void setExpressions(Items items) { expressions_ = std::move(items); }
  // Every item satisfied (a definition without items counts as earned).
  bool isCoincidence() const;

  // --- The default list's definitions, by level ----------------------------------------------------
  static std::shared_ptr<MedalAbstract> medalWithUseTimes_once_WithTimeLevel(int hours);
  static std::shared_ptr<MedalAbstract> medalWithUseQuickenTimes_all_countWith(int count);
  static std::shared_ptr<MedalAbstract> medalWithUseSweeporaTimes_all_countWith(int count);
  static std::shared_ptr<MedalAbstract> medalWithDownloadCount_all_countsWithDownloadCount(int count);
  static std::shared_ptr<MedalAbstract> medalWithUseAllFuctions_In_one_day();
  static std::shared_ptr<MedalAbstract> medalWithFeedBack_By_Email();
  static std::shared_ptr<MedalAbstract> medalWithFeedBack_By_WeiXin();
  // --- Medals the engine awards without evaluating an item ------------------------------------------
  static std::shared_ptr<MedalAbstract> medalWithUseContinousDay(int days);
  // A record medal (ids 3 to 5, 7 to 11, 14 to 16, 18 to 20) with the record as sub id.
  static std::shared_ptr<MedalAbstract> medalWithRecord(int medalId, int record);

 private:
  static std::shared_ptr<MedalAbstract> make(int medalId, int subId, Items items);

  int medalId_ = 0;
  int medalSubId_ = 0;
  Items expressions_;
};
