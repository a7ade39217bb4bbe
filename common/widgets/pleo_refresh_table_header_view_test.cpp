#include "common/widgets/pleo_refresh_table_header_view.h"

#include <gtest/gtest.h>

#include <string>

#include "common/widgets/ui_battery_indicator_view.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

using platform::TouchPhase;

// The list screen: forwards the scroll events, loads when asked, says when its data is in.
class RefreshingScreen : public PleoRefreshTableHeaderDelegate, public platform::ScrollViewDelegate {
 public:
  std::shared_ptr<PleoRefreshTableHeaderView> header;
  bool loading = false;
  int triggers = 0;
  std::optional<platform::Date> lastUpdated;
  std::optional<bool> autoHide;
  bool answersAutoHide = false;

  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) override {
    ++triggers;
    loading = true;
  }
  bool pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView&) override { return loading; }
  std::optional<platform::Date> pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) override {
    return lastUpdated;
  }
  std::optional<bool> pleoRefreshTableHeaderDataSourceAutoHideWhenLoading(PleoRefreshTableHeaderView&) override {
    return autoHide;
  }
  void scrollViewDidScroll(platform::ScrollView& view) override { header->pleoRefreshScrollViewDidScroll(view); }
  void scrollViewDidEndDragging(platform::ScrollView& view, bool) override {
    header->pleoRefreshScrollViewDidEndDragging(view);
  }
};

class RefreshHeaderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"en"});
    platform::TimeZone::setDefault(platform::TimeZone::gmt());
    list_->setContentSize({320, 1000});
    list_->setAlwaysBounceVertical(true);
    screen_->header = std::make_shared<PleoRefreshTableHeaderView>(platform::Rect(0, -416, 320, 416));
    screen_->header->setDelegate(screen_);
    list_->addSubview(screen_->header);
    list_->setDelegate(screen_);
    window_->addSubview(list_);
    window_->makeKeyAndVisible();
    platform::RunLoop::main().runUntilIdle();
  }

  PleoRefreshTableHeaderView& header() { return *screen_->header; }
  double offsetY() const { return list_->contentOffset().y; }

  // A finger pulls the list down in 10-point moves until the offset passes the mark.
  void pullUntil(double offset) {
    platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
    finger_ = {160, 60};
    touches.touch(finger_, TouchPhase::Began);
    while (offsetY() > offset && finger_.y < 470) {
      finger_.y += 10;
      platform::RunLoop::main().advanceBy(0.016);
      touches.touch(finger_, TouchPhase::Moved);
    }
  }
  void release() {
    platform::RunLoop::main().advanceBy(0.5);
    platform::TouchDispatcher::shared().touch(finger_, TouchPhase::Ended);
    platform::RunLoop::main().advanceBy(1.0);
  }

  std::shared_ptr<RefreshingScreen> screen_ = std::make_shared<RefreshingScreen>();
  std::shared_ptr<platform::ScrollView> list_ = std::make_shared<platform::ScrollView>(platform::Rect(0, 0, 320, 416));
  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>();
  platform::Point finger_;
};

TEST_F(RefreshHeaderFixture, APullGoesThroughPullingLoadingAndBackToNormal) {
  EXPECT_EQ(header().state(), PleoRefreshTableHeaderView::kNormal);
  EXPECT_EQ(header().statusLabel()->text(), "Pull down to refresh");

  pullUntil(-70);
  EXPECT_EQ(header().state(), PleoRefreshTableHeaderView::kPulling);
  EXPECT_EQ(header().statusLabel()->text(), "Release to refresh");
  EXPECT_EQ(list_->contentInset().top, 0);

  platform::RunLoop::main().advanceBy(0.5);
  platform::TouchDispatcher::shared().touch(finger_, TouchPhase::Ended);
  EXPECT_EQ(screen_->triggers, 1);
  EXPECT_EQ(header().state(), PleoRefreshTableHeaderView::kLoading);
  EXPECT_EQ(header().statusLabel()->text(), "Loading…");
  EXPECT_TRUE(header().isBatteryIndicatorAnimating());
  EXPECT_TRUE(header().batteryIndicatorView()->bAnimation()) << "the kit's indicator, wanted while loading";
  EXPECT_TRUE(header().arrowLayer()->isHidden());
  // The list settles with the header showing under the 60-point inset.
  platform::RunLoop::main().advanceBy(1.0);
  EXPECT_EQ(list_->contentInset().top, 60);
  EXPECT_EQ(offsetY(), -60);

  screen_->loading = false;
  screen_->lastUpdated = platform::Date::fromSince1970(platform::nowSince1970());
  list_->setContentOffset({0, 0});
  header().pleoRefreshScrollViewDataSourceDidFinishedLoading(*list_);
  EXPECT_EQ(list_->contentInset().top, 0);
  EXPECT_EQ(header().state(), PleoRefreshTableHeaderView::kNormal);
  EXPECT_FALSE(header().isBatteryIndicatorAnimating());
  EXPECT_FALSE(header().batteryIndicatorView()->bAnimation());
  EXPECT_EQ(header().lastUpdatedLabel()->text(), "Last updated: 11/14/23, 10:13\u202fPM");
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey(PleoRefreshTableHeaderView::kLastRefreshKey),
            "Last updated: 11/14/23, 10:13\u202fPM");
}

