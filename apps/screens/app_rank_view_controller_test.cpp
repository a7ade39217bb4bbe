// The rank page: its load cycle over the fixture apps, the loading row, the placeholder and the
// network notice, the tip row (its text, its place, its masks, taps during its animations) and the
// page's registration and links.

#include <gtest/gtest.h>

#include <algorithm>

#include "apps/screens/app_rank_test_support.h"
#include "apps/screens/apps_screens_module.h"
#include "battery/ports/app_rank_port.h"
#include "medals/medals_heard_test_support.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/device/reachability.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/services/service_journal.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/tabs_test_support.h"

namespace {

using platform::IndexPath;
using platform::Value;

// Drives the rank page over a loopback server and fixture apps, from its first load to its
// release. Tests put the page on a navigation stack with show() or showLoadedOnATab(), run the
// load through startLoad() and loadToEnd(), and then tap, refresh or leave. They move time on by
// advancing or settling the main run loop, so polls and animations can be looked at halfway. Much
// of the tip logic is read from insertCellIndexPath(), which holds the tip's row while one is open
// and is empty otherwise. A second fixture below starts from apps without records, and a few tests
// call static functions or the module alone.
class AppRankPageTest : public ::testing::Test, protected ranktest::RankPageFixture {
 protected:
  void SetUp() override {
    ranktest::installRankFixture(server_);
    ranktest::addOtherKinds();
    // The timing source is set through a static call and before a page exists, so the load that a
    // test starts later already uses it.
    AppInfoDataLoader::setTimingSource(std::make_shared<ranktest::ScanTiming>(0));
  }

  // Reads the table from the page at each call, because a page that lost its view under memory
  // pressure comes back with a new table. page_ must be set, so show() or showLoadedOnATab() comes
  // first.
  platform::TableView& table() { return *page_->tableview(); }
  // Takes the section first while IndexPath::forRow takes the row first: tap(1, 0) selects row 0
  // of section 1. It calls the table's delegate method directly, so no mask can catch the tap.
  // Tests that care about masks go through TouchDispatcher instead.
  void tap(int section, int row) { page_->didSelectRowAtIndexPath(table(), IndexPath::forRow(row, section)); }
  // Pushes the page, loaded to the end, on the stack of the selected tab of a 3.5-inch window whose
  // one tab is `pageClass`.
  void showLoadedOnATab(const std::string& pageClass) {
    // The screen size is set before the tabs are built, so that they are laid out for 480 points.
    platform::Screen::setMainBounds({320, 480});
    tabs_ = tabs_testing::showTabs({pageClass});
    navigation_ = tabs_.tabs->currentSelectedNavigationController();
    page_ = AppRankViewController::create();
    navigation_->pushViewController(page_, false);
    platform::RunLoop::main().advanceBy(0.1);
    // A fatal assertion leaves only this helper, not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(loadToEnd());
  }

