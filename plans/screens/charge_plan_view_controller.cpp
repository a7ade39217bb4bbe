/*
 * Builds a two-section table of plan rows and keeps rows, sections and list model in step as plans
 * are switched, edited, added or deleted. Rows are made from the model's two lists; a touched row
 * or the add button opens the editor, whose result comes back through
 * controllerWillCloseWithArgs() and leads to a full rebuild or to a row change with a delayed
 * reload. Model, groups and table live from viewDidLoad() to viewDidUnload(), so the methods that
 * use them need a loaded view. Two flags guard re-entry: isRefreshView_ marks switch changes made
 * by code, isPushViewing_ holds back a second editor.
 */
#include "plans/screens/charge_plan_view_controller.h"

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/cvn_table_view_cell_collection.h"
#include "common/widgets/k_app_toast_view.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "plans/model/cvn_charge_plan_manager.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "plans/screens/charge_plan_edit_view_controller.h"
#include "plans/screens/cvn_charge_plan_ui.h"
#include "plans/screens/cvn_table_view_charge_plan_cell.h"
#include "plans/screens/table_view_animation_wrapper.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_tab_bar_item.h"

using platform::Value;
namespace table_ext = UITableView_CvnChargePlanExtension;

namespace {

constexpr double kPlanListRowHeight = 80;
constexpr double kPlanListHeaderHeight = 45;
// Seconds, and their order matters. An added row is inserted with 0.5 and the table reloads at
// 0.8. When a deletion empties a group, the row is deleted with 0.5, the group leaves the
// collection at 0.8 and the reload comes last at 1.3. A reload moved ahead of the earlier steps
// would redraw the table halfway through the change.
constexpr double kPlanListInsertDelay = 0.5;
constexpr double kPlanListRowDeleteDelay = 0.5;
constexpr double kPlanListGroupRemoveDelay = 0.8;
constexpr double kPlanListAddReloadDelay = 0.8;
constexpr double kPlanListDeleteReloadDelay = 1.0;
constexpr double kPlanListGroupDeleteReloadDelay = 1.3;
constexpr double kPlanListUnhighlightDelay = 0.2;
constexpr double kPlanListBackPopDelay = 0.5;

// The plan tables take each group's own header height (the section titles sit lower than the
// settings tables' 30 points).
class ChargePlanCellCollection final : public CvnTableViewCellCollection {
 public:
  // Groups from makeGroup() give 45 here. The shared default height is the fallback for a section
  // index that has no visible group.
  double heightForHeaderInSection(platform::TableView&, int section) override {
    std::shared_ptr<CvnTableViewCellGroup> group = visibleGroupAtIndex(section);
    return group ? group->headerHeight() : kSectionHeaderHeight;
  }
};

// Starts empty in the process-wide singleton; customTabBarItem() fills it on first use.
struct ChargePlanTabItem {
  std::shared_ptr<KTabBarItem> item;
};

// The event name goes to the application log and to TqmStat, while the analytics tracker gets the
// label instead. TqmStat's shared instance may be null, in which case that last record is skipped.
void recordChargePlanUse(const char* name, const char* label) {
  CvnApp::currentApp().logEvent(name);
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", label, 1);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(name);
}

}  // namespace

std::shared_ptr<ChargePlanViewController> ChargePlanViewController::create() {
  return UIViewControllerBase::create<ChargePlanViewController>();
}

std::shared_ptr<ChargePlanViewController> ChargePlanViewController::initWithPresent(bool present) {
  std::shared_ptr<ChargePlanViewController> page = create();
  // Set only after create() has built the view, so viewDidLoad() and what it calls still see
  // false. Code that depends on the page being presented belongs in later steps, such as
  // viewWillAppear().
  page->isPresent_ = present;
  return page;
}

std::shared_ptr<ChargePlanViewController> ChargePlanViewController::initWithPresent(std::function<void()> close) {
  std::shared_ptr<ChargePlanViewController> page = initWithPresent(true);
  page->presentedClose_ = std::move(close);
  // The page is the root of the stack it is presented in: its back button closes it.
  std::weak_ptr<platform::ViewController> weak = page;
  // Replaces the back button that addNavigationButtons() installed while the view was loading. The
  // handler holds the page weakly: the page owns its navigation item, so a strong capture in the
  // button would keep the page alive in a cycle.
  page->navigationItem().setLeftBarButtonItem(
      UtilityHelper::marketNavBackButton(page, "dismissChargePlanView", [weak](platform::Control&) {
        if (auto shown = std::static_pointer_cast<ChargePlanViewController>(weak.lock())) shown->closePresented();
      }));
  return page;
}

