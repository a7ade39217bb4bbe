/*
 * Drives the plan list page and its editor as a user would and checks sections, rows, the plan
 * file and scheduled notifications. The tests share one process-wide plan list, so most put plans
 * in with addPlan before show() builds the page from it. Time moves only when a test moves it:
 * setNow sets the clock that plans are compared with, while settleFor and advanceBy run the
 * delayed work and the screen transitions. A step that pushes or pops a page is therefore followed
 * by a wait before the next press.
 */
#include "plans/screens/charge_plan_view_controller.h"

#include <gtest/gtest.h>

#include "common/widgets/cvn_table_view_cell_collection.h"
#include "common/widgets/k_app_toast_view.h"
#include "net/config/remote_switch_config.h"
#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view.h"
#include "platform/ui/touch_dispatcher.h"
#include "plans/screens/charge_plan_edit_view_controller.h"
#include "plans/screens/charge_plan_screens_test_support.h"
#include "plans/screens/cvn_table_view_charge_plan_cell.h"

namespace {

using namespace plans_testing;
using platform::Array;

// The week days are numbered 0 to 6, so this list is the full week and a row shows it as "Every
// day".
const Array kEveryDay{0, 1, 2, 3, 4, 5, 6};

class ChargePlanViewControllerTest : public ::testing::Test, protected PlanScreenFixture {
 protected:
  // The clock starts at 21:00 on a Wednesday in UTC. A plan at 22:00 is then still to come that
  // day, while one at 07:00 has already passed.
  void SetUp() override {
    useTestResources();
    useZone("UTC");
    setNow(kWednesdayMidnightUtc + 21 * kHour);
  }

  // Reads the groups in the collection's own order, so a comparison checks both which sections
  // exist and how they are sorted. A group without a name gives an empty string instead of being
  // left out, so it still shows up as a mismatch.
  std::vector<std::string> groupNames() const {
    std::vector<std::string> names;
    for (const auto& group : page->cellCollection()->allGroups()) names.push_back(group->nameText().value_or(""));
    return names;
  }
  // Gives null when the page on top is not an editor, which is how the tests find out whether a
  // press opened one.
  std::shared_ptr<ChargePlanEditViewController> topEditor() const {
    return std::dynamic_pointer_cast<ChargePlanEditViewController>(navigation->topViewController());
  }
  // Presses add and saves the new plan as the given kind.
  void addThroughEditor(int kind) {
    // Kind 0 is an alarm plan and kind 1 a charge plan, as the section names in the tests show.
    // The assertion below leaves only this helper when it fails, not the calling test. The closing
    // of the editor is not waited for here: the caller has to settle before it looks at the list.
    page->_addButton_onProcessed();
    std::shared_ptr<ChargePlanEditViewController> editor = topEditor();
    ASSERT_TRUE(editor);
    editor->_updateNotifyType(kind);
    platform::testing::settleFor(kScreenMovesSeconds);
    editor->_saveButton_pressed();
  }
  // Counts the plans in the file on disk and not those in memory, so it tells whether a save has
  // really been written.
  std::size_t savedPlans() const {
    return platform::readPropertyList(CvnChargePlan::sharedInstance().fileName())["plans"].count();
  }
};

TEST_F(ChargePlanViewControllerTest, WithoutPlansTheLabelStandsInForTheTable) {
  show();
  EXPECT_FALSE(page->noChargePlanLable()->isHidden());
  EXPECT_TRUE(page->tableView()->isHidden());
  EXPECT_EQ(page->name(), "chargeplan");
  EXPECT_EQ(page->customTabBarItem(), page->customTabBarItem()) << "one tab item for the process";
}

// With the cleaning modules switched on the list can still be the last tab's root (the market
// off): a back button there would pop to the root it already is.
TEST_F(ChargePlanViewControllerTest, AsItsStacksRootItHasNoBackButtonPushedItGoesBack) {
  // The switch is set before show(), so the page is already built with it on.
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
      std::make_shared<RemoteSwitchConfig>(platform::Value::dictionary({{"i.s.c", true}})));
  show();
  EXPECT_FALSE(page->navigationItem().leftBarButtonItem()) << "cleaning modules on, a tab's root";