  platform::testing::HttpTestServer server_;
  // Kept in the fixture because the tabs are still needed after showLoadedOnATab() has returned,
  // for instance for a jump between tabs.
  tabs_testing::ShownTabs tabs_;
};

TEST_F(AppRankPageTest, PollsWhileLoadingThenShowsThreeSectionsAndHoldsNoTimer) {
  // Held at its first probe, the run is still loading while the page is looked at.
  appstest::ProbeGate hold("blank://");
  show();
  EXPECT_EQ(page_->name(), "dischargerank");
  ASSERT_TRUE(startLoad());
  EXPECT_TRUE(page_->loadLockHeld());
  hold.release();
  // This lets the loader finish, but the page learns of it only at its next poll. Until then its
  // table still ends with the loading row, which is the state checked next.
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(AppRankDataMgr::create()->isLoading());
  ASSERT_TRUE(page_->sectionManager());
  const int lastSection = table().numberOfSections() - 1;
  // The table may have no section yet at this point, which makes lastSection -1. The guard keeps
  // that value from being used as an index.
  if (lastSection >= 0) {
    const int apps = static_cast<int>(page_->sectionManager()->getSectionAtIndex(lastSection)->getCount());
    EXPECT_EQ(table().numberOfRowsInSection(lastSection), apps + 1) << "the loading row ends the last section";
  }
  // One more interval brings the poll that finds the loader ended. It ends the cycle, gives the
  // lock back and takes the loading row away.
  platform::RunLoop::main().advanceBy(AppRankViewController::kPollSeconds);
  EXPECT_FALSE(page_->isLoadingCycle());
  EXPECT_FALSE(page_->loadLockHeld());
  ASSERT_EQ(table().numberOfSections(), 3);
  EXPECT_EQ(table().numberOfRowsInSection(0), 4) << "the loading row is gone";
  EXPECT_EQ(table().numberOfRowsInSection(1), 1);
  EXPECT_EQ(table().numberOfRowsInSection(2), 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<ChargeRankCell>(table().cellForRowAtIndexPath(IndexPath::forRow(0, 0))));
  EXPECT_FALSE(table().isHidden());
  EXPECT_EQ(page_->wifiFailView()->alpha(), 0);
  auto shown = page_->sectionManager();
  // Six further intervals pass and the section manager must still be the same object. A poll that
  // built a new one would fail the comparison even if the rows were equal.
  platform::RunLoop::main().advanceBy(6 * AppRankViewController::kPollSeconds);
  EXPECT_EQ(page_->sectionManager(), shown) << "no poll remains once the loader ends";
}

// Covered by another page and dropped under memory pressure, the page comes back with a refresh
// header on its new table.
TEST_F(AppRankPageTest, AViewDroppedUnderMemoryPressureComesBackWithItsRefreshHeader) {
  show();
  ASSERT_TRUE(loadToEnd());
  // The page has to be covered first, since a view that is on show is not the one to drop when
  // memory runs low.
  navigation_->pushViewController(std::make_shared<platform::ViewController>(), false);
  ASSERT_TRUE(platform::testing::settle());
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidReceiveMemoryWarningNotification);
  ASSERT_FALSE(page_->isViewLoaded());
  navigation_->popViewControllerAnimated(false);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(page_->isViewLoaded());
  std::size_t headers = 0;
  // Each comparison adds 0 or 1, so the sum is the number of refresh headers among the table's
  // direct subviews. Exactly one is wanted: 0 means that the new table got none, 2 that one was
  // added twice.
  for (const auto& view : table().subviews()) headers += dynamic_cast<PleoRefreshTableHeaderView*>(view.get()) != nullptr;
  EXPECT_EQ(headers, 1u);
}

TEST_F(AppRankPageTest, ARefreshDuringACycleStartsNone) {
  appstest::ProbeGate hold("blank://");
  show();
  ASSERT_TRUE(startLoad());
  // This and the next two calls are three ways into a load: the header's refresh, a table reset
  // and the direct start. The gate still holds the first run, so all three meet a lock that is
  // taken and must leave it alone.
  page_->pleoRefreshTableHeaderDidTriggerRefresh(*std::make_shared<PleoRefreshTableHeaderView>(platform::Rect()));
  page_->ResetTableView();
  page_->_beginLoad(true);
  EXPECT_TRUE(page_->loadLockHeld());
  hold.release();
  // The held run ends once. Had one of the three calls started a cycle of its own, the lock could
  // still be held after this.
  ASSERT_TRUE(loadToEnd());
  EXPECT_FALSE(page_->loadLockHeld()) << "one cycle, one unlock";
}