// Shared exit of a presented page for its back button, the swipe and whenBackButtonPressed(). A
// page made with initWithPresent(true) has no close function and dismisses itself.
void ChargePlanViewController::closePresented() {
  if (presentedClose_) {
    presentedClose_();
  } else {
    dismissViewController(true);
  }
}

ChargePlanViewController::~ChargePlanViewController() = default;

std::shared_ptr<KTabBarItem> ChargePlanViewController::customTabBarItem() {
  // Kept in a process singleton so that each page instance returns the same item. The title is
  // looked up once, at creation, and is not localized again afterwards.
  ChargePlanTabItem& shared = platform::Singleton<ChargePlanTabItem>::get("plans.ChargePlanTabItem");
  if (!shared.item) {
    shared.item = KTabBarItem::createWithTitle(platform::localizedString("Remind"), "tab_icon_alarmclock",
                                               "tab_icon_alarmclock_selected");
  }
  return shared.item;
}

void ChargePlanViewController::viewDidLoad() {
  CvnChargePlan& scheduler = CvnChargePlan::sharedInstance();
  // Runs before the model is built, so that the model and the rows start from plans whose enabled
  // state has already been checked. The observation at the end of this method repeats the check at
  // each return to the foreground.
  scheduler.planManger().checkAllPleansEnable();
  model_ = std::make_unique<ChargePlanListModel>(scheduler);
  setTitle(platform::localizedString("charge_plan_title"));
  tableView_ = std::make_shared<platform::TableView>(view()->bounds());
  tableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleHeight);
  CvnChargePlanUI::initTableView(*tableView_);
  // Needs tableView_ to exist already, because it installs the cell collection as the table's data
  // source and delegate.
  _initDataSource();
  view()->addSubview(tableView_);
  addNavigationButtons();
  addNoPlansLabel();
  loadedViewObservation_ = platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationWillEnterForegroundNotification, nullptr,
      [](const platform::Notification&) { CvnChargePlan::sharedInstance().planManger().checkAllPleansEnable(); });
}

void ChargePlanViewController::addNavigationButtons() {
  const platform::Rect frame = common::isIos7() ? platform::Rect(10, 0, 34, 30) : platform::Rect(0, 0, 54, 30);
  auto add = std::make_shared<platform::Button>(frame, platform::ButtonType::Custom);
  add->setImage(UIImage_Skin::imageForName("chargeplan_button_add.png"), platform::ControlState::kNormal);
  add->addTarget(
      shared_from_this(), "_addButton_onProcessed:", [this](platform::Control&) { _addButton_onProcessed(); },
      platform::ControlEvent::kTouchUpInside);
  navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(add));
  // A default that may not last: viewWillAppear() removes it when the page is the root of a stack
  // and not presented, and initWithPresent() with a close function puts its own button in its
  // place.
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(
      shared_from_this(), "cancelButtonClick:", [this](platform::Control&) { cancelButtonClick(); }));
  platform::addGestureRecognizer(*view(),
                                 UtilityHelper::swipLeft(shared_from_this(), "swipeRight",
                                                         [this](platform::GestureRecognizer&) { swipeRight(); }));
}

void ChargePlanViewController::addNoPlansLabel() {
  // Places the 40-point label a little above the middle of the screen. On a screen 480 points
  // high, (480 - 80) / 2 - 40 gives 160, so the label spans 160 to 200. It stays hidden until
  // showTableOrNoPlansLabel() decides.
  const double y = (platform::Screen::main().bounds().size.height - 80) / 2.0 - 40;
  noChargePlanLable_ = std::make_shared<platform::Label>(platform::Rect(0, y, 320, 40));
  noChargePlanLable_->setBackgroundColor(platform::Color::clearColor());
  noChargePlanLable_->setTextAlignment(platform::TextAlignment::Center);
  noChargePlanLable_->setTextColor(platform::Color::whiteColor());
  noChargePlanLable_->setFont(platform::Font::systemFont(16));
  noChargePlanLable_->setShadowColor(platform::Color::blackColor());
  noChargePlanLable_->setShadowOffset({0, 1});
  noChargePlanLable_->setText(platform::localizedString("charge_screen_no_plan"));
  noChargePlanLable_->setHidden(true);
  view()->addSubview(noChargePlanLable_);
}

