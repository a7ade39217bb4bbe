#pragma once
// The charge-plan page "chargeplan": charge plans first, then alarms, one row a plan with its
// time, its week days and an on/off switch; an add button (at most 10 plans); a touch on a row
// opens the plan editor. With no plan at all it shows the no-plans label instead of the table.
//
// It works on the scheduler's plan list through ChargePlanListModel: a switch changes the plan at
// once, and every change is saved and re-scheduled on the next turn of the run loop (10 s later
// on a fourth-generation iPod touch), or at once when the application leaves the foreground, the
// page leaves its emptied navigation stack, or the page goes.
//
// The page is a tab root (the last tab when the market is off), a page the router pushes, a page
// the night-screen settings push, and a modal page of the night screen (made with
// initWithPresent, closed through its opener by its back button or a right swipe). Main thread
// only.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plans/edit/charge_plan_list_model.h"
#include "platform/foundation/observer_list.h"
#include "shell/tabs/k_view_controller_protocol.h"
#include "shell/base/ui_view_controller_base.h"

class CvnTableViewCellCollection;
class CvnTableViewCellGroup;
class CvnTableViewChargePlanCell;
struct ChargePlanEditCallbackArgs;
namespace platform {
class Label;
class TableView;
struct Notification;
}  // namespace platform

class ChargePlanViewController : public UIViewControllerBase,
                                 public UIViewControllerBaseDelegate,
                                 public KViewControllerProtocol {
 public:
  static constexpr const char* kPageName = "chargeplan";
  static constexpr const char* kChargeGroupName = "ChargePlans";
  static constexpr const char* kAlarmGroupName = "AlarmPlans";
  // How long a second editor is kept from opening.
  static constexpr double kPushGuardDuration = 1.0;

  // The page with its view and lists built.
  static std::shared_ptr<ChargePlanViewController> create();
  static std::shared_ptr<ChargePlanViewController> initWithPresent(bool present);
  // A presented list closes through `close` (the screen that presented it dismisses it and comes
  // back), from its back button or a right swipe; without one a right swipe dismisses it.
  static std::shared_ptr<ChargePlanViewController> initWithPresent(std::function<void()> close);
  ~ChargePlanViewController() override;

  std::string name() const override { return kPageName; }
  std::string getRecordUsingName() const { return kPageName; }
  // One item for the process: "Remind" with the alarm-clock icons.
  std::shared_ptr<KTabBarItem> customTabBarItem() override;

  // Rebuilds both lists and their groups from the plan list.
  void refreshData();
  // "chargePlanRefreshView": the rows of the named plan turn off, with nothing saved.
  void planChangeNeedRefreshViewWithPlanName(const platform::Notification& notification);
  // The editor's result; always YES.
  bool controllerWillCloseWithArgs(UIViewControllerBase& controller, const std::any& args) override;
  void checkSavePlansAndRegisterNotifications() {
    if (model_) model_->checkSavePlansAndRegisterNotifications();
  }

  void swipeRight();
  void cancelButtonClick();
  bool whenBackButtonPressed() override;
  void _addButton_onProcessed();
  void _editChargePlan(const CvnChargePlanItemPtr& plan, std::int32_t mode);
  void _planCell_onValueChanged(CvnTableViewChargePlanCell& cell);

  bool isPresent() const { return isPresent_; }
  const ChargePlanListModel& model() const { return *model_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::Label>& noChargePlanLable() const { return noChargePlanLable_; }
  const std::shared_ptr<CvnTableViewCellCollection>& cellCollection() const { return cellCollection_; }
  const std::shared_ptr<CvnTableViewCellGroup>& bodyChargePlansGroup() const { return bodyChargePlansGroup_; }
  const std::shared_ptr<CvnTableViewCellGroup>& bodyAlarmPlansGroup() const { return bodyAlarmPlansGroup_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  // Lets the lists go (a pending save runs) and stops observing; the next load builds them again.
  void viewDidUnload() override;

 private:
  void addNavigationButtons();
  void addNoPlansLabel();
  void _initDataSource();
  std::shared_ptr<CvnTableViewCellGroup> makeGroup(const char* name, const char* headerKey);
  std::shared_ptr<CvnTableViewChargePlanCell> _createPlanCell(const CvnChargePlanItemPtr& plan);
  void fillGroups();
  void showGroup(const std::shared_ptr<CvnTableViewCellGroup>& group, bool shown);
  bool isGroupShown(const std::shared_ptr<CvnTableViewCellGroup>& group) const;
  void removeDeletedPlan(const ChargePlanEditCallbackArgs& args);
  void insertAddedPlan(const ChargePlanEditCallbackArgs& args);
  void reloadTableAfter(double delay);
  void showTableOrNoPlansLabel();
  void _planCell_onPrecessDown(CvnTableViewChargePlanCell& cell);

  void closePresented();

  bool isPresent_ = false;
  std::function<void()> presentedClose_;
  std::unique_ptr<ChargePlanListModel> model_;
  std::shared_ptr<CvnTableViewCellCollection> cellCollection_;
  std::shared_ptr<CvnTableViewCellGroup> bodyChargePlansGroup_;
  std::shared_ptr<CvnTableViewCellGroup> bodyAlarmPlansGroup_;
  std::shared_ptr<platform::Label> noChargePlanLable_;
  std::shared_ptr<platform::TableView> tableView_;
  bool isRefreshView_ = false;
  bool isPushViewing_ = false;
  // Subscriptions while the view is loaded, and while it is shown; both end with the page.
  platform::ScopedObservation loadedViewObservation_;
  std::vector<platform::ScopedObservation> shownObservations_;
};