// Level 7 is above the range and is shown as 5, a record without a level counts as 2, and 3 stays
// 3. The text key, the colour and the number in the title must all come from the adjusted level.
TEST_F(AppRankPageTest, TipTextFollowsTheLevel) {
  struct Case {
    Value level;
    const char* suffix;
    const char* color;
    int shown;
  } cases[] = {{Value("7"), "5", "#f82719", 5}, {Value(), "2", "#d3ec0a", 2}, {Value("3"), "3", "#f6b510", 3}};
  for (const Case& c : cases) {
    platform::Dictionary record{{"en", Value("A")}};
    // A nil level is left out of the record altogether, so the second case tests a missing key and
    // not an empty value.
    if (!c.level.isNil()) record["l"] = c.level;
    auto [title, description] = AppRankViewController::tipFor(Value(record));
    EXPECT_EQ(description, platform::localizedString(std::string("tip_des_level") + c.suffix));
    EXPECT_EQ(title, platform::format(platform::localizedString("tip_title_level"), {c.color, c.shown}));
  }
  // The record has level 1, yet the description is its own text and not the one for a level. With
  // both languages present, the English one is taken.
  auto [title, description] = AppRankViewController::tipFor(
      Value::dictionary({{"sys", "1"}, {"l", "1"}, {"tipen", "Own tip"}, {"tipCn", "自己的"}}));
  EXPECT_EQ(description, "Own tip") << "a system app brings its tip";
}

TEST_F(AppRankPageTest, ATipOpensUnderItsAppAndClosesOnAnyTapOutside) {
  show();
  ASSERT_TRUE(loadToEnd());
  // B is the number of rows in the sections before, r the row and s the section. Sections 0 and 1
  // hold 4 + 1 = 5 rows, so the row starts at 5 x 73 + 2 x 25 = 415.
  EXPECT_DOUBLE_EQ(page_->rowTop(2, 0), (4 + 1 + 0) * 73.0 + 2 * 25) << "(B + r) x 73 + s x 25";
  // The tip is a row of its own, inserted right after the tapped one: a tap on row 1 puts it at
  // row 2, and the section grows from 4 rows to 5.
  tap(0, 1);
  ASSERT_EQ(page_->insertCellIndexPath(), IndexPath::forRow(2, 0));
  EXPECT_EQ(table().numberOfRowsInSection(0), 5);
  EXPECT_TRUE(std::dynamic_pointer_cast<NotifyMessageCell>(table().cellForRowAtIndexPath(IndexPath::forRow(2, 0))));
  auto below = std::dynamic_pointer_cast<ChargeRankCell>(table().cellForRowAtIndexPath(IndexPath::forRow(3, 0)));
  ASSERT_TRUE(below);
  // The section manager does not count the tip, so its index 2 is the app that the table now shows
  // at row 3. Code that turns a table row into an app has to take the tip into account.
  auto third = page_->sectionManager()->getAppRankItemAtSectionIndex(0, 2);
  EXPECT_EQ(below->nameLabel().text(), third->info()["en"].text()) << "later rows shift by one";
  EXPECT_FALSE(table().isScrollEnabled());
  EXPECT_GT(page_->maskViewTop()->alpha(), 0);

  tap(0, 3);
  EXPECT_EQ(page_->insertCellIndexPath(), IndexPath::forRow(2, 0)) << "taps during the 0.3 s animation are refused";
  platform::RunLoop::main().advanceBy(AppRankViewController::kTipAnimationSeconds);
  // A tap on a mask only closes the tip. It is not passed on to the row beneath, so no other tip
  // opens in its place.
  page_->OnClickMaskView();
  platform::RunLoop::main().advanceBy(1);
  EXPECT_FALSE(page_->insertCellIndexPath());
  EXPECT_EQ(table().numberOfRowsInSection(0), 4) << "nothing else opened";
  EXPECT_TRUE(table().isScrollEnabled());
  EXPECT_EQ(page_->maskViewTop()->alpha(), 0);
}

