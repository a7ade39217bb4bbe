#include "battery/history/calendar_form_scroll_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battery/history/calendar_week_view.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

// Pages tagged with their index; remembers the order they were asked for and the turns heard.
class PagerRecorder : public CalendarFormScrollViewDatasource, public CalendarFormScrollViewDelegate {
 public:
  int pages = 3;
  std::vector<int> asked;
  std::vector<std::string> turns;

  int numberOfPages() override { return pages; }
  std::shared_ptr<platform::View> pageAtIndex(int index) override {
    asked.push_back(index);
    auto page = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 230));
    page->setTag(index);
    return page;
  }
  void didScrollToLeft() override { turns.push_back("left"); }
  void didScrollToRight() override { turns.push_back("right"); }
};

class CalendarFormScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->addSubview(pager_);
    pager_->setDelegate(recorder_);
  }
  std::vector<int> shownTags() const {
    std::vector<int> tags;
    for (const auto& view : pager_->currentViews()) tags.push_back(view->tag());
    return tags;
  }
  static void drag(platform::Point from, platform::Point to) {
    platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
    touches.touch(from, platform::TouchPhase::Began);
    for (int step = 1; step <= 10; ++step) {
      platform::RunLoop::main().advanceBy(1.0 / 20);
      touches.touch({from.x + (to.x - from.x) * step / 10, from.y}, platform::TouchPhase::Moved);
    }
    touches.touch(to, platform::TouchPhase::Ended);
  }

  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480));
  std::shared_ptr<CalendarFormScrollView> pager_ =
      std::make_shared<CalendarFormScrollView>(platform::Rect(0, 42, 320, 230));
  std::shared_ptr<PagerRecorder> recorder_ = std::make_shared<PagerRecorder>();
};

TEST_F(CalendarFormScrollViewTest, PagesAreAskedForAroundTheCurrentOneAndTurnWhenAWholeNeighbourShows) {
  pager_->setDataource(recorder_);
  EXPECT_EQ(recorder_->asked, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(shownTags(), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(pager_->scrollView().contentOffset().x, 320);
  EXPECT_EQ(pager_->currentViews()[2]->frame().origin.x, 640) << "each page moved right by its place";

  recorder_->asked.clear();
  pager_->scrollView().setContentOffset({640, 0});  // the next page fully shown
  EXPECT_EQ(recorder_->turns, std::vector<std::string>{"left"});
  EXPECT_EQ(pager_->currentPage(), 1);
  EXPECT_EQ(recorder_->asked, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(pager_->scrollView().contentOffset().x, 320) << "the middle page is centred again";

  pager_->setCurrentPage(0);
  EXPECT_EQ(shownTags(), (std::vector<int>{0, 1, 2})) << "setting the page reloads nothing";
  recorder_->asked.clear();
  // A scroll started by code turns the page when it arrives, as the arrows' does.
  pager_->scrollView().setContentOffset({0, 0}, true);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(recorder_->turns, (std::vector<std::string>{"left", "right"}));
  EXPECT_EQ(pager_->currentPage(), 2);
  EXPECT_EQ(recorder_->asked, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(pager_->scrollView().contentOffset().x, 320);
}

TEST_F(CalendarFormScrollViewTest, ADragTurnsOnlyWhenItShowsAWholePageAndOnePageRepeatsItself) {
  pager_->setDataource(recorder_);
  drag({200, 150}, {150, 150});  // a short, slow drag: no turn, the middle page settles back
  platform::RunLoop::main().advanceBy(2);
  EXPECT_TRUE(recorder_->turns.empty());
  EXPECT_EQ(pager_->scrollView().contentOffset().x, 320);

  drag({300, 150}, {20, 150});  // most of a page: paging completes it
  platform::RunLoop::main().advanceBy(2);
  EXPECT_EQ(recorder_->turns, std::vector<std::string>{"left"});
  EXPECT_EQ(pager_->scrollView().contentOffset().x, 320);

  recorder_->pages = 1;
  pager_->setCurrentPage(0);
  recorder_->asked.clear();
  pager_->reloadData();
  EXPECT_EQ(recorder_->asked, (std::vector<int>{0, 0, 0}));
  recorder_->pages = 0;
  pager_->reloadData();
  EXPECT_EQ(pager_->scrollView().subviews().size(), 3u) << "no pages leaves the pager as it was";
}

TEST_F(CalendarFormScrollViewTest, AViewForTheCurrentPageTakesTheMiddlePlaceAndItsNeighboursStay) {
  pager_->setDataource(recorder_);
  const std::shared_ptr<platform::View> replaced = pager_->currentViews()[1];
  auto fresh = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 230));
  fresh->setTag(7);

  pager_->setViewContent(fresh, 1);  // not the current page
  EXPECT_EQ(shownTags(), (std::vector<int>{2, 0, 1}));

  pager_->setViewContent(fresh, 0);
  EXPECT_EQ(shownTags(), (std::vector<int>{2, 7, 1}));
  EXPECT_EQ(fresh->frame().origin.x, 320);
  EXPECT_EQ(fresh->superview().get(), &pager_->scrollView());
  EXPECT_EQ(replaced->superview(), nullptr) << "the view it replaces leaves the scroll view";
  EXPECT_EQ(pager_->currentViews()[0]->frame().origin.x, 0);
  EXPECT_EQ(pager_->currentViews()[2]->frame().origin.x, 640) << "the next page stays where it lay";
  EXPECT_EQ(pager_->scrollView().subviews().size(), 3u);
  EXPECT_EQ(pager_->scrollView().contentOffset().x, 320);
}

TEST(CalendarWeekViewTest, SevenDayNamesSundayFirstMadeOnce) {
  auto made = std::make_shared<CalendarWeekView>(platform::Rect(0, 0, 320, 30));
  CalendarWeekView& week = *made;
  const auto first = week.labels();
  week.configLabels();
  EXPECT_EQ(week.subviews().size(), 7u);
  EXPECT_EQ(week.labels()[0], first[0]);
  EXPECT_EQ(week.labels()[0]->text(), "Sun");
  EXPECT_EQ(week.labels()[1]->text(), "Mon");
  EXPECT_NEAR(week.labels()[3]->frame().origin.x, 137.143, 0.001);
  EXPECT_NEAR(week.labels()[6]->frame().origin.x, 267.286, 0.001);
}

}  // namespace
