// The memory boost page and its views: the scan that completes at the later of its animation and
// the engine's answer, the boost and its result panel, the badge, the app list's timed marks and
// the panel's columns and buttons.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "common/widgets/number_labels.h"
#include "messages/share/sharer_test_support.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/testing/settle.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"
#include "shell/settings/c_app_setting.h"
#include "tools/memory/image_frame_view.h"
#include "tools/memory/memory_boost_test_support.h"
#include "tools/memory/memory_clear_table_view.h"
#include "tools/memory/memory_view.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/memory/share_complete_view.h"
#include "tools/ports/installed_apps_port.h"
#include "tools/ports/installed_apps_test_support.h"

namespace {

using platform::testing::settle;
using platform::testing::settleFor;

using memorytest::kMiB;
using memorytest::ScriptedMemory;
using Page = NewMemoryCleaningViewController;

void advanceMemoryClock(double seconds) { settleFor(seconds); }

class MemoryPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"en"});
    memory_ = std::make_shared<ScriptedMemory>(700 * kMiB, 300 * kMiB);
    MemBooster::sharedInstance().setMemorySource(memory_);
    answerInstalledApps([] { return std::vector<MBAppInfo>(20, MBAppInfo{"App", "", 0}); });
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, "memory_showBadge", nullptr, [this](const platform::Notification& n) {
      badges.push_back(n.userInfo.at("percentage").stringValue());
    });
    center.addObserver(this, "memory_hideBadge", nullptr, [this](const platform::Notification&) { badges.push_back("hide"); });
  }
  void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  std::shared_ptr<Page> openPage() {
    auto page = Page::create();
    page->view();
    page->viewWillAppear(false);
    page->viewDidAppear(false);
    return page;
  }

  std::shared_ptr<ScriptedMemory> memory_;
  std::vector<std::string> badges;
};

TEST_F(MemoryPageTest, TheScanEndsWhenTheEngineAnswersAfterTheAnimation) {
  memory_->releasePerPass = 50 * kMiB;
  memory_->gate.lock();
  auto page = openPage();
  EXPECT_TRUE(page->isBoostingInProgress());
  // The gate holds the engine's worker inside its first pass, so nothing comes back while the clock
  // moves; settling now would wait for the gate.
  platform::RunLoop::main().advanceBy(0.3);
  EXPECT_EQ(page->uiStatus(), 1);
  platform::RunLoop::main().advanceBy(6.1);
  EXPECT_EQ(page->uiStatus(), 2);
  EXPECT_TRUE(page->isBoostingInProgress()) << "the engine has not answered yet";
  memory_->gate.unlock();
  settle();
  EXPECT_TRUE(page->isDelegateCalled());
  EXPECT_FALSE(page->isBoostingInProgress());
  EXPECT_FALSE(page->canOptimal());
  // One pass when the worker took its start before the clock moved past 6 s, up to three when after.
  EXPECT_GE(page->canReleaseMB(), 50);
  EXPECT_EQ(page->canReleaseMB() % 50, 0);
  EXPECT_EQ(page->realReleaseMB(), page->canReleaseMB()) << "shown as measured";
  EXPECT_TRUE(page->actionButton().isEnabled());
}

TEST_F(MemoryPageTest, TheScanEndsAtTheAnimationWhenTheEngineAnsweredFirstAndTheBoostShowsItsResult) {
  memory_->releasePerPass = 50 * kMiB;
  // Until the engine's first boost has ended the page's reading before the boost is a live one, so
  // the gate keeps the passes back until the scan has taken it.
  memory_->gate.lock();
  auto page = openPage();
  platform::RunLoop::main().advanceBy(0.3);
  memory_->gate.unlock();
  settle();
  EXPECT_TRUE(page->isDelegateCalled());
  EXPECT_EQ(page->uiStatus(), 1);
  EXPECT_TRUE(page->isBoostingInProgress());
  advanceMemoryClock(6.0);
  EXPECT_EQ(page->uiStatus(), 2);
  EXPECT_FALSE(page->isBoostingInProgress());

  page->actionButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_EQ(page->uiStatus(), 3);
  EXPECT_TRUE(page->isBoostingInProgress());
  EXPECT_TRUE(CAppSetting::sharedInstance().isMemoryClean());
  advanceMemoryClock(2.0);
  EXPECT_FALSE(page->isBoostingInProgress());
  advanceMemoryClock(1.5);
  EXPECT_EQ(page->uiStatus(), 4);
  EXPECT_FALSE(page->completeView()->contentView().isHidden());
  EXPECT_EQ(page->completeView()->closingButtons().size(), 2u);

  platform::NotificationCenter::defaultCenter().post("kResetClear");
  advanceMemoryClock(0.5);
  EXPECT_EQ(page->actionButton().titleForState(platform::ControlState::kNormal), "SCAN");
}

