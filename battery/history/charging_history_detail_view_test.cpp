#include "battery/history/charging_history_detail_view.h"

#include <gtest/gtest.h>

#include "battery/core/un_charge_state.h"
#include "battery/history/charging_history_detail_list_cell_view.h"
#include "battery/history/history_screen_test_support.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

using history_testing::ChargeKind;
using history_testing::chinaTime;

class CloseCounter : public ChargingHistoryDetailDelegate {
 public:
  int closed = 0;
  void willCloseChargingHistory() override { ++closed; }
};

class ChargingHistoryDetailViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TimeZone::setDefault(history_testing::chinaZone());
    ASSERT_TRUE(platform::Device::setProfile("iPhone3,1"));
    platform::Screen::setMainBounds({320, 480});
    ASSERT_TRUE(ChargingHistory::sharedInstance().initDatabase());
    window_->makeKeyAndVisible();
    window_->addSubview(anchor_);
  }
  // The records of 3 June 2014 after charges of the kinds, in that order.
  static platform::Array recordsOf(std::initializer_list<ChargeKind> kinds) {
    double start = chinaTime(2014, 6, 3, 1);
    for (ChargeKind kind : kinds) {
      history_testing::addCharge(start, kind);
      start += 3 * 3600;
    }
    return *ChargingHistory::sharedInstance().selectRecordsOfDay(history_testing::chinaDate(2014, 6, 3));
  }
  std::shared_ptr<ChargingHistoryDetailView> popUp(const platform::Array& records) {
    auto detail = std::make_shared<ChargingHistoryDetailView>(records);
    detail->setHistoryDelegate(counter_);
    detail->popUpFrom(*anchor_);
    platform::RunLoop::main().advanceBy(0.5);
    return detail;
  }
  static ChargingHistoryDetailListCellView& row(ChargingHistoryDetailView& detail, int index) {
    detail.listView().layoutIfNeeded();
    return static_cast<ChargingHistoryDetailListCellView&>(*detail.listView().cellForRowAtIndexPath({0, index}));
  }
  static void tapAt(platform::Point at) {
    platform::TouchDispatcher::shared().touch(at, platform::TouchPhase::Began);
    platform::TouchDispatcher::shared().touch(at, platform::TouchPhase::Ended);
  }

  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480));
  std::shared_ptr<platform::View> anchor_ = std::make_shared<platform::View>(platform::Rect(100, 100, 40, 30));
  std::shared_ptr<CloseCounter> counter_ = std::make_shared<CloseCounter>();
};

TEST_F(ChargingHistoryDetailViewTest, RowsGoFullCycleNormalOverchargeWithTheirCounts) {
  auto detail =
      popUp(recordsOf({ChargeKind::Overcharge, ChargeKind::Normal, ChargeKind::FullCycle, ChargeKind::Normal}));
  ASSERT_EQ(detail->allChargingType().size(), 3u);
  EXPECT_EQ(detail->listView().numberOfRowsInSection(0), 3);
  EXPECT_EQ(row(*detail, 0).labelText().text(), "Full cycle");
  EXPECT_EQ(row(*detail, 0).labelChargestarCount().text(), "1");
  EXPECT_EQ(row(*detail, 0).labelChargestarCount2().text(), "time");
  EXPECT_EQ(row(*detail, 1).labelText().text(), "Normal");
  EXPECT_EQ(row(*detail, 1).labelChargestarCount().text(), "2");
  EXPECT_EQ(row(*detail, 1).labelChargestarCount2().text(), "times");
  EXPECT_EQ(row(*detail, 2).labelText().text(), "Overcharge");
  EXPECT_EQ(row(*detail, 2).imageviewIcon().image(), platform::Image::named("history_battery_red.png"));
  EXPECT_EQ(detail->arrayRecords().front()["starttime"].date().since1970(), chinaTime(2014, 6, 3, 10))
      << "the last record first";
}

