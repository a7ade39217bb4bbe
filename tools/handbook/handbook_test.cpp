// The battery-care handbook: groups from the handbook file, the "save" group without its cleaning
// tips when the cleaning modules are off, the selector and the lazily made cards.

#include <gtest/gtest.h>

#include "common/helpers/common.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/text_view.h"
#include "common/widgets/loading_view.h"
#include "platform/foundation/run_loop.h"
#include "tools/handbook/health_view_controller.h"
#include "tools/handbook/maintaince_group_view.h"
#include "tools/handbook/maintaince_manager.h"
#include "tools/handbook/maintaince_view_controller.h"
#include "net/stats/tqm_stat.h"
#include "platform/testing/settle.h"
#include "platform/ui/screen.h"
#include "platform/testing/test_environment.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/file_manager.h"
#include "shell/tabs/k_tab_bar_item.h"

namespace {

void setCleaningModules(bool shown) {
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
      std::make_shared<RemoteSwitchConfig>(platform::Value::dictionary({{"i.s.c", shown}, {"i.s.a", true}})));
}

std::vector<std::string> titlesOf(const MaintainceGroup& group) {
  std::vector<std::string> titles;
  for (const MaintainceData& entry : group.allData()) titles.push_back(entry.title());
  return titles;
}

TEST(MaintainceManagerTest, GroupsInFileOrderAndTheSaveGroupWithoutCleaningTips) {
  platform::Languages::setPreferred({"en"});
  setCleaningModules(true);
  MaintainceManager withCleaning;
  ASSERT_EQ(withCleaning.allGroups().size(), 2u);
  EXPECT_EQ(withCleaning.allGroups()[0]->title(), platform::localizedString("maintaince_group_charge"));
  const MaintainceGroup& save = *withCleaning.allGroups()[1];
  ASSERT_EQ(save.count(), 5u);

  setCleaningModules(false);
  MaintainceManager withoutCleaning;
  const std::vector<std::string> all = titlesOf(save);
  EXPECT_EQ(titlesOf(*withoutCleaning.allGroups()[1]), (std::vector<std::string>{all[0], all[3], all[4]}));
  EXPECT_EQ(withoutCleaning.allGroups()[0]->count(), 5u) << "other groups keep every entry";
  EXPECT_EQ(save.dataAtIndex(5), nullptr);
}