std::shared_ptr<CvnTableViewCellGroup> ChargePlanViewController::makeGroup(const char* name, const char* headerKey) {
  auto group = std::make_shared<CvnTableViewCellGroup>();
  group->setNameText(std::string(name));
  // Read once, when the group is made. fillGroups() reuses the group and leaves this flag alone,
  // so a later change of the manager's setting shows only after the view is loaded again.
  group->setVisible(CvnChargePlan::sharedInstance().planManger().enable());
  group->setHeaderText(platform::localizedString(headerKey));
  group->setCellHeight(kPlanListRowHeight);
  group->setHeaderHeight(kPlanListHeaderHeight);
  group->setFooterHeight(0);
  return group;
}

void ChargePlanViewController::_initDataSource() {
  cellCollection_ = std::make_shared<ChargePlanCellCollection>();
  bodyChargePlansGroup_ = makeGroup(kChargeGroupName, "charge_plan_type_charge");
  bodyAlarmPlansGroup_ = makeGroup(kAlarmGroupName, "charge_plan_type_alarm");
  fillGroups();
  tableView_->setDataSource(cellCollection_);
  tableView_->setDelegate(cellCollection_);
}

// Refills the two existing groups rather than making new ones, so the pointers in the collection
// and in delayed blocks stay valid. The caller reloads the table if it is already on screen.
void ChargePlanViewController::fillGroups() {
  bodyChargePlansGroup_->removeAllCells();
  bodyAlarmPlansGroup_->removeAllCells();
  for (const CvnChargePlanItemPtr& plan : model_->chargePlans()) bodyChargePlansGroup_->addCell(_createPlanCell(plan));
  for (const CvnChargePlanItemPtr& plan : model_->alarmPlans()) bodyAlarmPlansGroup_->addCell(_createPlanCell(plan));
  // Charge plans always come before alarms.
  showGroup(bodyChargePlansGroup_, false);
  // Both groups are taken out before either is put back. If alarms were already shown and the
  // first charge plan arrived, adding just the charge group would leave it behind the alarms. A
  // group without rows stays out, so no header stands over an empty section.
  showGroup(bodyAlarmPlansGroup_, false);
  showGroup(bodyChargePlansGroup_, bodyChargePlansGroup_->cellCount() > 0);
  showGroup(bodyAlarmPlansGroup_, bodyAlarmPlansGroup_->cellCount() > 0);
}

// Shown means held by the collection under its name; it says nothing of the group's visible flag.
// Section numbers are a separate matter and come from indexOfVisibleGroup().
bool ChargePlanViewController::isGroupShown(const std::shared_ptr<CvnTableViewCellGroup>& group) const {
  return cellCollection_->groupForName(group->nameText()) == group;
}

// Does nothing when the group is already in the wanted state, so repeated calls cannot add it
// twice. Adding does not choose a position: callers must add the charge group before the alarm
// group.
void ChargePlanViewController::showGroup(const std::shared_ptr<CvnTableViewCellGroup>& group, bool shown) {
  if (shown && !isGroupShown(group)) cellCollection_->addGroup(group);
  if (!shown && isGroupShown(group)) cellCollection_->removeGroupWithName(*group->nameText());
}

std::shared_ptr<CvnTableViewChargePlanCell> ChargePlanViewController::_createPlanCell(
    const CvnChargePlanItemPtr& plan) {
  auto cell = CvnTableViewCell::create<CvnTableViewChargePlanCell>();
  CvnChargePlanUI::styleRow(*cell);
  // The plan is set before the targets are attached, so filling in the row cannot reach
  // _planCell_onValueChanged() and be taken for a user's switch.
  cell->setPlan(plan);
  cell->addTouchDownTarget(shared_from_this(), [this](CvnTableViewCell& row) {
    _planCell_onPrecessDown(static_cast<CvnTableViewChargePlanCell&>(row));
  });
  cell->addValueChangedTarget(shared_from_this(), [this](CvnTableViewCell& row) {
    _planCell_onValueChanged(static_cast<CvnTableViewChargePlanCell&>(row));
  });
  return cell;
}

// The order is fixed: the model reads the plan list, the groups are filled from the model, and the
// table then draws the groups.
void ChargePlanViewController::refreshData() {
  model_->refreshData();
  fillGroups();
  tableView_->reloadData();
}

void ChargePlanViewController::reloadTableAfter(double delay) {
  // Held weakly because viewDidUnload() drops the table, possibly before the delay has run out.
  std::weak_ptr<platform::TableView> weakTable = tableView_;
  platform::performAfterDelay(weak_from_this(), "reloadData", Value(delay), delay, [weakTable] {
    if (std::shared_ptr<platform::TableView> table = weakTable.lock()) table->reloadData();
  });
}

