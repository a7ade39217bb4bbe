#include "medals/screens/medal_table_list_view_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battery/core/charging_history.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/screens/medal_header_view.h"
#include "medals/screens/medal_item_view.h"
#include "medals/screens/medal_screens_module.h"
#include "medals/screens/medal_screens_test_support.h"
#include "medals/screens/medal_ungot_view.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/http_test_server.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/testing/user_path.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_item.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/tabs_test_support.h"

using platform::Value;

namespace {

using namespace medal_screens_testing;
using medals_testing::settleFor;

class MedalListTest : public MedalScreensTest {
 protected:
  std::shared_ptr<MedalTableListViewController> page = std::make_shared<MedalTableListViewController>();
};

TEST_F(MedalListTest, OwnedGridGrowsByRowsOfFourAndTheHintsMoveUpWithoutMedals) {
  show(page);
  EXPECT_TRUE(page->gotTiles().empty());
  EXPECT_TRUE(page->gotLabel()->isHidden());
  EXPECT_EQ(page->ungotGrid()->frame().origin.y, MedalHeaderVIew::kHeight + 32 + 30);
  EXPECT_FALSE(page->ungotTiles().empty());

  for (int level : {1, 5, 10, 20, 40}) own(12, level, 1000 + level);
  page->refreshView();
  ASSERT_EQ(page->gotTiles().size(), 5u);
  EXPECT_EQ(page->gotGrid()->frame().size.height, 202);
  EXPECT_EQ(page->gotTiles()[4]->frame().origin, (platform::Point{0, 101}));
  EXPECT_EQ(page->gotTiles()[0]->titleLabel().text(), MedalUiAbstract::UiMedalfromDictionary(
                                                          {{"id", Value(12)}, {"sid", Value(40)}})->name())
      << "newest first";
  EXPECT_FALSE(page->gotLabel()->isHidden());
  EXPECT_EQ(page->ungotGrid()->frame().origin.y, page->gotGrid()->frame().maxY() + 63);

  own(17, 1, 2000);
  UiMedalsMgr::sharedSingleton().mergeMedals({});
  EXPECT_EQ(page->gotTiles().size(), 6u) << "a merge refreshes the page";
}

// The page makes a tile for every medal held. A server's medal pictures may be 800 x 800 (2.6 MB
// decoded, a few KB sent), and the store may hold hundreds of them from an earlier version: the
// tiles in sight take their pictures as the page opens, each decoded at the pixels it is drawn at,
// and the others as scrolling brings them near. (JPEG, which decodes scaled, keeps the test short; a
// PNG is decoded whole and shrunk at once, to the same size.)
TEST_F(MedalListTest, ServerMedalsPicturesAreDecodedInSightAtTheirTilesSize) {
  platform::testing::HttpTestServer server;
  server.setFallback([picture = platform::testing::greyJpeg(800, 800)](const platform::testing::ServedRequest&) {
    return platform::testing::Reply{.body = picture};
  });
  const platform::PixelSides drawn = MedalItemView::pictureDrawn();
  ASSERT_GT(drawn.width, 0);
  // The decoded bytes of the tiles' pictures, each no larger than its tile draws it.
  const auto decodedBytes = [&drawn](const MedalTableListViewController& page) {
    std::size_t bytes = 0;
    for (const auto& tile : page.gotTiles()) {
      if (!tile->image()) continue;
      EXPECT_LE(tile->image()->pixelWidth(), drawn.width);
      EXPECT_LE(tile->image()->pixelHeight(), drawn.height);
      bytes += static_cast<std::size_t>(tile->image()->pixelWidth() * tile->image()->pixelHeight()) * 4;
    }
    return bytes;
  };
  std::vector<std::size_t> opening;
  for (int held : {64, 256}) {
    SCOPED_TRACE(std::to_string(held) + " server medals held");
    UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
    for (int id = static_cast<int>(store.allRemoteMedals().size()) + 1; id <= held; ++id) {
      store.addRemoteMedalAbstract(MedalUiAbstract::UiMedalfromDictionary(
          {{"id", Value(200)}, {"sid", Value(id)}, {"date", Value(1000 + id)},
           {"ns", Value::dictionary({{"default", "Owl " + std::to_string(id)}})},
           {"pic", Value(server.url("/big/" + std::to_string(id)))}, {"r.i", Value(server.url("/small/" + std::to_string(id)))}}));
    }
    store.checkDownloadRemoteMedalInfo();  // fetched and kept, not decoded
    ASSERT_TRUE(medals_testing::settle());
    ASSERT_TRUE(medals_testing::settleFor(1));  // the poller tells the store, before the page opens
    ASSERT_EQ(store.allHaveMedals().size(), static_cast<std::size_t>(held)) << "every picture is kept";
    auto shown = std::make_shared<MedalTableListViewController>();
    show(shown);
    ASSERT_EQ(shown->gotTiles().size(), static_cast<std::size_t>(held));
    EXPECT_TRUE(shown->gotTiles().front()->image());
    EXPECT_FALSE(shown->gotTiles().back()->image()) << "out of sight";
    opening.push_back(decodedBytes(*shown));

    const auto& scroll = shown->scrollView();
    scroll->setContentOffset({0, scroll->contentSize().height - scroll->bounds().size.height}, false);
    ASSERT_TRUE(medals_testing::settle());
    EXPECT_TRUE(shown->gotTiles().back()->image()) << "scrolled into sight";
    EXPECT_LE(decodedBytes(*shown), static_cast<std::size_t>(held * drawn.width * drawn.height * 4));
    navigation.reset();  // the page goes with its window before the next row fills the store
    window.reset();
  }
  EXPECT_EQ(opening[0], opening[1]) << "the page opens at the cost of what it shows, not of what is held";
}

// A server's medal picture is decoded on a worker: the page opens, and the main loop turns (to
// answer a signal to end among others), before any of them is decoded; each reaches its tile
// through the settle point. The program's own medals draw at once. A share of a server medal
// decodes its whole picture on a worker too, and opens once it is in.
TEST_F(MedalListTest, ServerMedalsPicturesAreDecodedOffTheMainThread) {
  platform::testing::HttpTestServer server;
  server.setFallback([picture = platform::testing::greyPng(640, 1136)](const platform::testing::ServedRequest&) {
    return platform::testing::Reply{.body = picture};
  });
  own(12, 1, 500);
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  for (int id = 1; id <= 8; ++id) {
    store.addRemoteMedalAbstract(MedalUiAbstract::UiMedalfromDictionary(
        {{"id", Value(200)}, {"sid", Value(id)}, {"date", Value(1000 + id)},
         {"ns", Value::dictionary({{"default", "Owl " + std::to_string(id)}})},
         {"pic", Value(server.url("/big/" + std::to_string(id)))}, {"r.i", Value(server.url("/small/" + std::to_string(id)))}}));
  }
  store.checkDownloadRemoteMedalInfo();
  ASSERT_TRUE(medals_testing::settle());
  ASSERT_TRUE(medals_testing::settleFor(1));
  ASSERT_EQ(store.allHaveMedals().size(), 9u);

  auto shown = std::make_shared<MedalTableListViewController>();
  shown->view();  // the view loads, as for the page's first frame
  ASSERT_EQ(shown->gotTiles().size(), 9u);
  const auto pictured = [&shown] {
    return std::ranges::count_if(shown->gotTiles(), [](const auto& tile) { return tile->image() != nullptr; });
  };
  EXPECT_EQ(pictured(), 1) << "only the program's own medal, at once";
  ASSERT_TRUE(medals_testing::settle());
  EXPECT_EQ(pictured(), 9);

  show(shown);
  ASSERT_EQ(store.allHaveMedals().front()->medalId(), MedalUiAbstract::kRemoteMedalId) << "the first tile";
  const auto& tile = shown->gotTiles().front();
  const platform::Point center = tile->superview()->convertRectToView(tile->frame(), window.get()).center();
  platform::TouchDispatcher::shared().touch(center, platform::TouchPhase::Began);
  platform::TouchDispatcher::shared().touch(center, platform::TouchPhase::Ended);
  EXPECT_FALSE(shown->shareData()) << "the share waits for the picture";
  ASSERT_TRUE(medals_testing::settle());
  ASSERT_TRUE(shown->shareData());
  ASSERT_TRUE(shown->shareData()->image);
  EXPECT_EQ(shown->shareData()->image->pixelWidth(), 640) << "the whole picture";
  EXPECT_EQ(shown->shareData()->imgIcon, shown->shareData()->image);
  sharer_testing::useChatApp(0);
  ASSERT_TRUE(sharer_testing::shareToChat(*window)) << "the share panel offers the chat app";
}

// A person may hold a hundred medals and more: the page makes the owned tiles of the rows near sight
// as it loads, those brought near by scrolling at once, and the rest a few rows a later turn, so that
// no turn of the main loop (which answers a signal to end) makes or first draws them all. A tile made
// late is tapped as any other, and a page left before its later turns leaves them nothing to do.
TEST_F(MedalListTest, OwnedTilesOutOfSightAreMadeOnLaterTurns) {
  for (int id = 3; id <= 18; ++id) {
    for (int sub = 1; sub <= 8; ++sub) own(id, sub, 1000 + id * 10 + sub);
  }
  const auto held = UiMedalsMgr::sharedSingleton().allHaveMedals();
  ASSERT_EQ(held.size(), 128u);
  ASSERT_TRUE(platform::Device::setProfile("iPhone5,2"));
  platform::Screen::setMainBounds({320, 568});
  const auto made = [](const MedalTableListViewController& shown) {
    return std::ranges::count_if(shown.gotTiles(), [](const auto& tile) { return tile != nullptr; });
  };
  const auto screenful = static_cast<std::ptrdiff_t>(std::ceil(568 / MedalItemView::kHeight) * MedalItemView::kColumns);

  page = std::make_shared<MedalTableListViewController>();
  page->view();  // the view loads, as for the page's first frame
  ASSERT_EQ(page->gotTiles().size(), 128u);
  const platform::Rect sight = page->scrollView()->bounds();
  for (std::size_t i = 0; i < held.size(); ++i) {
    const platform::Rect place((i % MedalItemView::kColumns) * MedalItemView::kWidth,
                               static_cast<double>(i / MedalItemView::kColumns) * MedalItemView::kHeight,
                               MedalItemView::kWidth, MedalItemView::kHeight);
    if (sight.intersects(page->gotGrid()->convertRectToView(place, page->scrollView().get()))) {
      EXPECT_TRUE(page->gotTiles()[i] && page->gotTiles()[i]->image()) << "in sight: " << i;
    }
  }
  EXPECT_GT(made(*page), 0);
  EXPECT_LE(made(*page), screenful + 2 * MedalItemView::kColumns) << "the rows in sight and one either side";
  EXPECT_FALSE(page->gotTiles().back());
  EXPECT_EQ(page->scrollView()->contentSize().height, page->ungotGrid()->frame().maxY()) << "the whole list at once";
  EXPECT_EQ(page->gotGrid()->frame().size.height, 32 * MedalItemView::kHeight);

  ASSERT_TRUE(medals_testing::settle());
  EXPECT_EQ(made(*page), 128) << "the rest on later turns";

  show(page);
  ASSERT_TRUE(page->gotTiles().back());
  auto& scroll = *page->scrollView();
  scroll.setContentOffset({0, page->gotGrid()->frame().maxY() - scroll.bounds().size.height}, false);
  ASSERT_TRUE(medals_testing::settle());
  EXPECT_TRUE(page->gotTiles().back()->image()) << "scrolled into sight";
  ASSERT_TRUE(platform::testing::UserPath().tap(*page->gotTiles().back()));
  ASSERT_TRUE(page->shareData());
  EXPECT_EQ(page->shareData()->strTitle, held.back()->name());
  sharer_testing::useChatApp(0);
  ASSERT_TRUE(sharer_testing::shareToChat(*window)) << "the share panel offers the chat app";

  auto scrolled = std::make_shared<MedalTableListViewController>();
  scrolled->view();
  scrolled->scrollView()->setContentOffset({0, scrolled->gotGrid()->frame().maxY() - sight.size.height}, false);
  EXPECT_TRUE(scrolled->gotTiles().back()) << "made as scrolling brings it near";
  EXPECT_LT(made(*scrolled), 128);
  scrolled.reset();
  EXPECT_TRUE(medals_testing::settle()) << "the page is gone before its later turns";

  auto ending = std::make_shared<MedalTableListViewController>();
  ending->view();
  const auto atLoad = made(*ending);
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillTerminateNotification);
  ASSERT_TRUE(medals_testing::settle());
  EXPECT_EQ(made(*ending), atLoad) << "the program's end makes no more rows";
}