// A row low on the 3.5-inch page scrolls up to make room for its tip. The top mask follows the row;
// the bottom one lies below the tip, so a finger on the tip's lower half reaches the tip, not a mask.
TEST_F(AppRankPageTest, ATipThatScrollsIntoViewLeavesItselfUncovered) {
  show(480);
  ASSERT_TRUE(loadToEnd());
  // By the same formula this row starts at 4 x 73 + 25 = 317 and ends at 390. That leaves too
  // little room below it on a 480-point screen, so the table has to scroll.
  tap(1, 0);
  platform::RunLoop::main().advanceBy(AppRankViewController::kTipAnimationSeconds);
  ASSERT_EQ(page_->insertCellIndexPath(), IndexPath::forRow(1, 1));
  ASSERT_GT(table().contentOffset().y, 0) << "the row scrolled up";
  // The row, the tip, the masks' frames and the touch point are all compared in one coordinate
  // space, so the table's scroll offset must already be worked into both rectangles.
  const platform::Rect row = table().convertRectToView(table().rectForRowAtIndexPath(IndexPath::forRow(0, 1)), nullptr);
  const platform::Rect tip = table().convertRectToView(table().rectForRowAtIndexPath(IndexPath::forRow(1, 1)), nullptr);
  // The top mask must end exactly where the row begins, which fails if it was placed before the
  // scrolling. The bottom mask may start lower than the tip's end, but not higher.
  EXPECT_DOUBLE_EQ(page_->maskViewTop()->frame().maxY(), row.minY());
  EXPECT_GE(page_->maskViewBottom()->frame().minY(), tip.maxY());
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  // The point lies 4 points above the tip's lower edge, where a bottom mask placed for the
  // position before scrolling would catch the finger.
  const platform::Point lowerHalf(160, tip.maxY() - 4);
  touches.touch(lowerHalf, platform::TouchPhase::Began);
  EXPECT_NE(touches.touch(lowerHalf, platform::TouchPhase::Ended).get(), page_->maskViewBottom());
  // A second is longer than the closing takes, so a tip that had begun to close would be gone by
  // the next check.
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(page_->insertCellIndexPath(), IndexPath::forRow(1, 1)) << "the tip stays open";
}

// On a tab's stack the bar's back button asks the page. While a tip row closes the masks already
// let taps through, but the page stays until the animation has ended; then the back button pops it.
TEST_F(AppRankPageTest, TheBackButtonIsRefusedWhileATipAnimates) {
  ASSERT_NO_FATAL_FAILURE(showLoadedOnATab("NewStateViewController"));
  ASSERT_TRUE(page_->navigationItem().leftBarButtonItem());
  std::shared_ptr<platform::View> back = page_->navigationItem().leftBarButtonItem()->customView();
  ASSERT_TRUE(back);
  tap(0, 1);
  platform::RunLoop::main().advanceBy(AppRankViewController::kTipAnimationSeconds);
  // A second tap on the same row closes its tip and starts the closing animation.
  tap(0, 1);
  // The row fades (0.3 s), goes with the masks (0.1 s), and the animation ends 0.3 s after that.
  platform::RunLoop::main().advanceBy(AppRankViewController::kTipAnimationSeconds + 0.15);
  // The clock stands 0.45 s after the second tap. The masks went at 0.4 s and the animation runs
  // until 0.7 s, so only the page itself can refuse the back button now.
  ASSERT_TRUE(page_->isDoAnimationIng());
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  // The tap must come back with the button itself. This shows that the touch got through, and that
  // the refusal is not a mask's doing.
  EXPECT_EQ(touches.tap(*back), back);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(navigation_->topViewController(), page_) << "refused during the animation";
  EXPECT_FALSE(page_->isDoAnimationIng());
  EXPECT_EQ(touches.tap(*back), back);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_NE(navigation_->topViewController(), page_);
}