bool ChargePlanViewController::controllerWillCloseWithArgs(UIViewControllerBase&, const std::any& args) {
  // The pointer form of any_cast gives null for arguments of another type, so a result from some
  // other controller is passed over without an exception.
  const auto* result = std::any_cast<ChargePlanEditCallbackArgs>(&args);
  if (!result || !result->plan) return true;
  view();  // builds the lists again when a memory warning let them go while the editor was open
  if (result->mode == ChargePlanEditCallbackArgs::kDelete) removeDeletedPlan(*result);
  if (result->mode == ChargePlanEditCallbackArgs::kEdit) {
    model_->applyEditResult(*result);
    refreshData();
  }
  if (result->mode == ChargePlanEditCallbackArgs::kAdd) insertAddedPlan(*result);
  return true;
}

void ChargePlanViewController::removeDeletedPlan(const ChargePlanEditCallbackArgs& args) {
  const bool charge = args.plan->notifyType == CvnChargePlanItem::kChargePlan;
  const std::shared_ptr<CvnTableViewCellGroup>& group = charge ? bodyChargePlansGroup_ : bodyAlarmPlansGroup_;
  // Taken while the group still has its row and its place in the collection, since the row
  // deletion below needs the section as the table now shows it.
  const int section = cellCollection_->indexOfVisibleGroup(group);
  // Matches the plan object itself and not its name, so two plans with the same name are told
  // apart.
  std::shared_ptr<CvnTableViewCell> cell = group->find(
      [&args](CvnTableViewCell& row) { return static_cast<CvnTableViewChargePlanCell&>(row).plan() == args.plan; });
  const int row = group->removeCell(cell);
  model_->applyEditResult(args);
  const bool emptied = (charge ? model_->chargePlans() : model_->alarmPlans()).empty();
  // With rows left, nothing is animated: the cell is already out of the group, and the table
  // catches up at the reload one second later. For example, deleting one of three alarms takes
  // this path, while deleting the only alarm goes on to remove the group too.
  if (!emptied) {
    reloadTableAfter(kPlanListDeleteReloadDelay);
    return;
  }
  // A negative row means the plan had no cell in the group, so there is no table row to delete.
  if (row >= 0) table_ext::deleteRowAtSection(tableView_, section, row, kPlanListRowDeleteDelay);
  std::weak_ptr<CvnTableViewCellGroup> weakGroup = group;
  platform::performAfterDelay(weak_from_this(), "removeGroup", {}, kPlanListGroupRemoveDelay, [this, weakGroup] {
    std::shared_ptr<CvnTableViewCellGroup> emptiedGroup = weakGroup.lock();
    // The count is checked again because a plan may have been added to this group during the 0.8
    // seconds; the group then has to stay.
    if (emptiedGroup && emptiedGroup->cellCount() == 0) showGroup(emptiedGroup, false);
  });
  reloadTableAfter(kPlanListGroupDeleteReloadDelay);
}

void ChargePlanViewController::insertAddedPlan(const ChargePlanEditCallbackArgs& args) {
  const bool charge = args.plan->notifyType == CvnChargePlanItem::kChargePlan;
  // Both flags describe the table before the new plan goes in. They are taken first because the
  // choice between a rebuild and a single inserted row depends on that earlier state.
  const bool alarmGroupAlone = isGroupShown(bodyAlarmPlansGroup_) && !isGroupShown(bodyChargePlansGroup_);
  const bool noGroup = !isGroupShown(bodyAlarmPlansGroup_) && !isGroupShown(bodyChargePlansGroup_);
  model_->applyEditResult(args);
  // A plan of any other kind is recorded in the model but gets no row, as there is no group for
  // it.
  if (!charge && args.plan->notifyType != CvnChargePlanItem::kAlarm) return;
  if (charge && alarmGroupAlone) {
    // The first charge plan goes before the alarms: the lists are built again in that order.
    refreshData();
    return;
  }
  const std::shared_ptr<CvnTableViewCellGroup>& group = charge ? bodyChargePlansGroup_ : bodyAlarmPlansGroup_;
  group->addCell(_createPlanCell(args.plan));
  // New plans go to the end of their group: with two rows present, the added one gets index 2.
  // Index 0 means the group was empty until now.
  const int row = group->cellCount() - 1;
  const bool firstOfKind = row == 0;
  // The group must be in the collection before indexOfVisibleGroup() is asked for its section
  // below. A charge plan that finds only alarms has already left through the rebuild above, so
  // adding the group here cannot put it after them.
  if (charge && noGroup) showGroup(group, true);
  table_ext::insertRowAtSection(tableView_, cellCollection_->indexOfVisibleGroup(group), row, kPlanListInsertDelay);
  if (!charge && firstOfKind) showGroup(group, true);
  reloadTableAfter(kPlanListAddReloadDelay);
}