// The page scrolls far enough to read the name of the last medal to earn, whether the owned grid
// (with its larger gap) is above it or not, at both screen heights: the content reaches the name,
// and the scroll view ends on the page rather than under the screen's foot.
TEST_F(MedalListTest, TheLastMedalsNameLiesInsideTheScrolledContent) {
  for (bool owns : {false, true}) {
    if (owns) {
      for (int level : {1, 5, 10, 20, 40}) own(12, level, 1000 + level);
    }
    for (double height : {480.0, 568.0}) {
      SCOPED_TRACE(std::to_string(height) + (owns ? " with owned medals" : " without owned medals"));
      auto shown = std::make_shared<MedalTableListViewController>();
      show(shown, height);
      ASSERT_EQ(shown->gotTiles().size(), owns ? 5u : 0u);
      ASSERT_FALSE(shown->ungotTiles().empty());
      const auto& scroll = shown->scrollView();
      EXPECT_LE(scroll->frame().maxY(), shown->view()->bounds().size.height) << "the scroll view ends on the page";
      const platform::Label& last = shown->ungotTiles().back()->titleLabel();
      const platform::Rect name = last.convertRectToView(last.bounds(), scroll.get());
      EXPECT_LE(name.maxY() + scroll->contentOffset().y, scroll->contentSize().height);
    }
  }
}

