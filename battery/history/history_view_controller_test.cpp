/*
 * Drives the history page as a user would and checks what it shows: marks, counts, month turns,
 * swipes, tips and the effects of a skin change. The fixture fixes the zone, the device, the
 * screen, the database and the clock, makes the controller and files five charges. A test then
 * puts the page in a window, acts through control events, touches or delegate calls, and moves the
 * main run loop on so that timers and animations can act before it looks at the result.
 */
#include "battery/history/history_view_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battery/history/history_screen_test_support.h"
#include "net/stats/tqm_stat.h"
#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"
#include "shell/tabs/k_tab_bar_item.h"

namespace {

using history_testing::addCharge;
using history_testing::ChargeKind;
using history_testing::chinaDate;
using history_testing::chinaTime;

// SetUp does not show the page, so a test can first change the clock, remake the controller or
// place another screen under it.
class HistoryViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TimeZone::setDefault(history_testing::chinaZone());
    ASSERT_TRUE(platform::Device::setProfile("iPhone3,1"));
    // The 3.5-inch size, for which the layout uses its shorter frames; the coordinates of the
    // drags below are chosen for it.
    platform::Screen::setMainBounds({320, 480});
    ASSERT_TRUE(ChargingHistory::sharedInstance().initDatabase());
    // Makes June 2014 the current month and the 20th today, which the expected titles, marks and
    // counts rest on.
    platform::testing::clock().set(chinaTime(2014, 6, 20, 12));
    // Its calendar takes the zone in force when it is made.
    history_ = std::make_shared<HistoryViewController>();
    // One charge in May and four in June: two full cycles, one normal, one overcharge. Two of them
    // share 5 June, to test which mark wins.
    addCharge(chinaTime(2014, 5, 8, 8), ChargeKind::Normal);
    addCharge(chinaTime(2014, 6, 3, 8), ChargeKind::FullCycle);
    addCharge(chinaTime(2014, 6, 5, 8), ChargeKind::Overcharge);
    addCharge(chinaTime(2014, 6, 5, 20), ChargeKind::FullCycle);
    addCharge(chinaTime(2014, 6, 9, 8), ChargeKind::Normal);
  }
  void show() {
    navigation_ = std::make_shared<platform::NavigationController>(history_);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    // Half a second for the delayed loading started by viewDidLoad; before it the counts still
    // read "0".
    advance(0.5);
  }
  static void advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }
  // Looks up the centre afresh at each call. A reference kept across a month turn would still name
  // the old grid.
  HistoryCalendarForm& centreGrid() const { return *history_->calendarForms()[history_->currentPage()]; }
  // The cell of a day of the month the grid shows.
  static HistoryCalendarCell& dayOf(const HistoryCalendarForm& grid, int day) {
    // If the 1st sat in cell 6, the 5th would be cell 6 + 5 - 1 = 10. The day must belong to the
    // grid's own month.
    return *grid.arrayCalendarCells()[grid.firstDayIndex() + day - 1];
  }
  // Joined as full cycle, normal, overcharge, so "2/1/1" means two full cycles.
  std::string counts() const {
    return history_->labelCountFullCycle().text() + "/" + history_->labelCountNormalCharging().text() + "/" +
           history_->labelCountOverCharging().text();
  }
  // A finger dragged on the screen in ten steps, lifted where it stops.
  static void drag(platform::Point from, platform::Point to) {
    platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
    touches.touch(from, platform::TouchPhase::Began);
    // The small steps matter, because the recogniser picks a direction from one move and checks it
    // on the next. A 60-point drag moves 6 at a time and gets its direction at the fifth step, at
    // 30.
    for (int step = 1; step <= 10; ++step) {
      touches.touch({from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10},
                    platform::TouchPhase::Moved);
    }
    touches.touch(to, platform::TouchPhase::Ended);
  }

  std::shared_ptr<HistoryViewController> history_;
  std::shared_ptr<platform::NavigationController> navigation_;
  // Members are initialised before SetUp sets the screen bounds, so the window is given its frame
  // outright.
  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480));
};