void ChargePlanViewController::planChangeNeedRefreshViewWithPlanName(const platform::Notification& notification) {
  const Value name = platform::valueFor(notification.userInfo, kChargePlanRefreshViewNameKey);
  // Setting a switch from code can report a value change just as a touch does. While this flag is
  // up, _planCell_onValueChanged() returns early, so the model is not told to switch the plan. The
  // flag must be lowered on every way out, or later touches would be ignored.
  isRefreshView_ = true;
  for (const auto& group : {bodyChargePlansGroup_, bodyAlarmPlansGroup_}) {
    for (const std::shared_ptr<CvnTableViewCell>& row : group->allCells()) {
      auto& cell = static_cast<CvnTableViewChargePlanCell&>(*row);
      // The search goes on after a match, through both groups, so plans that share the name all
      // turn off.
      if (!cell.plan() || Value(cell.plan()->name.value_or("")) != name) continue;
      cell.setOn(false);
      cell.showLabelsOn(false);
    }
  }
  isRefreshView_ = false;
}

void ChargePlanViewController::_planCell_onValueChanged(CvnTableViewChargePlanCell& cell) {
  if (isRefreshView_ || !cell.plan()) return;
  // The model is switched before the labels are redrawn. The statistics event then carries the new
  // state: ChargingPlanSwitch1 for on, ChargingPlanSwitch0 for off.
  model_->switchPlan(cell.plan(), cell.on());
  cell.showLabelsOn(cell.on());
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) {
    stat->trackFuncUsing(platform::format("ChargingPlanSwitch%d", {Value(cell.on() ? 1 : 0)}));
  }
}

void ChargePlanViewController::_planCell_onPrecessDown(CvnTableViewChargePlanCell& cell) {
  cell.setHighlighted(true, false);
  _editChargePlan(cell.plan(), ChargePlanEditCallbackArgs::kEdit);
  // The row may be rebuilt or dropped before the 0.2 seconds are over. The request is filed under
  // the cell and not the page, so the page's own cancelling on unload does not concern it.
  std::weak_ptr<platform::View> weakCell = cell.weak_from_this();
  platform::performAfterDelay(weakCell, "unhighlight", {}, kPlanListUnhighlightDelay, [weakCell] {
    if (auto row = std::static_pointer_cast<CvnTableViewChargePlanCell>(weakCell.lock())) row->setHighlighted(false);
  });
}

void ChargePlanViewController::_addButton_onProcessed() {
  recordChargePlanUse("chargingPlan.addPlan", "定时提醒.添加提醒");
  // Null means that the list is full, so the user gets a message and no editor opens.
  CvnChargePlanItemPtr plan = model_->newPlanForAdding();
  if (!plan) {
    kAppToastView::showText(platform::localizedString("charge_plan_count_exceed"));
    return;
  }
  _editChargePlan(plan, ChargePlanEditCallbackArgs::kAdd);
}

void ChargePlanViewController::_editChargePlan(const CvnChargePlanItemPtr& plan, std::int32_t mode) {
  // Quick second touches end here until the guard lifts after one second. A null plan is turned
  // away before the flag is raised, so it does not block the next touch.
  if (isPushViewing_ || !plan) return;
  isPushViewing_ = true;
  // Filed under the flag, not the page, so that the requests an unloaded view cancels leave it: the
  // guard always lifts. The flag's handle shares the page's life.
  const std::weak_ptr<const void> guardOwner = std::shared_ptr<const void>(shared_from_this(), &isPushViewing_);
  platform::performAfterDelay(guardOwner, "isPushViewing", {}, kPushGuardDuration, [this] { isPushViewing_ = false; });
  recordChargePlanUse("chargingPlan.editPlan", "充电计划.编辑充电计划");
  std::shared_ptr<ChargePlanEditViewController> editor = ChargePlanEditViewController::create();
  editor->setPlan(plan, mode);
  // This handle shares ownership with the page but points at its delegate base, which gives the
  // editor the right interface without a separate control block.
  editor->setDelegate(std::shared_ptr<UIViewControllerBaseDelegate>(shared_from_this(),
                                                                    static_cast<UIViewControllerBaseDelegate*>(this)));
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->pushViewController(editor, true);
  }
}