TEST_F(MedalListTest, HeaderFiguresFollowTheirRules) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (const Case& c : {Case{0, "0.1"}, Case{300, "0.1"}, Case{3000, "0.8"}, Case{3500, "1"}, Case{18600, "6"}}) {
    EXPECT_EQ(MedalHeaderVIew::useTimeText(c.seconds), c.text) << c.seconds;
  }
  EXPECT_EQ(MedalHeaderVIew::useContinuousDayText(0), "--");
  EXPECT_EQ(MedalHeaderVIew::useContinuousDayText(12), "12");
  EXPECT_EQ(MedalHeaderVIew::chargeDaysText(0), "--");
  EXPECT_EQ(MedalHeaderVIew::chargeDaysText(2), "2/7");
}

// The unit after the days in a row reads as the language counts: "1 day", "12 days".
TEST_F(MedalListTest, TheDaysInARowTakeTheUnitOfTheirCount) {
  const struct Case {
    const char* language;
    int days;
    const char* value;
    const char* unit;
  } cases[] = {{"en", 1, "1", "day"}, {"en", 12, "12", "days"}, {"en", 0, "--", "days"},
               {"zh-Hans", 1, "1", "天"}, {"zh-Hans", 12, "12", "天"}, {"ja", 1, "1", "日"}};
  for (const Case& c : cases) {
    useLanguage(c.language);
    MedalEnvironmentMgr::sharedSingleton().setCount(medal_counter::useContinous_day, c.days);
    auto header = std::make_shared<MedalHeaderVIew>(platform::Rect(0, 0, 320, MedalHeaderVIew::kHeight));
    EXPECT_EQ(header->valueLabel(0).text(), c.value) << c.language << " " << c.days;
    EXPECT_EQ(header->unitLabel(0).text(), c.unit) << c.language << " " << c.days;
  }
}