// A jump to the charging tab closes the open tip; the page stays on that tab's stack, and its rows and
// back button answer again once the tip has gone.
TEST_F(AppRankPageTest, AJumpToTheChargingTabClosesTheTipAndLeavesTheRowsAnswering) {
  ASSERT_NO_FATAL_FAILURE(showLoadedOnATab("ChargingViewController"));
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  // The cell is looked up anew for each tap because an open tip shifts the rows below it. The tap
  // is hit-tested, so a mask left behind would catch it, and the second of settling lets the tip's
  // animation end.
  auto tapRow = [&](int row) {
    std::shared_ptr<platform::TableViewCell> cell = table().cellForRowAtIndexPath(IndexPath::forRow(row, 0));
    ASSERT_TRUE(cell) << row;
    touches.tap(*cell);
    platform::testing::settleFor(1);
  };
  tapRow(1);
  ASSERT_EQ(page_->insertCellIndexPath(), IndexPath::forRow(2, 0));
  // The page sits on the charging tab itself, so this jump changes no tab. The tip must close
  // although the page does not go out of sight.
  tabs_.tabs->jumpToViewController("charge");
  platform::testing::settleFor(1);
  ASSERT_EQ(navigation_->topViewController(), page_) << "the jump stays on this tab";
  ASSERT_FALSE(page_->insertCellIndexPath()) << "the jump closed the tip";

  tapRow(0);
  EXPECT_EQ(page_->insertCellIndexPath(), IndexPath::forRow(1, 0)) << "the next tap opens a tip";
  EXPECT_FALSE(page_->isDoAnimationIng());
  // The same row is tapped twice, once to open its tip and once to close it. A flag left over from
  // the jump would block one of the two.
  tapRow(0);
  EXPECT_FALSE(page_->insertCellIndexPath());
  std::shared_ptr<platform::View> back = page_->navigationItem().leftBarButtonItem()->customView();
  ASSERT_TRUE(back);
  EXPECT_EQ(touches.tap(*back), back);
  platform::testing::settleFor(1);
  EXPECT_NE(navigation_->topViewController(), page_) << "the back button pops the page";
}

// Units are cut off and not rounded: 59.9 s gives 59 s, 3599 s is 59 min and not 1 h, and 7199 s
// is still 1 h. A new unit starts exactly at 60 and at 3600. This test has no fixture, so it sets
// the resource root and the language itself.
TEST(AppRankTimeTexts, SecondsBelowAMinuteMinutesBelowAnHourElseHours) {
  platform::Resources::setRoot(platform::testing::resourcesPath());
  platform::Languages::setPreferred({"en"});
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{0, "0 s"}, {59.9, "59 s"}, {60, "1 min"}, {3599, "59 min"}, {3600, "1 h"}, {7199, "1 h"}, {36000, "10 h"}};
  for (const Case& c : cases) EXPECT_EQ(AppRankViewController::timeStringForInterval(c.seconds), c.text) << c.seconds;
}

TEST_F(AppRankPageTest, EachAppearanceCountsForTheMedalsAndThePageViewsAndTakesTheStatusBarTap) {
  // The medal listener and both statistics services are set up before the page shows, because the
  // first appearance already has to be counted.
  auto medals = std::make_shared<MedalsHeard>();
  kGATracker::sharedTracker().startTrackerWithAccountID(kGATracker::kApplicationTrackingId);
  std::shared_ptr<TqmStat> stat =
      TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));
  show();
  ASSERT_TRUE(loadToEnd());
  EXPECT_EQ(medals->functions, std::vector<int>{MedalFunctionAppChargingRank});
  std::vector<std::string> views;
  for (const auto& call : platform::ServiceJournal::shared().calls("analytics", "sendView")) {
    views.push_back(platform::valueFor(call.arguments, "screen").stringValue());
  }
  // Comparing whole lists also checks the count: one appearance gives exactly one page view, and
  // likewise one statistics record below.
  EXPECT_EQ(views, std::vector<std::string>{"/视图.耗电排行"});
  std::vector<Value> statisticsPages;
  for (const TqmStatV5Record& record : stat->recorder().allRecords()) {
    if (record.recordName() == "ios_battery_func_enter_times") statisticsPages.push_back(record.valueForKey("page"));
  }
  EXPECT_EQ(statisticsPages, std::vector<Value>{Value("view.chargerank")});

  // A scroll view behind the page would take the status bar's tap too, and then neither scrolls.
  auto behind = std::make_shared<platform::ScrollView>(platform::Rect(0, 0, 320, 100));
  window_->insertSubview(behind, 0);
  // Covering the page and going back to it makes it appear a second time without a new page or a
  // new load.
  navigation_->pushViewController(std::make_shared<platform::ViewController>(), false);
  navigation_->popViewControllerAnimated(false);
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(medals->functions.size(), 2u) << "every appearance counts";
  // The table is moved 60 points down first, so that the scroll to the top has something to
  // change.
  table().setContentOffset({0, 60});
  ASSERT_TRUE(platform::ScrollView::scrollToTopInWindow(*window_));
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(table().contentOffset().y, 0);
}