TEST_F(HistoryViewControllerTest, TheCurrentMonthShowsItsMarksCountsAndNeighbours) {
  show();
  EXPECT_EQ(history_->name(), "history");
  EXPECT_EQ(history_->labelCalendarFormTitle().text(), "June 2014");
  HistoryCalendarForm& june = centreGrid();
  // Marks are 1 for a full cycle, 2 for normal, 3 for an overcharge and 0 for a day without a
  // charge.
  EXPECT_EQ(dayOf(june, 3).cycleMode(), 1);
  EXPECT_EQ(dayOf(june, 5).cycleMode(), 3) << "an overcharge outranks a full cycle";
  EXPECT_EQ(dayOf(june, 9).cycleMode(), 2);
  EXPECT_EQ(dayOf(june, 10).cycleMode(), 0);
  EXPECT_TRUE(dayOf(june, 20).istoday());
  // Both charges of the 5th are counted although its cell shows a single mark: full cycles on the
  // 3rd and 5th make 2.
  EXPECT_EQ(counts(), "2/1/1");
  // The neighbours: next month on the grid after the centre, the previous one on the last.
  EXPECT_EQ(dayOf(*history_->calendarForms()[1], 1).date(), chinaDate(2014, 7, 1));
  EXPECT_EQ(dayOf(*history_->calendarForms()[2], 8).cycleMode(), 2);
  // The pager's middle page holds grid 0, the one currentPage names after loading.
  EXPECT_EQ(history_->scrollFormView()->currentViews()[1]->subviews().front(), history_->calendarForms()[0]);
}

TEST_F(HistoryViewControllerTest, TheSingleGridUpdateMovesOnlyTheSecondGrid) {
  show();
  // Read before the update, to show afterwards that the centre and previous grids kept their
  // months.
  const platform::Date june1 = dayOf(*history_->calendarForms()[0], 1).date();
  const platform::Date may1 = dayOf(*history_->calendarForms()[2], 1).date();
  // A day inside the month is enough: the grid starts from 1 September.
  history_->updateCalendar(chinaDate(2014, 9, 12));
  EXPECT_EQ(history_->labelCalendarFormTitle().text(), "September 2014");
  EXPECT_EQ(dayOf(*history_->calendarForms()[1], 1).date(), chinaDate(2014, 9, 1));
  EXPECT_EQ(dayOf(*history_->calendarForms()[0], 1).date(), june1);
  EXPECT_EQ(dayOf(*history_->calendarForms()[2], 1).date(), may1);
}

TEST_F(HistoryViewControllerTest, AComposedPictureCarriesTheArrowAtItsTopLeft) {
  platform::PixelBuffer plain = platform::PixelBuffer::make(200, 120);
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 200; ++x) plain.set(x, y, {0, 0, 255, 255});
  }
  // At scale 2 the 200 by 120 pixels make a picture of 100 by 60 points, and the composed one must
  // keep both size and scale.
  auto base = platform::Image::fromPixels(plain, 2);
  auto composed = HistoryViewController::composeImage(*base);
  ASSERT_TRUE(composed);
  EXPECT_EQ(composed->size(), base->size());
  EXPECT_EQ(composed->scale(), 2);
  auto arrow = platform::Image::named("history_arrow.png");
  ASSERT_TRUE(arrow);
  const platform::PixelBuffer arrowPixels = arrow->pixels();
  const platform::PixelBuffer pixels = composed->pixels();
  int changed = 0;
  for (int y = 0; y < arrowPixels.height; ++y) {
    for (int x = 0; x < arrowPixels.width; ++x) {
      // Looks at the nearly opaque arrow pixels, where the blue must have given way. One changed
      // pixel is enough, so the exact blending is left open.
      if (arrowPixels.at(x, y).alpha > 200 && !(pixels.at(x, y) == platform::Rgba8{0, 0, 255, 255})) ++changed;
    }
  }
  EXPECT_GT(changed, 0) << "the arrow shows over the picture";
  EXPECT_EQ(pixels.at(199, 119), (platform::Rgba8{0, 0, 255, 255})) << "away from the arrow the picture is as it was";
}