// The engine's answer in bytes becomes whole MiB rounded down: memory that grew during the boost
// gives a small negative figure, not nothing.
TEST_F(MemoryPageTest, TheReleasedFigureIsTheEnginesWholeMebibytesWithItsSign) {
  auto page = Page::create();
  for (const auto& [bytes, mebibytes] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {60 * kMiB, 60}, {kMiB - 1, 0}, {0, 0}, {-15 * kMiB, -15}, {-1, -1}, {-kMiB - 1, -2}}) {
    page->boostCompletedWithReleaseMem(bytes, 1.5);
    EXPECT_EQ(page->realReleaseMB(), mebibytes) << bytes;
  }
}

TEST_F(MemoryPageTest, NothingToReleaseOpensTheNoNeedPanelWithoutABoostButton) {
  memory_->set(300 * kMiB, 700 * kMiB);
  auto page = openPage();
  advanceMemoryClock(0.3);
  settle();
  EXPECT_TRUE(page->isDelegateCalled());
  advanceMemoryClock(6.0);
  EXPECT_TRUE(page->canOptimal());
  advanceMemoryClock(1.5);
  EXPECT_EQ(page->uiStatus(), 4);
  EXPECT_FALSE(page->completeView()->noNeedView().isHidden());
  EXPECT_EQ(badges, (std::vector<std::string>{"hide", "hide"}));
}

TEST_F(MemoryPageTest, TheBadgeFollowsTheUsedShareOfPhysicalMemory) {
  struct Case {
    std::int64_t usedMiB;
    std::vector<std::string> posted;
  };
  for (const Case& c : {Case{800, {"hide"}}, Case{810, {"81"}}}) {
    badges.clear();
    MemBooster::sharedInstance().resetBoostedState();
    memory_->set(c.usedMiB * kMiB, (1000 - c.usedMiB) * kMiB);
    auto page = openPage();
    advanceMemoryClock(0.3);
    advanceMemoryClock(1.0);
    EXPECT_EQ(badges, c.posted) << c.usedMiB;
    settle();
    EXPECT_TRUE(page->isDelegateCalled());
    advanceMemoryClock(8);
  }
}

// The result's share button opens the kit's panel; until 0.2 s later no touch reaches the
// application, and then they do again.
TEST_F(MemoryPageTest, NoTouchReachesTheApplicationForAFifthOfASecondWhenTheResultIsShared) {
  sharer_testing::useChatApp(0);
  auto page = Page::create();
  auto window = std::make_shared<platform::Window>();
  window->setRootViewController(page);
  window->makeKeyAndVisible();
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  ASSERT_TRUE(touches.tap(*page->view())) << "taps reach the page before";
  platform::NotificationCenter::defaultCenter().post("shareClearMemory");
  EXPECT_FALSE(touches.tap(*page->view()));
  platform::RunLoop::main().advanceBy(0.19);
  EXPECT_FALSE(touches.tap(*page->view())) << "still within the pause";
  platform::RunLoop::main().advanceBy(0.01);
  EXPECT_TRUE(touches.tap(*page->view()));
  ASSERT_TRUE(sharer_testing::shareToChat(*window)) << "the panel was open all along";
  advanceMemoryClock(8);
}