TEST_F(AppRankPageTest, LeavingWithATipOpenClosesIt) {
  show();
  ASSERT_TRUE(loadToEnd());
  tap(0, 0);
  platform::RunLoop::main().advanceBy(0.5);
  ASSERT_TRUE(page_->insertCellIndexPath());
  // The test still holds page_, so the page outlives the pop and its tip and masks can be examined
  // afterwards.
  navigation_->popViewControllerAnimated(false);
  platform::RunLoop::main().advanceBy(2);
  EXPECT_FALSE(page_->insertCellIndexPath());
  EXPECT_TRUE(page_->maskViewTop()->isHidden());
  // The page, its stack and its window are let go in this order after two seconds of run loop,
  // when the closing has ended.
  page_.reset();
  navigation_.reset();
  window_.reset();
}

TEST_F(AppRankPageTest, WithoutNetworkTheNoticeShowsAtMostOnceInFourSeconds) {
  // The override is set before the page shows, so its first network check already finds no
  // connection.
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  appstest::ProbeGate hold("blank://");
  show();
  EXPECT_FALSE(page_->wifiFailView()->isHidden());
  ASSERT_TRUE(startLoad());
  // Counted from here, the notice is up at 0.5 s and a second check follows at once. At 4 s the
  // notice must be gone, which it would not be if that check had started it afresh. A check at 5 s
  // is outside the four seconds and shows it again by 5.5 s.
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(page_->alertNetworkBadTipsLabel()->alpha(), 1);
  page_->CheckNetWorkState();
  platform::RunLoop::main().advanceBy(3.5);
  EXPECT_EQ(page_->alertNetworkBadTipsLabel()->alpha(), 0) << "the second check inside the 4 s showed nothing";
  platform::RunLoop::main().advanceBy(1);
  page_->CheckNetWorkState();
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(page_->alertNetworkBadTipsLabel()->alpha(), 1);
  // The gate has held the load all along, so it must open before the cycle can finish.
  hold.release();
  ASSERT_TRUE(finishCycle());
}

// The apps run and are installed, but none of their records is cached and the server answers 404
// for each: the load ends with no app at all.
class AppRankFailedRecordsTest : public ::testing::Test, protected ranktest::RankPageFixture {
 protected:
  void SetUp() override {
    appstest::useLibrary(ranktest::rankLibrary());
    // The list of system apps is written empty, so that none of them can give the page a row and
    // keep the failure from showing.
    ASSERT_TRUE(platform::writePropertyList(Value::dictionary({}), platform::Resources::root() + "/sysproc_filter_to_show.plist"));
    // The app's hosts now lead to the loopback server, where this fixture sets up no route.
    nettest::pointHostsAt(server_.url(""));
    appstest::writeProcessTable({"Light", "Heavy", "Mid", "Blank"});
    appstest::installSchemes({"light", "heavy", "mid", "blank", "gate"});
    AppInfoDataLoader::setTimingSource(std::make_shared<ranktest::ScanTiming>(0));
  }

  platform::testing::HttpTestServer server_;
};