TEST(MaintainceGroupViewTest, CardsAreMadeAroundTheCurrentPageOnce) {
  auto one = std::make_shared<MaintainceGroup>("one", std::vector<MaintainceData>{{"t", "x", ""}});
  auto single = MaintainceGroupView::initWithData(one);
  single->setFrame(platform::Rect(0, 0, 306, 380));
  single->layoutIfNeeded();
  EXPECT_EQ(single->loadedPageIndexes(), (std::set<int>{0}));
  EXPECT_EQ(single->pageCtrl().numberOfPages(), 1);

  std::vector<MaintainceData> five(5, MaintainceData("t", "x", ""));
  auto group = MaintainceGroupView::initWithData(std::make_shared<MaintainceGroup>("five", five));
  group->setFrame(platform::Rect(0, 0, 306, 380));
  group->layoutIfNeeded();
  EXPECT_EQ(group->loadedPageIndexes(), (std::set<int>{0, 1}));
  group->scrollView().setContentOffset({306 * 3, 0}, false);
  EXPECT_EQ(group->pageCtrl().currentPage(), 3);
  EXPECT_EQ(group->loadedPageIndexes(), (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(group->scrollView().subviews().size() >= 5, true);
}

// The card's heading, text and picture stand where the handbook's layout puts them; a picture shown
// at 0.8 of its size keeps its bottom edge and is centred across the screen's width.
TEST(MaintainceGroupViewTest, TheCardsHeadingTextAndPictureStandAtTheirPlaces) {
  TutorialsView card(platform::Rect(0, 0, 306, 380));
  EXPECT_EQ(card.labelTitle().frame(), platform::Rect(20, 5, 280, 39));
  EXPECT_EQ(card.viewText().frame(), platform::Rect(12, 47, 296, 187));
  EXPECT_EQ(card.viewImage().frame(), platform::Rect(16, 132, 288, 180));
  EXPECT_FALSE(card.labelTitle().adjustsFontSizeToFitWidth()) << "the heading keeps its size, whatever its length";
  auto picture = platform::Image::named("handbook_charge_range.png");
  ASSERT_TRUE(picture);
  card.viewImage().setImage(picture);
  card.setImageScale(0.8f);
  const platform::Size shown{picture->size().width * 0.8f, picture->size().height * 0.8f};
  EXPECT_DOUBLE_EQ(card.viewImage().frame().minX(), (320 - shown.width) / 2);
  EXPECT_DOUBLE_EQ(card.viewImage().frame().maxY(), 312);
  EXPECT_DOUBLE_EQ(card.viewImage().frame().width(), shown.width);
}

class CountingSelectorListener : public MaintainceGroupViewItemManagerDelegate {
 public:
  void maintainceGroupViewItemManager_onSelectedChanged(MaintainceGroupViewItemManager&,
                                                        MaintainceGroupViewItem& item) override {
    ++changes;
    last = &item;
  }
  int changes = 0;
  MaintainceGroupViewItem* last = nullptr;
};

TEST(MaintainceViewControllerTest, SelectorTabsAndTheirSelection) {
  setCleaningModules(true);
  auto selector = MaintainceGroupViewItemManager::loadDefault();
  auto listener = std::make_shared<CountingSelectorListener>();
  selector->setDelegate(listener);
  ASSERT_EQ(selector->all().size(), 2u);
  EXPECT_EQ(selector->all()[1]->button()->frame(), platform::Rect(160, -0.5, 160, 40));
  EXPECT_EQ(selector->all()[1]->style(), MaintainceGroupViewItem::kLastStyle);
  selector->selectAtIndex(1);
  selector->selectAtIndex(1);
  selector->selectAtIndex(7);
  EXPECT_EQ(listener->changes, 1) << "the selected tab again, or no tab, changes nothing";
  EXPECT_TRUE(selector->all()[1]->selected());
  EXPECT_FALSE(selector->all()[0]->selected());
  EXPECT_EQ(selector->all()[0]->button()->titleColorForState(platform::ControlState::kNormal),
            platform::Color::whiteColor());
}

TEST(MaintainceViewControllerTest, OpeningShowsTheFirstGroupAndSwitchingKeepsEachGroupsPage) {
  setCleaningModules(true);
  auto screen = MaintainceViewController::create();
  screen->view();
  MaintainceGroupViewItemManager& selector = *screen->mtgViMgr();
  EXPECT_EQ(selector.currentItem(), selector.all()[0].get());
  const auto firstView = selector.all()[0]->view();
  EXPECT_EQ(firstView->superview(), screen->view());
  firstView->layoutIfNeeded();
  firstView->scrollView().setContentOffset({firstView->scrollView().bounds().size.width * 2, 0}, false);
  selector.selectAtIndex(1);
  EXPECT_EQ(firstView->superview(), nullptr);
  selector.selectAtIndex(0);
  EXPECT_EQ(firstView->superview(), screen->view());
  EXPECT_EQ(firstView->pageCtrl().currentPage(), 2) << "the group comes back on the page it was left on";
}

// The page is made with its view, so the first group is shown and its use recorded before the page
// is ever opened; a skin change keeps the page's tab item and view, and the group on the page it was
// left on.
TEST(MaintainceViewControllerTest, ThePageLoadsAsItIsMadeAndKeepsItsTabItemAndViewThroughASkinChange) {
  setCleaningModules(true);
  std::shared_ptr<TqmStat> stat = TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));
  auto segmentChanges = [&stat] {
    int calls = 0;
    for (const TqmStatV5Record& record : stat->recorder().allRecords()) {
      if (record.valueForKey("func").stringValue() == "maintaince.segmentChange") calls += record.valueForKey("times").intValue();
    }
    return calls;
  };
  const int before = segmentChanges();
  auto screen = MaintainceViewController::create();
  ASSERT_TRUE(screen->isViewLoaded());
  EXPECT_EQ(screen->view()->backgroundColor(), platform::Color::fromRGB255(48, 50, 58));
  ASSERT_NE(screen->mtgViMgr(), nullptr);
  EXPECT_EQ(screen->mtgViMgr()->currentItem(), screen->mtgViMgr()->all()[0].get());
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(segmentChanges(), before + 1) << "the first tab's use, recorded as the page is made";

  const std::shared_ptr<KTabBarItem> item = screen->customTabBarItem();
  const std::shared_ptr<platform::View> view = screen->view();
  const auto firstGroup = screen->mtgViMgr()->all()[0]->view();
  firstGroup->layoutIfNeeded();
  firstGroup->scrollView().setContentOffset({firstGroup->scrollView().bounds().size.width * 2, 0}, false);
  platform::NotificationCenter::defaultCenter().post("skin.notification.didChange");
  EXPECT_EQ(screen->customTabBarItem(), item);
  EXPECT_TRUE(screen->isViewLoaded());
  EXPECT_EQ(screen->view(), view);
  EXPECT_EQ(firstGroup->superview(), view);
  EXPECT_EQ(firstGroup->pageCtrl().currentPage(), 2);
  EXPECT_EQ(MaintainceViewController::create()->customTabBarItem(), item) << "one tab item for the process";
}

