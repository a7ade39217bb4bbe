#include "battery/history/history_calendar_form.h"

#include <gtest/gtest.h>

#include <map>

#include "battery/history/history_screen_test_support.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

using history_testing::chinaDate;
using history_testing::chinaTime;

// Answers the marks it was given, day by day.
class MarksDelegate : public HistoryCalendarFormDelegate {
 public:
  std::map<double, int> modes;
  int closed = 0;
  int getCycleModeForDay(platform::Date day) override {
    auto found = modes.find(day.since1970());
    return found == modes.end() ? 0 : found->second;
  }
  bool bRetIsCycle(platform::Date day, int type) override { return getCycleModeForDay(day) == type; }
  int getOneCycleModeForDay(int type) override { return type; }
  void didCloseChargingHistoryDelegate(const platform::Value&) override { ++closed; }
};

class HistoryCalendarFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TimeZone::setDefault(history_testing::chinaZone());
    ASSERT_TRUE(platform::Device::setProfile("iPhone3,1"));
    platform::Screen::setMainBounds({320, 480});
    ASSERT_TRUE(ChargingHistory::sharedInstance().initDatabase());
  }
  void useLanguage(const char* language) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
  }
  // A grid in a shown window, at the history page's place.
  std::shared_ptr<HistoryCalendarForm> showForm() {
    window_->makeKeyAndVisible();
    auto form = std::make_shared<HistoryCalendarForm>(platform::Rect(10, 30, 300, 240));
    form->setDelegate(delegate_);
    window_->addSubview(form);
    return form;
  }
  // The middle of a cell on the screen.
  static platform::Point cellPoint(int row, int column) {
    return {10 + (column + 0.5) * 42.5 + 1.5, 30 + (row + 0.5) * 33 + 0.5};
  }
  static void finger(platform::Point at, platform::TouchPhase phase) {
    platform::TouchDispatcher::shared().touch(at, phase);
  }
  static void tap(platform::Point at) {
    finger(at, platform::TouchPhase::Began);
    finger(at, platform::TouchPhase::Ended);
  }
  static int enabledCells(const HistoryCalendarForm& form) {
    int enabled = 0;
    for (const auto& cell : form.arrayCalendarCells()) enabled += cell->isEnabled();
    return enabled;
  }

  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480));
  std::shared_ptr<MarksDelegate> delegate_ = std::make_shared<MarksDelegate>();
};

TEST_F(HistoryCalendarFormTest, AMonthFillsItsWeekdaysBetweenDisabledNeighbours) {
  std::shared_ptr<HistoryCalendarForm> form = showForm();
  const struct {
    int year, month;
    int leading, days;
  } months[] = {{2014, 6, 0, 30}, {2013, 6, 6, 30}, {2012, 2, 3, 29}, {2013, 12, 0, 31}};
  for (const auto& month : months) {
    form->update(chinaDate(month.year, month.month, 15, 12));
    EXPECT_EQ(form->firstDayIndex(), month.leading) << month.year << "-" << month.month;
    EXPECT_EQ(form->lastDayIndex(), month.leading + month.days);
    EXPECT_EQ(enabledCells(*form), month.days);
    const HistoryCalendarCell& first = *form->arrayCalendarCells()[month.leading];
    EXPECT_EQ(first.date(), chinaDate(month.year, month.month, 1));
    EXPECT_EQ(first.strText(), "1");
    const HistoryCalendarCell& last = *form->arrayCalendarCells()[41];
    EXPECT_FALSE(last.isEnabled());
    EXPECT_EQ(last.strText(), "") << "the following month's days carry their dates but no text";
    EXPECT_EQ(last.date().since1970(), chinaTime(month.year, month.month, 1) + (41 - month.leading) * 86400.0);
  }
}

TEST_F(HistoryCalendarFormTest, MarksTodayAndWeekendsInEnglishWithoutLunarTexts) {
  platform::testing::clock().set(chinaTime(2014, 3, 12, 9));
  delegate_->modes = {{chinaTime(2014, 3, 3), 1}, {chinaTime(2014, 3, 5), 3}, {chinaTime(2014, 3, 9), 2}};
  std::shared_ptr<HistoryCalendarForm> form = showForm();
  form->update(chinaDate(2014, 3, 20));
  const int first = form->firstDayIndex();  // 1 March 2014 was a Saturday
  ASSERT_EQ(first, 6);
  auto day = [&](int n) -> HistoryCalendarCell& { return *form->arrayCalendarCells()[first + n - 1]; };
  EXPECT_EQ(day(3).cycleMode(), 1);
  EXPECT_EQ(day(5).cycleMode(), 3);
  EXPECT_EQ(day(9).cycleMode(), 2);
  EXPECT_EQ(day(4).cycleMode(), 0);
  EXPECT_EQ(day(4).imageviewCycle(), nullptr);
  EXPECT_EQ(day(5).imageviewCycle()->image(), CellImageCache::instance().history_cycle_orange);
  EXPECT_TRUE(day(12).istoday());
  EXPECT_EQ(day(12).backgroundColor(), platform::Color::fromRGB255(233, 233, 233));
  EXPECT_FALSE(day(11).istoday());
  EXPECT_EQ(day(1).labelText().textColor(), platform::Color::fromRGB255(238, 78, 0)) << "Saturday";
  EXPECT_EQ(day(2).labelText().textColor(), platform::Color::fromRGB255(238, 78, 0)) << "Sunday";
  EXPECT_EQ(day(3).labelText().textColor(), platform::Color::blackColor());
  EXPECT_EQ(form->arrayCalendarCells()[0]->labelText().textColor(), platform::Color::grayColor());
  EXPECT_EQ(day(3).lunarText(), nullptr);
  EXPECT_EQ(day(3).labelText().textAlignment(), platform::TextAlignment::Center);
}