TEST_F(HistoryViewControllerTest, ArrowsTurnTheMonthRotatingTheThreeGridsAndCountsFollowTheCacheRule) {
  show();
  history_->leftArrowButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  advance(1);
  // The previous month was already waiting on grid 2, so turning back moves the centre there from
  // 0.
  EXPECT_EQ(history_->currentPage(), 2);
  EXPECT_EQ(history_->dateCalender(), chinaDate(2014, 5, 1));
  EXPECT_EQ(history_->labelCalendarFormTitle().text(), "May 2014");
  EXPECT_EQ(counts(), "0/1/0");
  EXPECT_EQ(dayOf(centreGrid(), 8).cycleMode(), 2);

  // A charge added to May later: its mark shows on the next refresh, its count stays cached.
  addCharge(chinaTime(2014, 5, 20, 8), ChargeKind::Overcharge);
  // Dated after the clock's noon on the 20th, yet still in the current month, whose count takes it
  // in when June comes back.
  addCharge(chinaTime(2014, 6, 21, 8), ChargeKind::Overcharge);
  // May to June, July and August, while the centre page goes 2, 0, 1, 2.
  for (int turn = 0; turn < 3; ++turn) {
    history_->rightArrowButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    advance(1);
  }
  EXPECT_EQ(history_->currentPage(), 2) << "three turns bring the same grid back to the centre";
  EXPECT_EQ(history_->dateCalender(), chinaDate(2014, 8, 1));
  EXPECT_EQ(counts(), "0/0/0");
  for (int turn = 0; turn < 2; ++turn) {
    history_->leftArrowButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    advance(1);
  }
  // June's overcharges are now those of the 5th and the 21st.
  EXPECT_EQ(counts(), "2/1/2") << "the current month is counted afresh";
  history_->leftArrowButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  advance(1);
  // The mark and the count part here: the cell of 20 May shows the new overcharge while the cached
  // count leaves it out.
  EXPECT_EQ(counts(), "0/1/0") << "May was counted once for this screen";
  EXPECT_EQ(dayOf(centreGrid(), 20).cycleMode(), 3);
  EXPECT_EQ(history_->monthInfoCache().count(chinaDate(2014, 7, 1)), 1u) << "a future month is cached too";
}

// The statistics server has always had the previous month as "upmonthclick" and the next as
// "monthclick", the event log the other way round; a tap on each arrow files its own.
TEST_F(HistoryViewControllerTest, EachArrowTapFilesItsMonthStatistic) {
  // The shared instance must exist before the taps, since recordTap files nothing without one.
  std::shared_ptr<TqmStat> stat = TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));
  show();
  // Picks out the function-use records and returns all filed so far, so the second check lists the
  // first tap too.
  auto filed = [&stat] {
    std::vector<std::string> names;
    for (const TqmStatV5Record& record : stat->recorder().allRecords()) {
      if (record.recordName() == "ios_battery_func_using_times") names.push_back(record.valueForKey("func").stringValue());
    }
    return names;
  };
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(history_->leftArrowButton()));
  advance(1);
  EXPECT_EQ(filed(), std::vector<std::string>{"chargingRecords.upmonthclick"});
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(history_->rightArrowButton()));
  advance(1);
  EXPECT_EQ(filed(), (std::vector<std::string>{"chargingRecords.upmonthclick", "chargingRecords.monthclick"}));
}

TEST_F(HistoryViewControllerTest, MonthsTurnAcrossTheYear) {
  platform::testing::clock().set(chinaTime(2014, 12, 10, 12));
  // Made again because the controller from SetUp was created while the clock stood in June.
  history_ = std::make_shared<HistoryViewController>();
  show();
  // Calls the pager's delegate method directly: content moving left brings the next month,
  // December to January 2015. The two calls to the right then go back through December to
  // November.
  history_->didScrollToLeft();
  advance(0.3);
  EXPECT_EQ(history_->dateCalender(), chinaDate(2015, 1, 1));
  EXPECT_EQ(history_->labelCalendarFormTitle().text(), "January 2015");
  history_->didScrollToRight();
  history_->didScrollToRight();
  advance(0.3);
  EXPECT_EQ(history_->dateCalender(), chinaDate(2014, 11, 1));
}

TEST_F(HistoryViewControllerTest, SwipesOverTheCalendarTurnOnlyPastTheirThresholds) {
  show();
  // The pager would take a sideways drag; with it held still the screen's own recogniser decides.
  history_->scrollFormView()->scrollView().setScrollEnabled(false);
  // The signs follow the month: 1 is the next, -1 the previous, 0 no turn. Sideways, 40 is too
  // short and 60 enough; upright, 40 is enough, while 25 is not even given a direction, which
  // needs more than 25. The diagonal is taken for a left swipe at 30 by 30 and dropped at the next
  // step, 36 by 36.
  const struct {
    platform::Point from, to;
    int months;
  } swipes[] = {{{200, 150}, {160, 150}, 0},
                {{200, 150}, {140, 150}, 1},
                {{140, 150}, {200, 150}, -1},
                {{160, 200}, {160, 160}, 1},
                {{160, 150}, {160, 190}, -1},
                {{160, 150}, {160, 175}, 0},
                {{160, 200}, {100, 140}, 0}};  // a diagonal is no swipe
  for (const auto& swipe : swipes) {
    // Read anew for each row, because the swipes run on one page and start from the month the last
    // one left.
    const platform::Date before = history_->dateCalender();
    drag(swipe.from, swipe.to);
    advance(1);
    const bool turned = history_->dateCalender() != before;
    EXPECT_EQ(turned, swipe.months != 0) << swipe.from.x << "," << swipe.from.y << " to " << swipe.to.x << ","
                                         << swipe.to.y;
    if (turned) {
      platform::Calendar calendar;
      // The step is taken from the first of the month, so a starting date anywhere within it gives
      // the same expected date.
      EXPECT_EQ(history_->dateCalender(), calendar.dateByAdding(platform::CalendarUnit::Month, swipe.months,
                                                                HistoryMonthInfo::firstDayOfMonth(before, calendar)));
    }
  }
}