TEST_F(AppRankFailedRecordsTest, ALoadWithoutAnyAppShowsTheFailureAndItsTapRetries) {
  show();
  ASSERT_TRUE(loadToEnd());
  ASSERT_TRUE(page_->sectionManager());
  // The manager exists but holds nothing. That is how a load that ended empty differs from one
  // that has not built its sections yet.
  EXPECT_TRUE(page_->sectionManager()->isEmpty());
  WifiFailView& placeholder = *page_->wifiFailView();
  EXPECT_EQ(placeholder.alpha(), 1);
  EXPECT_EQ(placeholder.panel().alpha(), 1) << "the failure, not the loading picture";
  EXPECT_TRUE(page_->tableview()->isHidden());

  // The records come back: a tap on the failure, hit-tested from the window, loads the rank.
  ranktest::installRankFixture(server_);
  // Calling front() on an empty list is undefined, so the test stops here if the panel has no
  // subviews.
  ASSERT_FALSE(placeholder.panel().subviews().empty());
  EXPECT_TRUE(platform::TouchDispatcher::shared().tap(*placeholder.panel().subviews().front()));
  // The tap itself starts the new load. Settling lets it get under way before loadToEnd() follows
  // it to its end.
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(loadToEnd());
  EXPECT_GT(page_->tableview()->numberOfSections(), 0);
  EXPECT_FALSE(page_->tableview()->isHidden());
  EXPECT_EQ(placeholder.alpha(), 0);
}

// The failure text reads light on the page's dark background, as the skin colours its loading text.
TEST_F(AppRankFailedRecordsTest, TheFailureTextIsLightOnTheDarkPage) {
  show();
  ASSERT_TRUE(loadToEnd());
  WifiFailView& placeholder = *page_->wifiFailView();
  ASSERT_EQ(placeholder.panel().alpha(), 1);
  const platform::Label& text = placeholder.textLabel();
  ASSERT_FALSE(text.text().empty());
  // The label's area is converted to the page's view because the snapshot is taken of that view.
  const platform::Rect area = text.convertRectToView(text.bounds(), page_->view().get());
  const platform::Snapshot picture = platform::snapshot(*page_->view());
  int brightest = 0;
  // Half a point is one pixel at two pixels per point, so this walk can hit even thin strokes.
  for (double y = area.minY(); y < area.maxY(); y += 0.5) {
    for (double x = area.minX(); x < area.maxX(); x += 0.5) {
      const platform::Rgba8 pixel = picture.at({x, y});
      // The weights add up to 1000, so the result is a brightness from 0 to 255. The background
      // gives (48 x 299 + 50 x 587 + 58 x 114) / 1000 = 50, far below the 180 asked for. The
      // maximum is taken because letters cover only part of the area and an average would be
      // mostly background.
      brightest = std::max(brightest, (pixel.red * 299 + pixel.green * 587 + pixel.blue * 114) / 1000);
    }
  }
  EXPECT_GT(brightest, 180) << "the page is RGB 48, 50, 58";
}

TEST_F(AppRankPageTest, TheModuleRegistersThePageAndFillsTheLinks) {
  installAppsScreensModule();
  // The page is made from its class name as a string, so the name in the registration has to match
  // this one exactly.
  auto page = KPageDirectory::shared().makePage("AppRankViewController");
  ASSERT_TRUE(std::dynamic_pointer_cast<AppRankViewController>(page));
  ASSERT_TRUE(appRankPort().isInstalled());
  // No page has been shown here, so the port must find the running apps without one. Level 5 gives
  // only Heavy, and lowering the level to 3 adds a second app.
  const platform::Value heavy = appRankPort().get()->runningAppsAboveLevel(5);
  ASSERT_TRUE(heavy.isArray());
  ASSERT_EQ(heavy.arrayItems().size(), 1u);
  EXPECT_EQ(heavy.arrayItems()[0]["en"].text(), "Heavy");
  EXPECT_EQ(appRankPort().get()->runningAppsAboveLevel(3).count(), 2u);
}

}  // namespace