TEST_F(HistoryCalendarFormTest, AChineseInterfaceShowsLunarDaysTermsAndFestivals) {
  useLanguage("zh-Hans");
  std::shared_ptr<HistoryCalendarForm> form = showForm();
  form->update(chinaDate(2012, 4, 10));
  const int first = form->firstDayIndex();  // 1 April 2012 was a Sunday
  auto day = [&](int n) -> HistoryCalendarCell& { return *form->arrayCalendarCells()[first + n - 1]; };
  const platform::Color holiday = platform::Color::fromRGB255(238, 78, 0);
  EXPECT_EQ(day(4).strLunarText(), "清明");
  EXPECT_EQ(day(4).lunarText()->textColor(), platform::Color::fromRGB255(103, 168, 6));
  EXPECT_EQ(day(4).labelText().textColor(), holiday) << "the tomb-sweeping day";
  EXPECT_EQ(day(21).strLunarText(), "四月");
  EXPECT_EQ(day(22).strLunarText(), "初二");
  EXPECT_EQ(day(22).lunarText()->textColor(), platform::Color::darkGrayColor());
  EXPECT_EQ(day(22).labelText().textColor(), holiday) << "a Sunday";
  // The two lines are centred and a day's ring lies under them, over the whole cell, so that it
  // rounds both instead of running through their ends.
  EXPECT_EQ(day(4).labelText().textAlignment(), platform::TextAlignment::Center);
  EXPECT_EQ(day(4).lunarText()->textAlignment(), platform::TextAlignment::Center);
  day(4).setCycleMode(1);
  EXPECT_EQ(day(4).subviews().front(), day(4).imageviewCycle());
  EXPECT_EQ(day(4).imageviewCycle()->frame(), day(4).bounds());

  form->update(chinaDate(2012, 5, 21));
  EXPECT_EQ(form->arrayCalendarCells()[form->firstDayIndex() + 20]->strLunarText(), "闰四月");
  form->update(chinaDate(2014, 1, 31));
  const HistoryCalendarCell& springFestival = *form->arrayCalendarCells()[form->firstDayIndex() + 30];
  EXPECT_EQ(springFestival.strLunarText(), "春节");
  EXPECT_EQ(springFestival.lunarText()->textColor(), holiday);
  // Before the calendar data: day numbers without lunar texts.
  form->update(chinaDate(1901, 1, 15));
  EXPECT_EQ(form->arrayCalendarCells()[form->firstDayIndex() + 14]->strText(), "15");
  EXPECT_EQ(form->arrayCalendarCells()[form->firstDayIndex() + 14]->strLunarText(), "");
}

TEST_F(HistoryCalendarFormTest, TouchesHighlightEnabledDaysAndATapOnADayWithChargesOpensItsDetail) {
  platform::testing::clock().set(chinaTime(2014, 6, 20));
  history_testing::addCharge(chinaTime(2014, 6, 3, 8), history_testing::ChargeKind::Normal);
  delegate_->modes = {{chinaTime(2014, 6, 3), 2}};
  std::shared_ptr<HistoryCalendarForm> form = showForm();
  form->update(chinaDate(2014, 6, 1));  // starts on a Sunday: 3 June is row 0, column 2
  HistoryCalendarCell& third = form->cellAt(0, 2);
  HistoryCalendarCell& trailing = form->cellAt(5, 6);
  auto windowViews = [&] { return window_->subviews().size(); };
  const std::size_t before = windowViews();

  tap(cellPoint(5, 6));
  EXPECT_FALSE(trailing.hightlighted()) << "a disabled day takes no highlight";
  EXPECT_EQ(windowViews(), before);

  finger(cellPoint(0, 3), platform::TouchPhase::Began);
  finger(cellPoint(0, 2), platform::TouchPhase::Moved);
  finger(cellPoint(0, 2), platform::TouchPhase::Ended);
  EXPECT_TRUE(third.hightlighted()) << "the highlight follows the finger";
  EXPECT_FALSE(form->cellAt(0, 3).hightlighted());
  EXPECT_EQ(windowViews(), before) << "released on another day than the one touched";

  platform::RunLoop::main().advanceBy(1.5);
  tap(cellPoint(0, 2));
  ASSERT_EQ(windowViews(), before + 1);
  auto detail = std::dynamic_pointer_cast<ChargingHistoryDetailView>(window_->subviews().back());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->allChargingType().size(), 1u);
  EXPECT_TRUE(form->getbRetTouchCellIsValid());
  platform::RunLoop::main().advanceBy(0.6);
  EXPECT_FALSE(third.hightlighted()) << "2 s after it began, not restarted by the second touch";
  EXPECT_EQ(third.backgroundColor(), platform::Color::clearColor());

  tap(cellPoint(0, 4));  // a day without charges, under the detail: the detail takes the tap
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(windowViews(), before);
  EXPECT_EQ(delegate_->closed, 1) << "the grid passes the closing on";
  tap(cellPoint(0, 4));
  EXPECT_EQ(windowViews(), before) << "a day without charges opens nothing";
  finger({150, 30 + 6 * 33 + 20}, platform::TouchPhase::Began);  // below the six rows
  finger({150, 30 + 6 * 33 + 20}, platform::TouchPhase::Ended);
  EXPECT_EQ(windowViews(), before);
}