// Loaded as high as the application frame, the group is 100 points less; as a tab the page then
// ends at the tab bar, and the group follows it, so its page indicator lies within the page (it ran
// on behind the tab bar before), as it does pushed without the tab bar.
TEST(MaintainceViewControllerTest, ThePageIndicatorLiesWithinThePage) {
  setCleaningModules(true);
  const double applicationHeight = common::frameHeight();
  for (const double pageHeight : {applicationHeight - 44 - 49, applicationHeight - 44}) {
    auto screen = MaintainceViewController::create();
    screen->view();
    const auto shown = screen->mtgViMgr()->all()[0]->view();
    EXPECT_EQ(shown->frame().height(), applicationHeight - 100) << "as loaded";
    screen->view()->setFrame(platform::Rect(0, 44, 320, pageHeight));
    shown->layoutIfNeeded();
    const platform::Rect indicator = shown->pageCtrl().convertRectToView(shown->pageCtrl().bounds(), screen->view().get());
    EXPECT_LE(indicator.maxY(), pageHeight) << pageHeight;
    EXPECT_GT(shown->pageCtrl().numberOfPages(), 1);
    screen->mtgViMgr()->selectAtIndex(1);
    screen->mtgViMgr()->selectAtIndex(0);
    EXPECT_EQ(shown->frame().height(), pageHeight - 100) << "selected again: the same place";
  }
}

TEST(HealthViewControllerTest, CardsComeOneATickThenTheStripShowsOnTheAskedPage) {
  setCleaningModules(true);
  auto screen = std::make_shared<HealthViewController>();
  EXPECT_EQ(screen->name(), "maintenance");
  screen->view()->setFrame(platform::Rect(0, 0, 320, 416));
  screen->scrollToPage(-2);
  ASSERT_NE(screen->loadingView(), nullptr);
  EXPECT_FALSE(screen->loadingView()->isHidden());
  EXPECT_EQ(screen->strip(), nullptr);
  platform::RunLoop::main().advanceBy(HealthViewController::kCardInterval);
  ASSERT_NE(screen->strip(), nullptr);
  EXPECT_TRUE(screen->strip()->isHidden());
  EXPECT_EQ(screen->pageControl()->numberOfPages(), 10) << "every entry of both groups";
  platform::RunLoop::main().advanceBy(HealthViewController::kCardInterval * 3);
  EXPECT_EQ(screen->cardCount(), 3u);
  EXPECT_FALSE(screen->isLoaded());
  platform::RunLoop::main().advanceBy(HealthViewController::kCardInterval * 7);
  ASSERT_TRUE(screen->isLoaded());
  EXPECT_EQ(screen->cardCount(), 10u);
  EXPECT_TRUE(screen->loadingView()->isHidden());
  EXPECT_FALSE(screen->strip()->isHidden());
  EXPECT_EQ(screen->strip()->contentOffset().x, 320 * 8) << "two from the end";
  EXPECT_EQ(screen->pageControl()->currentPage(), 8);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(screen->cardCount(), 10u) << "the timer stopped with the last card";

  EXPECT_EQ(screen->title(), platform::localizedString("battery_maintain"));
  screen->scrollToPage(12);
  EXPECT_EQ(screen->strip()->contentOffset().x, 320 * 12) << "past the last page, as asked";
  screen->scrollToPage(-30);
  EXPECT_EQ(screen->strip()->contentOffset().x, 0);
  screen->strip()->setContentOffset({320 * 2.75, 0}, false);
  EXPECT_EQ(screen->pageControl()->currentPage(), 3) << "a page counts from 0.7 of the way to it";
  screen->strip()->setContentOffset({320 * 2.65, 0}, false);
  EXPECT_EQ(screen->pageControl()->currentPage(), 2);
}