TEST_F(RefreshHeaderFixture, TheTriggerIsBelowMinus65WhileDraggingAndAtMinus65OnRelease) {
  pullUntil(-20);
  ASSERT_TRUE(list_->isDragging());
  struct Step {
    double offset;
    int state;
  } steps[] = {
      // Pulling needs an offset below −65; going back needs one above −65 and below 0.
      {-65, PleoRefreshTableHeaderView::kNormal},  {-65.5, PleoRefreshTableHeaderView::kPulling},
      {-65, PleoRefreshTableHeaderView::kPulling}, {-64, PleoRefreshTableHeaderView::kNormal},
      {-80, PleoRefreshTableHeaderView::kPulling}, {0, PleoRefreshTableHeaderView::kPulling},
  };
  for (const Step& step : steps) {
    list_->setContentOffset({0, step.offset});
    EXPECT_EQ(header().state(), step.state) << step.offset;
  }
  // A release at exactly −65 starts a refresh; while the screen loads, another release does not
  // (the drag itself puts the header into loading, the screen's own refresh).
  list_->setContentOffset({0, -65});
  header().pleoRefreshScrollViewDidEndDragging(*list_);
  EXPECT_EQ(screen_->triggers, 1);
  header().setState(PleoRefreshTableHeaderView::kNormal);
  header().pleoRefreshScrollViewDidEndDragging(*list_);
  EXPECT_EQ(screen_->triggers, 1);
  EXPECT_EQ(header().state(), PleoRefreshTableHeaderView::kNormal);
  list_->setContentOffset({0, -90});
  EXPECT_EQ(header().state(), PleoRefreshTableHeaderView::kLoading);
}

TEST_F(RefreshHeaderFixture, WhileLoadingTheInsetFollowsTheOffsetUpTo60) {
  header().setState(PleoRefreshTableHeaderView::kLoading);
  for (auto [offset, inset] : {std::pair{-100.0, 60.0}, {-30.0, 30.0}, {40.0, 0.0}}) {
    list_->setContentOffset({0, offset});
    EXPECT_EQ(list_->contentInset().top, inset) << offset;
  }
}

TEST_F(RefreshHeaderFixture, AScreenThatDoesNotAutoHideKeepsTheHeaderOutOfLoadingAndResetsTheInset) {
  screen_->loading = true;
  screen_->autoHide = false;
  list_->setContentInset({60, 0, 0, 0});
  pullUntil(-20);
  EXPECT_EQ(header().state(), PleoRefreshTableHeaderView::kNormal);
  EXPECT_EQ(list_->contentInset().top, 0);
  release();

  // Without an answer the header joins the screen's loading.
  screen_->autoHide.reset();
  pullUntil(-20);
  EXPECT_EQ(header().state(), PleoRefreshTableHeaderView::kLoading);
}

TEST_F(RefreshHeaderFixture, TheLastUpdateIsEnglishUnlessTheInterfaceIsChinese) {
  platform::UserDefaults::standard().setObject(platform::Value("kept"), PleoRefreshTableHeaderView::kLastRefreshKey);
  header().refreshLastUpdatedDate();
  EXPECT_EQ(header().lastUpdatedLabel()->text(), "");
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey(PleoRefreshTableHeaderView::kLastRefreshKey), "kept");

  screen_->lastUpdated = platform::Date::fromSince1970(platform::nowSince1970());
  platform::Locale::setCurrent("zh_CN");
  header().refreshLastUpdatedDate();
  EXPECT_EQ(header().lastUpdatedLabel()->text(), "Last updated: 11/14/23, 10:13\u202fPM");
  platform::Languages::setPreferred({"zh-Hans"});
  header().refreshLastUpdatedDate();
  EXPECT_EQ(header().lastUpdatedLabel()->text(), "最后更新： 2023/11/14 22:13");
}

}  // namespace
