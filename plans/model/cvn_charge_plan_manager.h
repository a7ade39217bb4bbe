#pragma once
// The ordered list of charge plans with its name index and its global switch, and the plan file
// "charge_plan.dat" that keeps them between launches.
//
// The plan file is an XML property list, written atomically: {"plans": [plan dictionaries in list
// order], "enable": the global switch}. A plan dictionary holds "name", "createTime", "notifyTime",
// "shake", "enable", "interval" ({"type": "week", "weeks": [day numbers]}) and "notifyType".
// Missing or damaged files give the three default plans; a damaged file is first moved aside to
// "<file>.damaged-N" (the first free N) so that the next save cannot overwrite what it held.
//
// A plan is in the list at most once; when two plans share a name both stay listed and the index
// holds the one added last. The scheduler owns the one list of the process; the plan screens
// change its plans in place. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plans/model/cvn_charge_plan_item.h"

// Posted for each one-shot plan that expiry switches off. The phone sends the plan's name as the
// notification's object; here the object is the plan (compared only) and the name is in the
// userInfo under kChargePlanRefreshViewNameKey.
inline constexpr const char* kChargePlanRefreshViewNotification = "chargePlanRefreshView";
inline constexpr const char* kChargePlanRefreshViewNameKey = "name";
// Charge plans changed: the night screen and the power-mode screen refresh their alarm state.
inline constexpr const char* kChargePlanChangedNotification = "cp.ct";

class CvnChargePlanManager {
 public:
  CvnChargePlanManager() = default;

  // NO for no plan or one already listed.
  bool addPlan(const CvnChargePlanItemPtr& plan);
  void removePlan(const CvnChargePlanItemPtr& plan);
  CvnChargePlanItemPtr planForName(const std::optional<std::string>& name) const;
  bool containsPlan(const CvnChargePlanItemPtr& plan) const;
  // Empties the ordered list and the name index with it, so no stale plan can be found by name.
  void clearAll();

  const std::vector<CvnChargePlanItemPtr>& allPlans() const { return planArray_; }
  std::vector<CvnChargePlanItemPtr> allEnabledPlans() const;
  std::size_t planCount() const { return planArray_.size(); }
  bool isEmpty() const { return planArray_.empty(); }

  bool enable() const { return enable_; }
  void setEnable(bool enable) { enable_ = enable; }

  // Switches off every enabled one-shot plan whose time has passed, posting "chargePlanRefreshView"
  // and then "cp.ct" for each. Nothing is saved here.
  void checkAllPleansEnable();

  // True when written; otherwise the reason is logged and given in error, and the list in memory
  // stays as it is.
  bool saveToFile(const std::string& path, std::string* error = nullptr) const;
  // Nothing when the file is missing or is not a dictionary.
  static std::unique_ptr<CvnChargePlanManager> loadFromFile(const std::string& path);
  // Three disabled plans on all days: charge plans at 19:00 and 22:00, an alarm at 8:30 (today's
  // date), with the global switch on. Not written until the scheduler saves.
  static std::unique_ptr<CvnChargePlanManager> createDefault();
  // The loaded list, else the default list; a file that exists but does not load is moved aside.
  static std::unique_ptr<CvnChargePlanManager> loadFromFileOrDefault(const std::string& path);
  // Where a damaged file at path is kept: "<path>.damaged-N" with the first N free.
  static std::string damagedFilePath(const std::string& path);

 private:
  std::vector<CvnChargePlanItemPtr> planArray_;
  std::vector<std::pair<std::string, CvnChargePlanItemPtr>> planDict_;
  bool enable_ = true;
};