// The older strip reads the file itself: every entry in the file's order, one without a group and
// the cleaning tips of "save" included while the cleaning modules are off; the strip is the size of
// the screen.
TEST(HealthViewControllerTest, TheStripShowsEveryEntryOfTheFileInItsOrder) {
  const std::string root = platform::testing::homePath() + "/handbook";
  ASSERT_TRUE(platform::files::createDirectories(root));
  auto entry = [](const char* group, const char* title) {
    platform::Value made = platform::Value::dictionary({{"title", title}, {"text", "x"}, {"img", ""}});
    if (group) made.set("group", group);
    return made;
  };
  const platform::Value file = platform::Value::array({entry("save", "A"), entry(nullptr, "B"), entry("charge", "C"),
                                                       entry("save", "D"), entry("save", "E"), entry("save", "F")});
  ASSERT_TRUE(platform::writePropertyList(file, root + "/tutorialspagewithios6.plist"));
  platform::Resources::setRoot(root);
  setCleaningModules(false);
  MaintainceManager grouped;
  ASSERT_EQ(grouped.allGroups().size(), 2u);
  EXPECT_EQ(grouped.allGroups()[0]->count(), 2u) << "the grouped handbook leaves two cleaning tips out";

  auto screen = std::make_shared<HealthViewController>();
  screen->view()->setFrame(platform::Rect(0, 0, 320, 416));
  platform::RunLoop::main().advanceBy(HealthViewController::kCardInterval * 8);
  ASSERT_TRUE(screen->isLoaded());
  std::vector<std::string> titles;
  for (const auto& view : screen->strip()->subviews()) {
    if (auto card = std::dynamic_pointer_cast<TutorialsView>(view)) titles.push_back(card->labelTitle().text());
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  EXPECT_EQ(screen->pageControl()->numberOfPages(), 6);
  EXPECT_EQ(screen->strip()->frame().size, platform::Screen::main().bounds().size);
  EXPECT_LE(screen->pageControl()->frame().maxY(), 416) << "the indicator stays within the page";
  platform::Resources::setRoot(platform::testing::resourcesPath());
}

// A skin change drops the tab item and, once the view is loaded, the view: the next ones are made
// anew, the view loading its strip from the start; a load under way stops with the view it was for.
TEST(HealthViewControllerTest, ASkinChangeDropsTheTabItemAndTheLoadedView) {
  auto screen = std::make_shared<HealthViewController>();
  const std::shared_ptr<KTabBarItem> item = screen->customTabBarItem();
  platform::NotificationCenter::defaultCenter().post("skin.notification.didChange");
  EXPECT_NE(screen->customTabBarItem(), item);
  EXPECT_FALSE(screen->isViewLoaded()) << "a view never loaded is not loaded for it";

  const std::shared_ptr<platform::View> first = screen->view();
  platform::RunLoop::main().advanceBy(HealthViewController::kCardInterval * 3);
  ASSERT_EQ(screen->cardCount(), 2u);
  platform::NotificationCenter::defaultCenter().post("skin.notification.didChange");
  EXPECT_FALSE(screen->isViewLoaded());
  EXPECT_EQ(screen->strip(), nullptr);
  platform::RunLoop::main().advanceBy(HealthViewController::kCardInterval * 3);
  EXPECT_FALSE(screen->isViewLoaded()) << "nothing loads the view again behind the person's back";

  const std::shared_ptr<platform::View> second = screen->view();
  EXPECT_NE(second, first);
  EXPECT_FALSE(screen->loadingView()->isHidden());
  platform::RunLoop::main().advanceBy(HealthViewController::kCardInterval * 12);
  ASSERT_TRUE(screen->isLoaded());
  EXPECT_EQ(screen->cardCount(), 10u);
  EXPECT_EQ(screen->strip()->superview(), second);
}

}  // namespace