void ChargePlanViewController::swipeRight() {
  // Presented, the page closes as its back button does: the opener's way back runs, so the night
  // screen under it knows the page is gone.
  if (isPresent_) {
    closePresented();
  } else if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->popViewControllerAnimated(true);
  }
}

// Goes all the way to the root of the stack, unlike swipeRight() and whenBackButtonPressed(),
// which go back a single page.
void ChargePlanViewController::cancelButtonClick() {
  if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
    navigation->popToRootViewControllerAnimated(true);
  }
}

// Returns false on both paths because the page does the leaving itself, either through
// closePresented() or with its own delayed pop. That pop is filed under the page, so an unload in
// the meantime cancels it.
bool ChargePlanViewController::whenBackButtonPressed() {
  if (isPresent_) {
    closePresented();
    return false;
  }
  CvnChargePlanUI::pauseTouches(*this);
  platform::performAfterDelay(weak_from_this(), "popViewController", {}, kPlanListBackPopDelay, [this] {
    if (std::shared_ptr<platform::NavigationController> navigation = navigationController()) {
      navigation->popViewControllerAnimated(true);
    }
  });
  return false;
}

void ChargePlanViewController::viewWillAppear(bool) {
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (!navigation) return;
  navigation->navigationBar().setClipsToBounds(true);
  // A tab's root has nowhere to go back to, whichever tab set holds it (with the cleaning modules
  // on, the page is still the fifth tab's root when the market is off).
  if (!isPresent_ && navigation->viewControllers().size() == 1) navigationItem().setLeftBarButtonItem(nullptr);
}

void ChargePlanViewController::viewDidAppear(bool) {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Added at each appearance and cleared in viewWillDisappear(). Without that pairing, each return
  // from the editor would leave one more set of observers and repeat their work.
  shownObservations_.push_back(
      center.observe(kChargePlanRefreshViewNotification, nullptr,
                     [this](const platform::Notification& n) { planChangeNeedRefreshViewWithPlanName(n); }));
  // Resigning active is watched as well as entering the background, because an interruption such
  // as an incoming call can take the first without the second.
  for (const char* leaving :
       {platform::kApplicationDidEnterBackgroundNotification, platform::kApplicationWillResignActiveNotification}) {
    shownObservations_.push_back(center.observe(
        leaving, nullptr, [this](const platform::Notification&) { checkSavePlansAndRegisterNotifications(); }));
  }
  showTableOrNoPlansLabel();
  kGATracker::sharedTracker().trackPageview("/定时提醒");
  CvnApp::currentApp().logEvent("view.chargePlan");
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5("view.chargePlan");
}

// Asks the scheduler's own list, not the rows. It runs at each appearance, so coming back from the
// editor after adding the first plan or deleting the last one swaps table and label.
void ChargePlanViewController::showTableOrNoPlansLabel() {
  const bool hasPlans = !CvnChargePlan::sharedInstance().planManger().isEmpty();
  tableView_->setHidden(!hasPlans);
  noChargePlanLable_->setHidden(hasPlans);
}

void ChargePlanViewController::viewWillDisappear(bool) {
  shownObservations_.clear();
  // Posted at each disappearance, including when the editor is pushed, whether or not a plan has
  // changed. Receivers must not take it as proof of a change.
  platform::NotificationCenter::defaultCenter().post(kChargePlanChangedNotification);
}

void ChargePlanViewController::viewDidDisappear(bool) {
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  // Saves at once only when the page no longer has a stack or the stack is empty. Pushing the
  // editor leaves the stack filled, so that case keeps to the model's delayed save.
  if (!navigation || navigation->viewControllers().empty()) checkSavePlansAndRegisterNotifications();
}

void ChargePlanViewController::viewDidUnload() {
  // Observations and delayed requests end before the members are released, because their handlers
  // use the groups and the collection without null checks. The editor guard is filed under its own
  // flag and still runs. isPresent_ and presentedClose_ are kept, so a reloaded page still closes
  // the same way.
  loadedViewObservation_.reset();
  shownObservations_.clear();
  platform::cancelPerformRequests(this);
  model_.reset();
  cellCollection_.reset();
  bodyChargePlansGroup_.reset();
  bodyAlarmPlansGroup_.reset();
  tableView_.reset();
  noChargePlanLable_.reset();
}