  // A second list page goes on top of the first. Having a page below it is what should give it a
  // back button, under the same switch settings.
  auto pushed = ChargePlanViewController::create();
  navigation->pushViewController(pushed, true);
  platform::testing::settleFor(kScreenMovesSeconds);
  ASSERT_TRUE(pushed->navigationItem().leftBarButtonItem());
  std::shared_ptr<platform::View> back = pushed->navigationItem().leftBarButtonItem()->customView();
  // The result is compared with the button itself, so the test fails if another view takes the
  // touch in its place.
  EXPECT_EQ(platform::TouchDispatcher::shared().tap(*back), back);
  platform::testing::settleFor(kScreenMovesSeconds);
  EXPECT_EQ(navigation->topViewController(), page);
}

TEST_F(ChargePlanViewControllerTest, ChargePlansComeFirstAndEachRowShowsItsPlan) {
  // The alarm is added first and has the earlier time, so neither the order of adding nor the time
  // of day can explain the charge plans coming first.
  addPlan(0, kWednesdayMidnightUtc + 7 * kHour, {1, 2, 3, 4, 5}, true);
  auto charge = addPlan(1, kWednesdayMidnightUtc + 22.5 * kHour, kEveryDay, false);
  show();
  EXPECT_TRUE(page->noChargePlanLable()->isHidden());
  EXPECT_EQ(groupNames(), (std::vector<std::string>{"ChargePlans", "AlarmPlans"}));
  EXPECT_EQ(page->tableView()->numberOfSections(), 2);
  auto row = std::static_pointer_cast<CvnTableViewChargePlanCell>(page->bodyChargePlansGroup()->allCells()[0]);
  // Compares pointers: the row has to hold the shared plan object itself, because a flip of its
  // switch must reach that object.
  EXPECT_EQ(row->plan(), charge);
  EXPECT_FALSE(row->on());
  EXPECT_EQ(row->titleLabel()->text(), charge->description());
  EXPECT_EQ(row->detailLabel()->text(), "Every day");
}

TEST_F(ChargePlanViewControllerTest, TheTenthPlanOpensTheEditorAndAnEleventhOnlyShowsTheToast) {
  // The kinds alternate: i = 0, 2, 4, 6, 8 give five alarms and i = 1, 3, 5, 7 four charge plans,
  // at 00:00 to 08:00. The limit thus counts both kinds together.
  for (int i = 0; i < 9; ++i) addPlan(i % 2, kWednesdayMidnightUtc + i * kHour, {1}, true);
  show();
  page->_addButton_onProcessed();
  std::shared_ptr<ChargePlanEditViewController> editor = topEditor();
  ASSERT_TRUE(editor) << "nine plans: the editor opens";
  EXPECT_EQ(editor->model().editMode(), ChargePlanEditCallbackArgs::kAdd);
  // A plan that is still being added cannot be deleted. The deletion test expects the same cell to
  // be visible in kEdit mode.
  EXPECT_TRUE(editor->deleteCell()->isHidden());
  platform::testing::settleFor(kScreenMovesSeconds);
  editor->_saveButton_pressed();
  platform::testing::settleFor(kScreenMovesSeconds);
  EXPECT_EQ(navigation->topViewController(), page);
  EXPECT_EQ(CvnChargePlan::sharedInstance().planManger().planCount(), 10u);

  // An ignored press would also leave the list on top, so the toast's text is checked too: it
  // shows that the press was handled and refused because of the count.
  page->_addButton_onProcessed();
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(navigation->topViewController(), page) << "no editor for an eleventh plan";
  ASSERT_TRUE(kAppToastView::sharedeInstance().view());
  EXPECT_EQ(kAppToastView::sharedeInstance().view()->textView().text(),
            platform::localizedString("charge_plan_count_exceed"));
}

TEST_F(ChargePlanViewControllerTest, AddingTheFirstOfAKindAddsItsSectionInKindOrder) {
  // The list starts with a charge plan alone, so the new alarm section has to go in behind an
  // existing one. The second half of the test turns this round and needs an insertion in front.
  addPlan(1, kWednesdayMidnightUtc + 22 * kHour, kEveryDay, true);
  show();
  addThroughEditor(0);
  // This wait covers both the closing of the editor and the save that follows it, so the file can
  // be read afterwards.
  platform::testing::settleFor(kScreenMovesSeconds);
  EXPECT_EQ(groupNames(), (std::vector<std::string>{"ChargePlans", "AlarmPlans"})) << "the alarms after";
  EXPECT_EQ(page->tableView()->numberOfSections(), 2);
  EXPECT_EQ(savedPlans(), 2u) << "saved on the turn after the editor closed";

  // The shared list is emptied and refilled directly, not through the editor, so refreshData is
  // called to bring the page's groups in line before the next plan is added.
  CvnChargePlan::sharedInstance().planManger().clearAll();
  addPlan(0, kWednesdayMidnightUtc + 7 * kHour, kEveryDay, true);
  page->refreshData();
  EXPECT_EQ(groupNames(), (std::vector<std::string>{"AlarmPlans"}));
  addThroughEditor(1);
  platform::testing::settleFor(kScreenMovesSeconds);
  EXPECT_EQ(groupNames(), (std::vector<std::string>{"ChargePlans", "AlarmPlans"})) << "the charge plans before";
  // Section 0 is now the new charge section, and it holds just the plan that was added.
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 1);
}