TEST_F(ChargingHistoryDetailViewTest, ThePanelGrowsWithItsRowsAndIsCentredOnTheScreen) {
  const struct {
    std::initializer_list<ChargeKind> kinds;
    double listHeight;
  } cases[] = {{{ChargeKind::Normal}, 44},
               {{ChargeKind::Normal, ChargeKind::Overcharge}, 88},
               {{ChargeKind::Normal, ChargeKind::Overcharge, ChargeKind::FullCycle}, 132}};
  int rows = 0;
  for (const auto& c : cases) {
    ++rows;
    // The day's charges add up from case to case; the kinds present are the case's own.
    ChargingHistoryDetailView detail(recordsOf(c.kinds));
    EXPECT_EQ(detail.listView().frame().size.height, c.listHeight);
    EXPECT_FALSE(detail.listView().isScrollEnabled());
    EXPECT_EQ(detail.tempRect(), platform::Rect(32, 32, 262, c.listHeight + 22));
    EXPECT_EQ(detail.imageviewBg().image(),
              platform::Image::named("history_detail_bg" + std::to_string(rows) + ".png"));
    EXPECT_EQ(detail.mainView().center(), (platform::Point{160, 240}));
  }
}

// The pop-up grows from a dot for 0.2 s and settles for 0.1 s: full size only after both steps.
TEST_F(ChargingHistoryDetailViewTest, ThePopUpGrowsThenSettlesAtFullSize) {
  auto detail = std::make_shared<ChargingHistoryDetailView>(recordsOf({ChargeKind::Normal}));
  detail->setHistoryDelegate(counter_);
  detail->popUpFrom(*anchor_);
  const auto presentedScale = [&detail] { return detail->mainView().layer().presentation().transform.a; };
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_LT(presentedScale(), 1) << "still growing";
  platform::RunLoop::main().advanceBy(0.25);
  EXPECT_DOUBLE_EQ(presentedScale(), 1);
  EXPECT_DOUBLE_EQ(detail->mainView().transform().a, 1);
}

TEST(ChargingHistoryDetailCentres, TwentyRightAndOneThirtyOrSixtyDown) {
  const platform::Rect bounds(10, 20, 100, 40);
  EXPECT_EQ(ChargingHistoryDetailView::preCenterFromBounds(bounds), (platform::Point{80, 170}));
  EXPECT_EQ(ChargingHistoryDetailView::lastCenterFromBounds(bounds), (platform::Point{80, 100}));
}

TEST_F(ChargingHistoryDetailViewTest, ClosesOnATapOutsideThePanelOnly) {
  auto detail = popUp(recordsOf({ChargeKind::Normal}));
  ASSERT_TRUE(detail->superview());
  tapAt({160, 240});  // on the panel
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_TRUE(detail->superview());
  EXPECT_EQ(counter_->closed, 0);
  tapAt({20, 440});
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_TRUE(detail->superview()) << "it shrinks for 0.2 s first";
  tapAt({20, 440});  // a second tap while it shrinks
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_FALSE(detail->superview());
  EXPECT_EQ(counter_->closed, 2) << "each close tells the delegate";
}

TEST_F(ChargingHistoryDetailViewTest, ATabJumpOrResigningActiveClosesIt) {
  for (const char* notification :
       {ChargingHistoryDetailView::kTabBarJumpNotification, platform::kApplicationWillResignActiveNotification}) {
    auto detail = popUp(recordsOf({ChargeKind::FullCycle}));
    platform::NotificationCenter::defaultCenter().post(notification, nullptr, {{"name", platform::Value("charge")}});
    platform::RunLoop::main().advanceBy(0.5);
    EXPECT_FALSE(detail->superview()) << notification;
  }
  EXPECT_EQ(counter_->closed, 2);
  // Not shown: the notices leave it alone.
  ChargingHistoryDetailView idle(recordsOf({ChargeKind::FullCycle}));
  platform::NotificationCenter::defaultCenter().post(ChargingHistoryDetailView::kTabBarJumpNotification);
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(counter_->closed, 2);
}

}  // namespace