TEST_F(HistoryViewControllerTest, ARightSwipeOnTheCalendarTurnsTheMonthAndElsewhereGoesBack) {
  auto below = std::make_shared<platform::ViewController>();
  navigation_ = std::make_shared<platform::NavigationController>(below);
  window_->setRootViewController(navigation_);
  window_->makeKeyAndVisible();
  // Pushed over another screen, so that a swipe back has somewhere to go.
  navigation_->pushViewController(history_, false);
  advance(0.5);
  const platform::Date before = history_->dateCalender();
  drag({40, 200}, {260, 200});  // quick and long, over the pager as the user finds it
  advance(1);
  ASSERT_EQ(navigation_->topViewController(), history_) << "the calendar keeps its own swipe";
  platform::Calendar calendar;
  // Exactly one month back: the pager is free to scroll here, and the drag must not be used twice.
  EXPECT_EQ(history_->dateCalender(), calendar.dateByAdding(platform::CalendarUnit::Month, -1,
                                                            HistoryMonthInfo::firstDayOfMonth(before, calendar)));
  drag({60, 380}, {200, 380});  // over the tip, below the calendar
  advance(1);
  EXPECT_EQ(navigation_->topViewController(), below);
}

TEST_F(HistoryViewControllerTest, ATypeButtonShowsItsTipFor3sAndASecondOneTakesOver) {
  show();
  platform::Button& full = *history_->buttonFullCycle();
  platform::Button& normal = *history_->buttonNormalCharging();
  // The general tip is kept as text and compared later, so the test does not depend on the
  // wording.
  const std::string general = history_->labelTip().text();
  full.sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_NE(history_->labelTip().text(), general);
  EXPECT_FALSE(full.isEnabled());
  EXPECT_TRUE(centreGrid().isAnimatingMarks());
  advance(2);
  normal.sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_TRUE(full.isEnabled());
  EXPECT_FALSE(normal.isEnabled());
  const std::string normalTip = history_->labelTip().text();
  // Four seconds after the first tap, when its own timer would already have ended the tip; the one
  // started at 2 s runs until 5 s.
  advance(2);
  EXPECT_EQ(history_->labelTip().text(), normalTip) << "the timer restarted with the second button";
  advance(1.1);
  EXPECT_EQ(history_->labelTip().text(), general);
  EXPECT_TRUE(normal.isEnabled());
  EXPECT_FALSE(history_->isTipShowing());

  // An arrow ends a tip at once.
  full.sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  // No time passes before the checks, so the arrow itself must have ended the tip, not the timer.
  history_->rightArrowButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_EQ(history_->labelTip().text(), general);
  EXPECT_TRUE(full.isEnabled());
}

TEST_F(HistoryViewControllerTest, ClosingADayDetailResetsTheButtons3sLater) {
  show();
  history_->buttonOverCharging()->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  // Closing stops the tip's timer and starts another 3 s wait, checked on both sides at 2.9 and
  // 3.1.
  history_->didCloseChargingHistoryDelegate(platform::Value(3));
  advance(2.9);
  EXPECT_NE(history_->tempButton(), nullptr);
  EXPECT_FALSE(history_->buttonOverCharging()->isEnabled());
  advance(0.2);
  // An ended tip alone keeps tempButton_; its being empty shows that resetButtonStatus ran.
  EXPECT_EQ(history_->tempButton(), nullptr);
  EXPECT_TRUE(history_->buttonOverCharging()->isEnabled());
}

TEST_F(HistoryViewControllerTest, ASkinChangeRebuildsTheTabItemAndTheView) {
  const std::shared_ptr<KTabBarItem> item = history_->customTabBarItem();
  EXPECT_EQ(item->title(), "History");
  // A second call must return the same item, otherwise the later inequality would prove nothing
  // about the skin.
  EXPECT_EQ(history_->customTabBarItem(), item);
  show();
  platform::NotificationCenter::defaultCenter().post("skin.notification.didChange");
  // The old item is still held here, so the new one cannot have been given the same address.
  EXPECT_NE(history_->customTabBarItem(), item);
  EXPECT_FALSE(history_->isViewLoaded());
}

}  // namespace