// Every medal's name is drawn at the tile's size beside its neighbours: a long one takes a second
// line under the picture rather than shrinking, and stays inside its tile.
TEST_F(MedalListTest, EveryMedalNameKeepsItsSizeInsideItsTile) {
  std::vector<std::string> nameKeys = {"medal_login_time", "medal_name_use_all_function", "medal_name_feed_back"};
  for (const char* stem : {"medal_saving_level_", "medal_download_app_level_", "medal_clear_level_", "medal_sweepora_level_"}) {
    for (int level = 0; level < 10; ++level) nameKeys.push_back(stem + std::to_string(level));
  }
  for (const char* language : {"en", "zh-Hans", "zh-Hant", "ja"}) {
    useLanguage(language);
    std::vector<std::string> names;
    for (const std::string& key : nameKeys) {
      if (platform::localizedString(key) != key) names.push_back(platform::localizedString(key));
    }
    for (int id = 3; id <= 20; ++id) {  // the record medals
      names.push_back(MedalUiAbstract::UiMedalfromDictionary({{"id", Value(id)}, {"sid", Value(1)}})->name());
    }
    for (const std::string& name : names) {
      if (name.empty()) continue;
      auto tile = std::make_shared<MedalItemView>(nullptr, name, 0);
      const platform::Label& title = tile->titleLabel();
      EXPECT_FALSE(title.adjustsFontSizeToFitWidth()) << language << " " << name << " is shrunk";
      const platform::Size drawn = title.sizeThatFits({title.frame().size.width, 1e6});
      EXPECT_LE(drawn.height, title.frame().size.height) << language << " " << name;
      EXPECT_LE(title.frame().maxY(), MedalItemView::kHeight) << language << " " << name;
    }
  }
}