namespace {

// The shrink without the close's farewell to the notices: the detail shrinks away and tells its
// delegate as a close does, and, shown again, still closes on a tab jump; after a close it does not.
TEST_F(ChargingHistoryDetailViewTest, TheShrinkAloneKeepsHearingTheNotices) {
  auto detail = popUp(recordsOf({ChargeKind::Normal}));
  detail->closeAnimation1Finish(true);
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_TRUE(detail->superview()) << "it shrinks for 0.2 s first";
  EXPECT_LT(detail->mainView().layer().presentation().transform.a, 1);
  platform::RunLoop::main().advanceBy(0.4);
  EXPECT_FALSE(detail->superview());
  EXPECT_EQ(counter_->closed, 1);
  struct Case {
    const char* closedBy;
    bool hearsTheJump;
  } cases[] = {{"the shrink alone", true}, {"a close", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closedBy);
    detail->popUpFrom(*anchor_);
    platform::RunLoop::main().advanceBy(0.5);
    ASSERT_TRUE(detail->superview());
    platform::NotificationCenter::defaultCenter().post(ChargingHistoryDetailView::kTabBarJumpNotification, nullptr,
                                                       {{"name", platform::Value("charge")}});
    platform::RunLoop::main().advanceBy(0.5);
    EXPECT_EQ(!detail->superview(), c.hearsTheJump);
    if (detail->superview()) detail->removeFromSuperview();
  }
}

TEST_F(ChargingHistoryDetailViewTest, ARecordRowShowsItsTimesDurationStarsAndTip) {
  platform::Languages::setPreferred({"en"});
  struct Case {
    int type;
    double minutes;
    int stars;
    int tip;
    const char* text;
    const char* count;         // empty: the count labels hidden
    const char* noRecord;      // the no-record label's text, or "-" when it is hidden
    bool lightning;
    std::string tipText;
  };
  const Case cases[] = {
      {1, 135.9, 4, 1, "Full cycle 2 h 15 min", "4", "-", false, UnChargeState::tipTypeIdToString(1)},
      {2, 59.9, -1, -1, "Normal 59 min", "", "", true, ""},
      {3, 60, -100, -100, "Overcharge 1 h 00 min", "", "Not recorded", false, "Not recorded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ChargingHistoryDetailListCellView cell;
    const double start = chinaTime(2014, 6, 3, 8);
    cell.setInfo(c.type, platform::Date::fromSince1970(start), platform::Date::fromSince1970(start + c.minutes * 60),
                 c.stars, c.tip);
    EXPECT_EQ(cell.labelTime().text(), c.minutes < 100 ? (c.minutes < 60 ? "08:00 － 08:59" : "08:00 － 09:00")
                                                       : "08:00 － 10:15");
    EXPECT_EQ(cell.labelText().text(), c.text);
    EXPECT_NE(cell.imageviewIcon().image(), nullptr);
    EXPECT_EQ(cell.labelChargestarCount().isHidden(), *c.count == '\0');
    if (*c.count) {
      EXPECT_EQ(cell.labelChargestarCount().text(), c.count);
    }
    EXPECT_EQ(cell.labelChargestarNoRecord().isHidden(), std::string(c.noRecord) == "-");
    if (std::string(c.noRecord) != "-") {
      EXPECT_EQ(cell.labelChargestarNoRecord().text(), c.noRecord);
    }
    EXPECT_EQ(cell.imageViewLightning().isHidden(), !c.lightning);
    EXPECT_EQ(cell.labelChargestarTip().text(), c.tipText);
  }
  ChargingHistoryDetailListCellView other;
  other.setInfo(0, platform::Date::fromSince1970(0), platform::Date::fromSince1970(600), 1, 1);
  EXPECT_EQ(other.labelText().text(), "") << "another kind leaves the name as it was";
}

TEST_F(ChargingHistoryDetailViewTest, TheTipStyleSwapsTheRecordForTheTip) {
  ChargingHistoryDetailListCellView cell;
  EXPECT_TRUE(cell.labelChargestarTip().isHidden());
  EXPECT_EQ(cell.getRecordUsingName(), "history_detail");
  cell.setIsChargestarTipStyle(true);
  for (platform::View* hidden : {static_cast<platform::View*>(&cell.imageviewIcon()), static_cast<platform::View*>(&cell.labelText()),
                                 static_cast<platform::View*>(&cell.labelChargestarCount())}) {
    EXPECT_TRUE(hidden->isHidden());
  }
  EXPECT_FALSE(cell.labelChargestarTip().isHidden());
  EXPECT_FALSE(cell.labelChargestarTipArrow().isHidden());
  EXPECT_FALSE(cell.labelChargestarTipBk().isHidden());
  EXPECT_EQ(cell.contentView()->subviews().front().get(), &cell.labelChargestarTipBk()) << "behind the others";
  cell.setIsChargestarTipStyle(false);
  EXPECT_FALSE(cell.labelText().isHidden());
  EXPECT_TRUE(cell.labelChargestarTipBk().isHidden());
}

TEST_F(ChargingHistoryDetailViewTest, ATipRowSlidesInUnderARecordAndFadesAwayAgain) {
  platform::Array records = recordsOf({ChargeKind::Normal, ChargeKind::FullCycle});
  // The newer record has a habit score and a start tip; the older was written before either existed.
  records[1].mutableDictionary()["chargestar"] = platform::Value(3);
  records[1].mutableDictionary()["startiptype"] = platform::Value(1);
  records[0].mutableDictionary()["chargestar"] = platform::Value(-100);
  records[0].mutableDictionary()["startiptype"] = platform::Value(-100);
  auto detail = popUp(records);
  EXPECT_TRUE(detail->isCanInsertTipCell(0)) << "the last record first";
  EXPECT_FALSE(detail->isCanInsertTipCell(1));
  EXPECT_FALSE(detail->isCanInsertTipCell(7));
  const double panelHeight = detail->tempRect().size.height;

  EXPECT_FALSE(detail->isShowIngTipStatusAnimations());
  detail->insertTipCell(0);
  ASSERT_TRUE(detail->isShowIngTip());
  EXPECT_TRUE(detail->isShowIngTipStatusAnimations());
  EXPECT_EQ(detail->insertChargestarTipIndexPath()->row, 1);
  EXPECT_EQ(detail->arrayRecords().size(), 3u);
  EXPECT_EQ(detail->listView().numberOfRowsInSection(0), 3);
  platform::RunLoop::main().advanceBy(0.7);
  ChargingHistoryDetailListCellView& tip = row(*detail, 1);
  EXPECT_FALSE(tip.labelChargestarTip().isHidden());
  EXPECT_EQ(tip.labelChargestarTip().text(), UnChargeState::tipTypeIdToString(1));
  EXPECT_EQ(tip.alpha(), 1);
  EXPECT_TRUE(row(*detail, 0).imageviewCellLine().isHidden()) << "the row above loses its line";
  EXPECT_EQ(row(*detail, 2).labelText().text(), "Normal") << "the kinds go on below the tip";
  EXPECT_GT(detail->tempRect().size.height, panelHeight) << "the panel grew by a row";

  detail->insertTipCell(1);
  EXPECT_EQ(detail->arrayRecords().size(), 3u) << "one tip row at a time";

  detail->deleteTipCell();
  EXPECT_FALSE(detail->isShowIngTip());
  EXPECT_EQ(detail->listView().numberOfRowsInSection(0), 3) << "the row fades before it goes";
  EXPECT_TRUE(detail->isShowIngTipStatusAnimations()) << "still fading";
  platform::RunLoop::main().advanceBy(0.35);
  EXPECT_EQ(detail->listView().numberOfRowsInSection(0), 2);
  EXPECT_FALSE(detail->isShowIngTipStatusAnimations());
  EXPECT_EQ(detail->arrayRecords().size(), 2u);
  detail->checkReductionMainView();
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(detail->tempRect().size.height, panelHeight);
  detail->deleteTipCell();  // nothing left to take away
  EXPECT_EQ(detail->arrayRecords().size(), 2u);
}

}  // namespace