TEST(MemoryClearTableViewTest, MarksEveryRowInTurnAndAnEmptyListStillEnds) {
  auto list = MemoryClearTableView::create(platform::Rect(0, 0, 320, 0));
  list->scrollToBottomWithTimeInterval(6);
  advanceMemoryClock(6);
  EXPECT_EQ(list->status(), MemoryClearTableView::kScanned) << "no rows, no marks, the pass still ends";

  list->setProgressAppInfoArray(std::vector<MBAppInfo>(20, MBAppInfo{"App", "", 0}));
  list->scrollToBottomWithTimeInterval(6);
  list->layoutIfNeeded();
  auto mark = [&](int row) {
    auto cell = std::dynamic_pointer_cast<ClearAppCell>(list->myTableView().cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
    return cell ? cell->imageTick().image() : nullptr;
  };
  const auto waiting = mark(1);
  advanceMemoryClock(0.29);
  EXPECT_EQ(mark(1), waiting);
  advanceMemoryClock(0.02);
  EXPECT_NE(mark(1), waiting) << "row 1 is marked at 0.3 s";
  EXPECT_LE(list->myTableView().contentOffset().y, 2) << "the scroll starts at 0.3 s";
  advanceMemoryClock(5.8);
  EXPECT_EQ(list->status(), MemoryClearTableView::kScanned);
  EXPECT_GT(list->myTableView().contentOffset().y, 0);
}

// Cancelling stops the scroll where it stands; the rows' marks and the pass's end still come.
TEST(MemoryClearTableViewTest, ACancelledScrollStaysWhereItIsAndTheMarksGoOn) {
  auto list = MemoryClearTableView::create(platform::Rect(0, 0, 320, 0));
  list->setProgressAppInfoArray(std::vector<MBAppInfo>(20, MBAppInfo{"App", "", 0}));
  list->reloadData();
  list->layoutIfNeeded();
  list->scrollToBottomWithTimeInterval(6);
  advanceMemoryClock(2);
  list->cancelAnimationing();
  const double stopped = list->myTableView().contentOffset().y;
  EXPECT_GT(stopped, 0);
  advanceMemoryClock(4.1);
  EXPECT_EQ(list->myTableView().contentOffset().y, stopped);
  EXPECT_EQ(list->status(), MemoryClearTableView::kScanned);
  auto last = std::dynamic_pointer_cast<ClearAppCell>(list->myTableView().cellForRowAtIndexPath(platform::IndexPath::forRow(19, 0)));
  EXPECT_FALSE(last) << "the last row is out of sight: its mark shows when it is drawn";
}

// The free-memory figure widens when its number of digits changes, from the text it shows at that
// moment, never narrower than the number it counts to; the title stays where it is.
TEST(MemoryViewTest, AChangeOfDigitsWidensTheFigureAndTheTitleStays) {
  MemoryView view(platform::Point{0, 0});
  const platform::Rect title = view.subviews().front()->frame();
  const double firstWidth = view.labelMemory().frame().width();
  view.setNumber(9, false);
  EXPECT_EQ(view.labelMemory().frame().width(), firstWidth) << "one digit, as laid out";
  auto width = [&](const std::string& text) {
    platform::Label probe;
    probe.setFont(view.labelMemory().font());
    probe.setText(text);
    return probe.sizeThatFits({1000, 30}).width;
  };
  view.setNumber(10, true);
  EXPECT_EQ(view.labelMemory().text(), "9MB") << "still counting";
  EXPECT_DOUBLE_EQ(view.labelMemory().frame().width(), width("9MB") + width("MB"));
  settleFor(1);
  view.setNumber(100000, true);
  EXPECT_DOUBLE_EQ(view.labelMemory().frame().width(), width("100000MB")) << "wide enough for where it ends";
  EXPECT_EQ(view.subviews().front()->frame(), title);
  EXPECT_EQ(view.labelMemory().frame().minX(), title.maxX() + 5);
}

// The picture of a view leaves out the view's place in its superview and is opaque: what the view
// does not cover is black.
TEST(ImageFrameViewTest, AnOpaquePictureOfTheViewsOwnBoundsAtTheScreensScale) {
  auto holder = std::make_shared<platform::View>(platform::Rect(0, 0, 100, 100));
  auto view = std::make_shared<platform::View>(platform::Rect(30, 40, 20, 10));
  auto red = std::make_shared<platform::View>(platform::Rect(0, 0, 10, 10));
  red->setBackgroundColor(platform::Color::fromRGB255(255, 0, 0));
  view->addSubview(red);
  holder->addSubview(view);
  std::shared_ptr<platform::Image> picture = imageFrameView(*view);
  ASSERT_TRUE(picture);
  const double scale = platform::Screen::main().scale();
  EXPECT_EQ(picture->scale(), scale);
  const platform::PixelBuffer pixels = picture->pixels();
  ASSERT_EQ(pixels.width, static_cast<int>(20 * scale));
  ASSERT_EQ(pixels.height, static_cast<int>(10 * scale));
  EXPECT_EQ(pixels.at(2, 2), (platform::Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(pixels.at(pixels.width - 2, 2), (platform::Rgba8{0, 0, 0, 255})) << "uncovered shows black";
}

TEST(ShareCompleteViewTest, ColumnsAndTheClosingButtons) {
  ShareCompleteView panel(platform::Rect(0, 0, 320, 204));
  panel.configViewWithArrayData({platform::Value::dictionary({{"key_title", "A"}, {"key_number", "12"}, {"key_unit", "%"}}),
                                 platform::Value::dictionary({{"key_title", "B"}, {"key_number", "3.5"}, {"key_unit", "GB"}})});
  std::vector<double> titleXs;
  for (const auto& view : panel.bgView().subviews()) {
    if (view->frame().origin.y == 8) titleXs.push_back(view->frame().origin.x);
  }
  EXPECT_EQ(titleXs, (std::vector<double>{4, 4 + 132.25}));
  EXPECT_EQ(panel.flashImageView().superview().get(), &panel.contentView());
  EXPECT_TRUE(panel.flashImageView().isHidden());
  ASSERT_TRUE(panel.flashImageView().image());
  EXPECT_EQ(panel.flashImageView().image()->size(), platform::Size(78, 1));
  CAppSetting::sharedInstance().setIsStorageClean(true);
  panel.showButton();
  EXPECT_EQ(panel.closingButtons().size(), 1u) << "storage cleaning was used: only the finish button";
}

}  // namespace
