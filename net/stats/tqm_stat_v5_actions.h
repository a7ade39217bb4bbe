#pragma once
// How a new record joins its collection, chosen per record name: append it (default), keep only
// the newest (only-one), or merge it into the record of the same day and key by summing counters
// (accumulation) or keeping the larger value (max-one).
//
// Accumulation keys: the plain action merges by UTC day; the key-field actions by the local day
// ("yyyyMMdd") followed by "," and the value of each key field the record has. A merge changes the
// older record in place; the new record is not kept, so the older one's "actiontime" stays.
//
// Actions are filed per record name in the action manager. Adding runs under the recorder's lock
// (tqm_stat_v5_recorder.h); the action manager has a small lock of its own because names may be
// registered from any thread while records are added.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/stats/tqm_stat_v5_record.h"

class TqmStatV5RecordManager;

// What an add action works on: the record manager and the collection of the record's name.
class TqmStatV5RecordAddActionContext {
 public:
  TqmStatV5RecordAddActionContext(TqmStatV5RecordManager& manager, TqmStatV5RecordCollectionPtr current)
      : manager_(manager), current_(std::move(current)) {}
  TqmStatV5RecordManager& manager() const { return manager_; }
  TqmStatV5RecordCollection& current() const { return *current_; }
  platform::Dictionary& params() { return params_; }

 private:
  TqmStatV5RecordManager& manager_;
  TqmStatV5RecordCollectionPtr current_;
  platform::Dictionary params_;
};

// Any action filed in the action manager.
class TqmStatV5RecordAction {
 public:
  virtual ~TqmStatV5RecordAction() = default;
};

class TqmStatV5RecordAddAction : public TqmStatV5RecordAction {
 public:
  // Answers whether the collection changed. The sender is the recorder (null for none).
  virtual bool onAddRecord(const void* sender, TqmStatV5RecordAddActionContext& context,
                           const TqmStatV5RecordPtr& record) = 0;
};

class TqmStatDefaultV5RecordAddAction : public TqmStatV5RecordAddAction {
 public:
  static std::shared_ptr<TqmStatDefaultV5RecordAddAction> action();
  bool onAddRecord(const void* sender, TqmStatV5RecordAddActionContext& context,
                   const TqmStatV5RecordPtr& record) override;
};

class TqmStatOnlyOneV5RecordAddAction : public TqmStatV5RecordAddAction {
 public:
  static std::shared_ptr<TqmStatOnlyOneV5RecordAddAction> action();
  // Empties the collection (deleting its file), then appends the record.
  bool onAddRecord(const void* sender, TqmStatV5RecordAddActionContext& context,
                   const TqmStatV5RecordPtr& record) override;
};

class TqmStatAccumulationV5RecordAddAction : public TqmStatV5RecordAddAction {
 public:
  static std::shared_ptr<TqmStatAccumulationV5RecordAddAction> actionWithAccumulationNames(
      std::vector<std::string> names);
  static std::shared_ptr<TqmStatAccumulationV5RecordAddAction> actionWithAccumulationName(std::string name);
  // Sums every value whose key ends with the suffix.
  static std::shared_ptr<TqmStatAccumulationV5RecordAddAction> actionWithSuffix(std::string suffix);

  TqmStatAccumulationV5RecordAddAction(std::vector<std::string> accuNames, std::optional<std::string> suffix);

  bool onAddRecord(const void* sender, TqmStatV5RecordAddActionContext& context,
                   const TqmStatV5RecordPtr& record) override;
  // The merge key; nothing for a record without a time.
  virtual std::optional<std::string> getKeyForRecord(const TqmStatV5Record& record) const;
  // Sets the old record's value to the sum of both values read as 32-bit integers (missing is 0).
  virtual void accumulateWithOldRecord(TqmStatV5Record& oldRecord, const TqmStatV5Record& newRecord,
                                       std::string_view name) const;

 private:
  TqmStatV5RecordCollection::AccumulationIndex& indexOf(TqmStatV5RecordCollection& collection) const;

  std::vector<std::string> accuNames_;
  std::optional<std::string> suffix_;
};

class TqmStatAccumulationV5RecordAddActionEx : public TqmStatAccumulationV5RecordAddAction {
 public:
  static std::shared_ptr<TqmStatAccumulationV5RecordAddActionEx> actionWithKeyFields(std::vector<std::string> keyFields,
                                                                                     std::string accuName);
  static std::shared_ptr<TqmStatAccumulationV5RecordAddActionEx> actionWithKeyField(std::string keyField,
                                                                                    std::string accuName);

  TqmStatAccumulationV5RecordAddActionEx(std::vector<std::string> keyFields, std::string accuName);
  std::optional<std::string> getKeyForRecord(const TqmStatV5Record& record) const override;

 private:
  std::vector<std::string> keyFields_;
};

class TqmStatMaxOneV5RecordAddAction : public TqmStatAccumulationV5RecordAddActionEx {
 public:
  static std::shared_ptr<TqmStatMaxOneV5RecordAddAction> actionWithKeyFields(std::vector<std::string> keyFields,
                                                                             std::string accuName);
  static std::shared_ptr<TqmStatMaxOneV5RecordAddAction> actionWithKeyField(std::string keyField, std::string accuName);

  using TqmStatAccumulationV5RecordAddActionEx::TqmStatAccumulationV5RecordAddActionEx;
  // Keeps the larger of the two values.
  void accumulateWithOldRecord(TqmStatV5Record& oldRecord, const TqmStatV5Record& newRecord,
                               std::string_view name) const override;
};

// Actions by record name and action type. Names are filed by their part before "#"; lookups take
// the name as given.
class TqmStatV5RecordActionManager {
 public:
  static constexpr const char* kAddActionType = "ADD";

  // Ignored without an action or a name; replaces an earlier action of that name and type.
  void addAction(std::shared_ptr<TqmStatV5RecordAction> action, std::string_view actionType,
                 std::string_view recordName);
  std::shared_ptr<TqmStatV5RecordAction> actionForRecordName(std::string_view recordName,
                                                             std::string_view actionType) const;
  bool hasActionOfRecordName(std::string_view recordName) const;
  void removeForRecordName(std::string_view recordName);
  void removeForRecordName(std::string_view recordName, std::string_view actionType);

 private:
  using ActionsByType = std::map<std::string, std::shared_ptr<TqmStatV5RecordAction>, std::less<>>;
  mutable std::mutex mutex_;
  std::map<std::string, ActionsByType, std::less<>> actionDict_;
};