// The first medal a newcomer can earn keeps its Japanese name whole on one line of its tile rather
// than breaking it inside a word.
TEST_F(MedalListTest, TheFirstUseTimeMedalsJapaneseNameTakesOneLine) {
  useLanguage("ja");
  const std::string name = MedalUiAbstract::UiMedalfromDictionary({{"id", Value(2)}, {"sid", Value(1)}})->name();
  auto tile = std::make_shared<MedalItemView>(nullptr, name, 0);
  EXPECT_EQ(tile->titleLabel().numberOfLines(), 1) << name;
  EXPECT_LE(tile->titleLabel().sizeThatFits({1e6, 1e6}).width, tile->titleLabel().frame().size.width) << name;
}

TEST_F(MedalListTest, ChargingColumnCountsTheDaysOfThisWeekWithACharge) {
  ChargingHistory& history = ChargingHistory::sharedInstance();
  ASSERT_TRUE(history.initDatabase());
  EXPECT_EQ(MedalHeaderVIew::getProgress(), 0);
  auto charge = [&history](int day, int hour) {
    medals_testing::setClock(2026, 3, day, hour);
    const platform::Date start = medals_testing::now();
    ASSERT_GT(history.insertRecord({{"starttime", Value(start)},
                                    {"startlevel", Value(0.5)},
                                    {"endtime", Value(platform::Date::fromSince1970(start.since1970() + 600))},
                                    {"endlevel", Value(0.6)},
                                    {"unplugtime", Value(platform::Date::fromSince1970(start.since1970() + 900))},
                                    {"unpluglevel", Value(0.6)},
                                    {"chargingtype", Value(2)}}),
              0);
  };
  charge(1, 20);  // Sunday of the week before
  charge(2, 9);   // Monday
  charge(4, 8);   // Wednesday
  medals_testing::setClock(2026, 3, 4, 12);
  EXPECT_EQ(MedalHeaderVIew::getProgress(), 2);
}