TEST_F(ChargePlanViewControllerTest, DeletingTheLastPlansRemovesTheirSectionsAndThenShowsTheLabel) {
  auto alarm = addPlan(0, kWednesdayMidnightUtc + 7 * kHour, kEveryDay, true);
  auto charge = addPlan(1, kWednesdayMidnightUtc + 22 * kHour, kEveryDay, true);
  show();
  // The alarm goes first, so the first round removes one of two sections and the second round
  // removes the last one, which is when the label has to come back.
  for (const auto& plan : {alarm, charge}) {
    page->_editChargePlan(plan, ChargePlanEditCallbackArgs::kEdit);
    std::shared_ptr<ChargePlanEditViewController> editor = topEditor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->deleteCell()->isHidden());
    platform::testing::settleFor(kScreenMovesSeconds);
    // Both answers are given on the same editor. Cancelling first shows that the question can be
    // asked again, and the count of one visible alert shows that the cancelled one has gone.
    for (const char* answer : {"cancel", "ok"}) {
      editor->_onDeleteCellProcessed();
      platform::RunLoop::main().advanceBy(1);
      ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
      std::shared_ptr<platform::AlertView> alert = platform::AlertView::visibleAlerts()[0];
      EXPECT_EQ(alert->title(), platform::localizedString("charge_plan_delete_confirm"));
      // The button is looked up by its localized title, so the test does not depend on the order
      // of the buttons. If no title matches, the index ends at numberOfButtons, past the last
      // button, for the assertion below to catch.
      int button = 0;
      while (button < alert->numberOfButtons() &&
             alert->buttonTitleAtIndex(button) != platform::localizedString(answer)) {
        ++button;
      }
      ASSERT_TRUE(alert->buttonAtIndex(button)) << answer;
      EXPECT_TRUE(platform::TouchDispatcher::shared().tap(*alert->buttonAtIndex(button)));
      if (std::string(answer) == "cancel") {
        platform::RunLoop::main().advanceBy(1);
        EXPECT_EQ(navigation->topViewController(), editor) << "cancel in the confirmation changes nothing";
        EXPECT_TRUE(CvnChargePlan::sharedInstance().planManger().containsPlan(plan));
      }
    }
    // The section is checked 0.9 s after the confirmation, before the longer wait, so it has to be
    // gone by then. The wait after it lets the screen come to rest before the next round opens
    // another editor.
    platform::RunLoop::main().advanceBy(0.9);
    EXPECT_FALSE(page->cellCollection()->groupForName(plan == alarm ? "AlarmPlans" : "ChargePlans"));
    platform::testing::settleFor(kScreenMovesSeconds);
  }
  EXPECT_TRUE(page->cellCollection()->allGroups().empty());
  EXPECT_FALSE(page->noChargePlanLable()->isHidden()) << "shown as soon as the editor has closed";
  EXPECT_EQ(savedPlans(), 0u);
}