TEST_F(HistoryCalendarFormTest, AKindsRingsGrowAsSectorsThenEveryDaysOwnRingReturns) {
  delegate_->modes = {{chinaTime(2014, 6, 3), 1}, {chinaTime(2014, 6, 4), 3}, {chinaTime(2014, 6, 5), 1}};
  std::shared_ptr<HistoryCalendarForm> form = showForm();
  form->update(chinaDate(2014, 6, 1));
  HistoryCalendarCell& full = form->cellAt(0, 2);
  HistoryCalendarCell& over = form->cellAt(0, 3);
  const auto frames = HistoryCalendarCell::cycleAnimationImageArray("history_cycle_blue.png");
  ASSERT_EQ(frames.size(), 30u);
  const auto transparent = [](const platform::Image& image) {
    const platform::PixelBuffer pixels = image.pixels();
    for (int y = 0; y < pixels.height; ++y) {
      for (int x = 0; x < pixels.width; ++x) {
        if (pixels.at(x, y).alpha != 0) return false;
      }
    }
    return true;
  };
  const std::shared_ptr<platform::Image> blue = CellImageCache::instance().history_cycle_blue;
  EXPECT_TRUE(transparent(*frames[0])) << "the ring grows from an empty frame";
  EXPECT_EQ(frames[0]->size(), blue->size());
  EXPECT_FALSE(transparent(*frames[1])) << "12 degrees";

  form->selectCellWithCycleMode(1);
  EXPECT_EQ(full.animateMode(), 1);
  EXPECT_EQ(full.imageviewCycle()->image(), frames[0]);
  EXPECT_EQ(over.imageviewCycle()->alpha(), 0) << "other kinds fade out";
  platform::RunLoop::main().advanceBy(0.35);
  EXPECT_TRUE(form->isAnimatingMarks());
  EXPECT_NE(full.imageviewCycle()->image(), frames[0]);
  platform::RunLoop::main().advanceBy(0.4);
  EXPECT_FALSE(form->isAnimatingMarks()) << "the timer stops after 30 frames";
  EXPECT_EQ(full.animateMode(), 0);
  EXPECT_EQ(full.imageviewCycle()->image(), CellImageCache::instance().history_cycle_blue);

  form->resetCellWithCycleMode(1);
  platform::RunLoop::main().advanceBy(0.6);
  EXPECT_EQ(over.imageviewCycle()->alpha(), 0) << "the restore waits 0.7 s";
  platform::RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(over.imageviewCycle()->alpha(), 1);
  EXPECT_EQ(over.imageviewCycle()->image(), CellImageCache::instance().history_cycle_orange);
  EXPECT_EQ(HistoryCalendarCell::createSectorImage(nullptr, 90), nullptr) << "no picture, no frame";
}

// A new month leaves the highlighted day on record: touching it again lights nothing until its 2 s
// end, or another day's highlight, has let it go.
TEST_F(HistoryCalendarFormTest, AnUpdateUnlightsTheDaysButKeepsTheHighlightedOne) {
  std::shared_ptr<HistoryCalendarForm> form = showForm();
  form->update(chinaDate(2014, 6, 1));
  HistoryCalendarCell& third = form->cellAt(0, 2);
  finger(cellPoint(0, 2), platform::TouchPhase::Began);
  EXPECT_TRUE(third.hightlighted());
  finger(cellPoint(0, 2), platform::TouchPhase::Cancelled);

  form->update(chinaDate(2014, 6, 1));
  EXPECT_FALSE(third.hightlighted());
  finger(cellPoint(0, 2), platform::TouchPhase::Began);
  finger(cellPoint(0, 2), platform::TouchPhase::Cancelled);
  EXPECT_FALSE(third.hightlighted()) << "still the highlighted cell";

  finger(cellPoint(0, 3), platform::TouchPhase::Began);
  finger(cellPoint(0, 3), platform::TouchPhase::Cancelled);
  EXPECT_TRUE(form->cellAt(0, 3).hightlighted());
  finger(cellPoint(0, 2), platform::TouchPhase::Began);
  finger(cellPoint(0, 2), platform::TouchPhase::Cancelled);
  EXPECT_TRUE(third.hightlighted()) << "another day's highlight let it go";
}

}  // namespace