TEST_F(MedalListTest, SharingGoesOutOnceInTwoSecondsAndASuccessIsAnnounced) {
  own(2, 8, 1000);
  page = std::make_shared<MedalTableListViewController>();  // the lists are read at creation
  show(page);
  std::vector<platform::Dictionary> announced;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, "notify_charging_share", nullptr,
      [&announced](const platform::Notification& note) { announced.push_back(note.userInfo); });

  page->shareFirstMedal();
  settleFor(0.2);
  EXPECT_FALSE(page->shareData());
  settleFor(0.1);
  const std::shared_ptr<CvnShareData> first = page->shareData();
  ASSERT_TRUE(first) << "0.3 s after the push";
  EXPECT_EQ(first->body, UiMedalsMgr::sharedSingleton().allHaveMedals()[0]->shareContent());
  EXPECT_NE(first->url.value_or("").find("mt=8"), std::string::npos);

  settleFor(1);
  page->gotTiles()[0]->press();
  EXPECT_EQ(page->shareData(), first) << "within 2 s of the last share";
  settleFor(1);
  page->gotTiles()[0]->press();
  ASSERT_NE(page->shareData(), first);

  sharer_testing::useChatApp(-4);  // the chat app fails the first share
  ASSERT_TRUE(sharer_testing::shareToChat(*window));
  EXPECT_TRUE(announced.empty()) << "a failed share says nothing";
  sharer_testing::useChatApp(0);
  ASSERT_TRUE(sharer_testing::shareToChat(*window));
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], (platform::Dictionary{{"wherebeshare", Value(5)}, {"sharetype", Value("WeiXin")}}));
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// The page opened and the signal to end came before its first medal's share: the end, which runs
// what is left on the main loop with no window, shares nothing.
TEST_F(MedalListTest, TheFirstMedalsShareWaitingAtTheEndGoesNowhere) {
  own(2, 8, 1000);
  page = std::make_shared<MedalTableListViewController>();
  show(page);
  page->shareFirstMedal();
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillTerminateNotification);
  settleFor(1);
  EXPECT_FALSE(page->shareData());
  EXPECT_TRUE(sharer_testing::shareTargets(*window).empty());
}

TEST_F(MedalListTest, ShareOfAPageWithoutMedalsShowsNothing) {
  show(page);
  shareMedalListFirstMedal(*page);
  settleFor(1);
  EXPECT_FALSE(page->shareData());
  EXPECT_TRUE(sharer_testing::shareTargets(*window).empty());
}

TEST_F(MedalListTest, PopUpOffersTheJumpOfItsMedalAndARemotePushRemovesIt) {
  show(page);
  for (int id : {1, 2, 6, 12, 17, 3, 1001}) {
    const bool jumps = id == 1 || id == 2 || id == 6 || id == 12 || id == 17;
    EXPECT_EQ(MedalUngotView::jumpForMedal(id) != nullptr, jumps) << id;
  }
  EXPECT_STREQ(MedalUngotView::jumpForMedal(17)->pageName, "storage");
  EXPECT_STREQ(MedalUngotView::jumpForMedal(17)->titleKey, "ungot_medal_jump_to_storage");

  ASSERT_FALSE(page->ungotTiles().empty());
  page->ungotTiles()[0]->press();
  auto popUp = std::dynamic_pointer_cast<MedalUngotView>(window->viewWithTag(MedalUngotView::kTag));
  ASSERT_TRUE(popUp);
  EXPECT_FALSE(page->view()->isUserInteractionEnabled()) << "the page waits for the fade";
  settleFor(0.6);
  EXPECT_TRUE(page->view()->isUserInteractionEnabled());
  EXPECT_EQ(popUp->alpha(), 1);
  platform::NotificationCenter::defaultCenter().post(MedalUngotView::kRemotePushNotification);
  EXPECT_FALSE(window->viewWithTag(MedalUngotView::kTag)) << "removed at once";
}