TEST_F(ChargePlanViewControllerTest, EditingSavesTheEditorsValuesAndASecondTouchWithinASecondIsIgnored) {
  // The plan starts switched off, so the later check on enable can only pass if saving turned it
  // on.
  auto plan = addPlan(1, kWednesdayMidnightUtc + 22 * kHour, kEveryDay, false);
  show();
  auto row = std::static_pointer_cast<CvnTableViewChargePlanCell>(page->bodyChargePlansGroup()->allCells()[0]);
  row->raiseTouchDown();
  std::shared_ptr<ChargePlanEditViewController> editor = topEditor();
  ASSERT_TRUE(editor);
  // No time has passed since the touch on the row, so this second request falls within the guard's
  // second. The stack stays at two pages: the list and the first editor.
  page->_editChargePlan(plan, ChargePlanEditCallbackArgs::kEdit);
  EXPECT_EQ(navigation->viewControllers().size(), 2u) << "no second editor within 1 s";
  platform::testing::settleFor(kScreenMovesSeconds);
  // The clock moves to 23:00 before the save, because the plan's next time is worked out from the
  // moment of saving.
  setNow(kWednesdayMidnightUtc + 23 * kHour);
  // The chosen time lies five days back, at 06:30:42. Only its hour and minute count: the seconds
  // are dropped, and as 06:30 has already passed at 23:00 on Wednesday, the plan lands on
  // Thursday, at midnight + 1 day + 6.5 h.
  editor->_updateNotifyTime(at(kWednesdayMidnightUtc - 5 * kDay + 6.5 * kHour + 42));
  editor->_saveButton_pressed();
  platform::testing::settleFor(kScreenMovesSeconds);
  // The row is fetched again after the save, since the old pointer may no longer be the row that
  // the list shows.
  row = std::static_pointer_cast<CvnTableViewChargePlanCell>(page->bodyChargePlansGroup()->allCells()[0]);
  EXPECT_TRUE(plan->enable) << "saving switches it on";
  EXPECT_FALSE(plan->shake);
  EXPECT_EQ(plan->notifyTime, at(kWednesdayMidnightUtc + kDay + 6.5 * kHour)) << "tomorrow 06:30";
  EXPECT_TRUE(row->on()) << "the list shows the saved plan";
  EXPECT_FALSE(scheduledPlanNotifications().empty());
}

TEST_F(ChargePlanViewControllerTest, APlanTheSchedulerSwitchesOffTurnsItsRowOffWithoutASave) {
  // A plan without week days rings once. At 21:00 its time of 22:00 is still ahead, so it starts
  // switched on.
  auto passed = addPlan(0, kWednesdayMidnightUtc + 22 * kHour, {}, true, std::string("once"));
  show();
  auto row = std::static_pointer_cast<CvnTableViewChargePlanCell>(page->bodyAlarmPlansGroup()->allCells()[0]);
  ASSERT_TRUE(row->on());
  // At 22:30 the single time has passed, so registering the notifications switches the plan off.
  // The row has to follow without being refreshed by the test.
  setNow(kWednesdayMidnightUtc + 22.5 * kHour);
  CvnChargePlan::sharedInstance().registerAllNotifications();
  EXPECT_FALSE(passed->enable);
  EXPECT_FALSE(row->on());
  // Turning the row off from code must not count as a user's flip, which would start a save. The
  // missing file below confirms it, as addPlan writes none either.
  EXPECT_FALSE(page->model().isSavePending());
  platform::testing::settle();
  EXPECT_FALSE(platform::files::exists(CvnChargePlan::sharedInstance().fileName())) << "the row saved nothing";
}

TEST_F(ChargePlanViewControllerTest, OnAFourthGenerationIPodTouchASwitchIsSavedWhenTheApplicationLeaves) {
  ASSERT_TRUE(platform::Device::setProfile("iPod4,1"));
  auto plan = addPlan(1, kWednesdayMidnightUtc + 22 * kHour, {3}, false);
  show();
  auto row = std::static_pointer_cast<CvnTableViewChargePlanCell>(page->bodyChargePlansGroup()->allCells()[0]);
  // Setting the switch outside beginInit and endInit counts as a user's flip: it changes the plan
  // and starts the delayed save.
  row->setOn(true);
  EXPECT_TRUE(plan->enable) << "the plan changes at once";
  platform::RunLoop::main().advanceBy(1);
  EXPECT_TRUE(scheduledPlanNotifications().empty()) << "the save waits 10 s";
  // Only 1 s of the 10 s has run, so without this notification nothing would be saved yet. The
  // checks follow without advancing the run loop, so the save has to happen inside the post
  // itself.
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidEnterBackgroundNotification);
  EXPECT_EQ(scheduledPlanNotifications().size(), 2u) << "saved and scheduled at once on leaving";
  EXPECT_EQ(savedPlans(), 1u);
}

}  // namespace

namespace {

TEST_F(ChargePlanViewControllerTest, AMemoryWarningUnderTheEditorLosesNoPlan) {
  addPlan(1, kWednesdayMidnightUtc + 22 * kHour, kEveryDay, true);
  show();
  page->_addButton_onProcessed();
  platform::testing::settleFor(kScreenMovesSeconds);
  std::shared_ptr<ChargePlanEditViewController> editor = topEditor();
  ASSERT_TRUE(editor);
  // The list page is covered at this point, so the warning can drop its view. The editor's save
  // must then work without a loaded table, and the list has to show the new section once it is
  // back.
  page->didReceiveMemoryWarning();
  ASSERT_FALSE(page->isViewLoaded()) << "the list's view went while the editor covered it";
  editor->_updateNotifyType(0);
  editor->_saveButton_pressed();
  platform::testing::settleFor(kScreenMovesSeconds);
  EXPECT_EQ(CvnChargePlan::sharedInstance().planManger().planCount(), 2u);
  EXPECT_EQ(groupNames(), (std::vector<std::string>{"ChargePlans", "AlarmPlans"}));
  EXPECT_EQ(savedPlans(), 2u);
}

}  // namespace

namespace {

// Goes through the touch dispatcher, so unlike a direct call of _addButton_onProcessed it also
// proves that the button can be reached. A failed assertion ends only this helper.
void tapAdd(ChargePlanViewController& page) {
  std::shared_ptr<platform::View> add = page.navigationItem().rightBarButtonItem()->customView();
  ASSERT_EQ(platform::TouchDispatcher::shared().tap(*add), add);
}

// A memory warning within the second after an editor opened does not keep the next editor shut.
TEST_F(ChargePlanViewControllerTest, TheEditorGuardLiftsAfterASecondEvenAcrossAMemoryWarning) {
  addPlan(1, kWednesdayMidnightUtc + 22 * kHour, kEveryDay, true);
  show();
  tapAdd(*page);
  // Half a second is enough to have the editor on top but still inside the guard's one second, so
  // the memory warning arrives while the guard is closed.
  platform::testing::settleFor(0.5);
  ASSERT_TRUE(topEditor());
  page->didReceiveMemoryWarning();
  ASSERT_FALSE(page->isViewLoaded());
  // Leaves the editor without saving or animation. The wait after it carries the time past the
  // guard's second before the add button is tapped again.
  navigation->popViewControllerAnimated(false);
  platform::testing::settleFor(kScreenMovesSeconds);
  ASSERT_EQ(navigation->topViewController(), page);
  tapAdd(*page);
  platform::testing::settleFor(kScreenMovesSeconds);
  EXPECT_TRUE(topEditor()) << "the guard lifted 1 s after the first editor";
}

// The sections' titles are the table framework's own header labels.
TEST_F(ChargePlanViewControllerTest, EachSectionsHeaderIsTheFrameworksTitleLabel) {
  addPlan(1, kWednesdayMidnightUtc + 22 * kHour, kEveryDay, true);
  show();
  // The cast gives null for any other kind of view, so the assertion checks the header's type
  // before its frame and text are read.
  auto header = std::dynamic_pointer_cast<platform::Label>(
      page->cellCollection()->viewForHeaderInSection(*page->tableView(), 0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frame(), platform::Rect(0, 0, 120, 40));
  EXPECT_EQ(header->text(), platform::localizedString("charge_plan_type_charge"));
}

// Shown over another page in a stack of its own, a swipe to the right closes the page as its back
// button does: through its opener, which dismisses it and takes its own way back.
TEST_F(ChargePlanViewControllerTest, APresentedPageClosesThroughItsOpenerOnASwipeToTheRight) {
  // This test builds its own window instead of calling show(), because the page has to be
  // presented over another one and not be the root of a stack.
  auto root = std::make_shared<platform::ViewController>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  int closes = 0;
  // The callback refers to closes and root by reference; both are declared before the page and
  // stay alive for the whole test.
  std::shared_ptr<ChargePlanViewController> presented = ChargePlanViewController::initWithPresent([&closes, &root] {
    ++closes;
    root->dismissViewController(true);
  });
  root->presentViewController(std::make_shared<platform::NavigationController>(presented), false);
  platform::testing::settleFor(kScreenMovesSeconds);
  ASSERT_TRUE(root->presentedViewController());
  // Drags 150 points to the right in 0.1 s, quick enough to count as a swipe.
  ASSERT_TRUE(platform::testing::UserPath().drag(*presented->view(), {150, 0}, 0.1));
  platform::testing::settleFor(kScreenMovesSeconds);
  // Exactly one call is expected: a swipe handled twice would run the opener's way back twice.
  EXPECT_EQ(closes, 1) << "the opener's way back runs";
  EXPECT_FALSE(root->presentedViewController());
}

}  // namespace