// The page pushed over the home tab of a tab bar whose tabs include the market, the memory boost
// and the storage clean, as a person reaches it.
class MedalListInTabsTest : public MedalScreensTest {
 protected:
  void SetUp() override {
    MedalScreensTest::SetUp();
    // The market and the cleaning modules are on: their medals are among those to earn.
    RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
        std::make_shared<RemoteSwitchConfig>(Value::dictionary({{"i.s.c", true}, {"i.s.a", true}})));
    ASSERT_TRUE(platform::Device::setProfile("iPhone5,2"));
    platform::Screen::setMainBounds({320, 568});
    shown = tabs_testing::showTabs({"NewStateViewController", "StorageCleanViewController",
                                    "NewMemoryCleaningViewController", "ChargingViewController",
                                    "FreeAppRootViewController"});
    home = shown.tabs->currentSelectedNavigationController();
    page = std::make_shared<MedalTableListViewController>();  // made after the switches: its medals to earn
    home->pushViewController(page, false);
    settleFor(1);
  }

  std::shared_ptr<MedalItemView> tileOf(int medalId) const {
    // The page's tiles to earn stand in the store's order.
    const auto next = UiMedalsMgr::sharedSingleton().nextMedals();
    for (std::size_t i = 0; i < next.size() && i < page->ungotTiles().size(); ++i) {
      if (next[i]->medalId() == medalId) return page->ungotTiles()[i];
    }
    return nullptr;
  }
  // Taps the tile of a medal to earn; the pop-up fades in for `fade` seconds.
  std::shared_ptr<MedalUngotView> openPopUp(int medalId, double fade = 0.6) {
    std::shared_ptr<MedalItemView> tile = tileOf(medalId);
    if (!tile || !person.tap(*tile)) return nullptr;
    settleFor(fade);
    return std::dynamic_pointer_cast<MedalUngotView>(shown.window->viewWithTag(MedalUngotView::kTag));
  }
  std::string selectedTab() const {
    std::shared_ptr<platform::NavigationController> shownTab = shown.tabs->currentSelectedNavigationController();
    return shownTab ? tabs_testing::pageName(CvnTabBarController::NavigationFindRootViewController(*shownTab)) : "";
  }

  tabs_testing::ShownTabs shown;
  std::shared_ptr<platform::NavigationController> home;
  std::shared_ptr<MedalTableListViewController> page;
  platform::testing::UserPath person;
};

TEST_F(MedalListInTabsTest, EachPopUpsButtonJumpsToItsTab) {
  const struct {
    int medalId;
    const char* tab;
  } cases[] = {{6, "market"}, {12, "clear"}, {17, "storage"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.medalId);
    shown.tabs->setSelectedIndex(0);
    home->popToRootViewControllerAnimated(false);
    page = std::make_shared<MedalTableListViewController>();
    home->pushViewController(page, false);
    settleFor(1);
    ASSERT_TRUE(openPopUp(c.medalId));
    ASSERT_TRUE(person.tap(platform::localizedString(MedalUngotView::jumpForMedal(c.medalId)->titleKey)));
    settleFor(1);
    EXPECT_EQ(selectedTab(), c.tab);
    EXPECT_FALSE(shown.window->viewWithTag(MedalUngotView::kTag));
  }
}

// While the pop-up fades in, the tab bar's back item takes no tap; once the fade ends it does.
TEST_F(MedalListInTabsTest, TheBackItemIsOffWhileThePopUpFadesIn) {
  std::shared_ptr<platform::BarButtonItem> back = page->navigationItem().leftBarButtonItem();
  ASSERT_TRUE(back);
  ASSERT_TRUE(openPopUp(6, 0.1));
  EXPECT_FALSE(back->isEnabled());
  person.tap(*back->customView());
  EXPECT_EQ(home->topViewController(), page) << "still on the medals page";
  settleFor(0.6);
  EXPECT_TRUE(back->isEnabled());
}

// Leaving the page with its pop-up up takes the pop-up out of the window, and a pop-up ended by a
// remote push while it fades in gives the page its touches back.
TEST_F(MedalListInTabsTest, ThePopUpGoesWithThePageAndAPushDuringItsFadeGivesTouchesBack) {
  ASSERT_TRUE(openPopUp(6, 0.1));
  platform::NotificationCenter::defaultCenter().post(MedalUngotView::kRemotePushNotification);
  EXPECT_FALSE(shown.window->viewWithTag(MedalUngotView::kTag));
  settleFor(1);
  EXPECT_TRUE(page->view()->isUserInteractionEnabled());
  EXPECT_TRUE(page->navigationItem().leftBarButtonItem()->isEnabled());

  ASSERT_TRUE(openPopUp(12));
  home->popViewControllerAnimated(false);
  page.reset();
  settleFor(1);
  EXPECT_FALSE(shown.window->viewWithTag(MedalUngotView::kTag)) << "gone with the page";
}

TEST_F(MedalListTest, LaunchRegistersThePage) {
  installMedalScreensModule();
  EXPECT_TRUE(std::dynamic_pointer_cast<MedalTableListViewController>(
      KPageDirectory::shared().makePage(MedalTableListViewController::kPageClass)));
}

}  // namespace
