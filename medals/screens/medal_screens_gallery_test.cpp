// Pictures of the medal screens for people to look at, in Chinese and in English, on the 3.5- and
// 4-inch screens: the medals page with built-in and server medals owned (also scrolled to its end), the new-medal banner and
// the pop-up of a medal to earn and the share panel over the page. They go to gallery/medals_<screen>_<size>_<language>.png under
// the folder the tests run in. The checks stay on a few pixels: that the screen is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "medals/engine/medal_engine.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/screens/medal_item_view.h"
#include "medals/screens/medal_screens_test_support.h"
#include "medals/screens/medal_table_list_view_controller.h"
#include "medals/screens/medal_ungot_view.h"
#include "medals/screens/the_public_medal.h"
#include "messages/share/sharer_test_support.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/resources.h"
#include "platform/graphics/image.h"
#include "platform/testing/http_test_server.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/snapshot.h"

using platform::Value;

namespace {

using namespace medal_screens_testing;
using medals_testing::settle;
using medals_testing::settleFor;

class MedalScreensGallery : public MedalScreensTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    MedalScreensTest::SetUp();
    useLanguage(GetParam());
    platform::Locale::setCurrent(std::string(GetParam()) == "en" ? "en_US" : "zh_CN");
    // The hints of boosts and storage cleanings follow the switches of the cleaning and market modules.
    RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
        std::make_shared<RemoteSwitchConfig>(Value::dictionary({{"i.s.c", true}, {"i.s.a", true}})));
    MedalEnvironmentMgr& counters = medals_testing::counters();
    counters.setCount(medal_counter::useContinous_day, 12);
    counters.setSeconds(medal_counter::useTimes, 30 * 3600 + 600);
  }

  platform::Snapshot save(const std::string& screen, double height) {
    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    const std::string size = height > 480 ? "568" : "480";
    const std::string path = (folder / ("medals_" + screen + "_" + size + "_" + GetParam() + ".png")).string();
    EXPECT_TRUE(platform::renderScreenToPNG(path)) << path;
    return platform::snapshotScreen();
  }

  // A server medal owned, its pictures kept with the medals (served from the loopback server).
  void ownServerMedal() {
    const std::string bytes = *platform::files::readText(platform::Resources::pathForResource(
        "medal_image_chargingtimes_week_heighest_big@2x", "png"));
    server.route("/owl.png", platform::testing::Reply{.body = bytes});
    const std::string url = server.url("/owl.png");
    ASSERT_TRUE(medals_testing::keepMedalPictures({url}));
    UiMedalsMgr::sharedSingleton().addRemoteMedalAbstract(MedalUiAbstract::UiMedalfromDictionary({
        {"id", Value(200)},
        {"sid", Value(7)},
        {"date", Value(5000)},
        {"ns", Value::dictionary({{"en", "Night owl"}, {"zh-Hans", "夜猫子"}, {"default", "Night owl"}})},
        {"des", Value::dictionary({{"en", "Charged after midnight"}, {"zh-Hans", "午夜后充电"}})},
        {"pic", Value(url)},
        {"r.i", Value(url)},
    }));
  }

  platform::testing::HttpTestServer server;
};

TEST_P(MedalScreensGallery, MedalsPageWithBuiltInAndServerMedals) {
  ownServerMedal();
  own(2, 20, 4000);
  own(12, 5, 3000);
  own(1, 7, 2000);
  own(10, 3, 1000);
  own(1002, 0, 500);
  for (double height : {480.0, 568.0}) {
    auto page = std::make_shared<MedalTableListViewController>();
    show(page, height);
    platform::Snapshot shot = save("list", height);
    EXPECT_EQ(shot.height(), height * 2);
    EXPECT_EQ(page->gotTiles().size(), 6u);
    // Scrolled to the end: the last row of medals to earn with its names.
    platform::ScrollView& scroll = *page->scrollView();
    scroll.setContentOffset({0, std::max(0.0, scroll.contentSize().height - scroll.bounds().size.height)});
    save("list_end", height);
  }
}

TEST_P(MedalScreensGallery, NewMedalBanner) {
  ThePublicMedal::sharedSingleton().addObserver();
  own(12, 10, 1000);
  auto record = UiMedalsMgr::sharedSingleton().allLocalMedals()[0];
  record->setIsNew(true);
  for (double height : {480.0, 568.0}) {
    show(std::make_shared<platform::ViewController>(), height);
    platform::NotificationCenter::defaultCenter().post(MedalEngine::kHasNewMedalNotification, nullptr,
                                                       {{"Medals", Value::array({Value(record)})}});
    settleFor(0.5);
    EXPECT_EQ(save("banner", height).height(), height * 2);
  }
}

TEST_P(MedalScreensGallery, PopUpOfAStorageCleaningMedal) {
  for (double height : {480.0, 568.0}) {
    auto page = std::make_shared<MedalTableListViewController>();
    show(page, height);
    for (const auto& tile : page->ungotTiles()) {
      tile->press();
      auto popUp = std::dynamic_pointer_cast<MedalUngotView>(window->viewWithTag(MedalUngotView::kTag));
      ASSERT_TRUE(popUp);
      if (popUp->type() == 17) break;
      popUp->removeFromSuperview();
    }
    auto popUp = std::dynamic_pointer_cast<MedalUngotView>(window->viewWithTag(MedalUngotView::kTag));
    ASSERT_TRUE(popUp && popUp->type() == 17);
    settleFor(0.6);
    EXPECT_TRUE(popUp->actionButton());
    EXPECT_EQ(save("popup17", height).height(), height * 2);
    popUp->removeFromSuperview();
  }
}

TEST_P(MedalScreensGallery, SharePanelOverTheMedalsPage) {
  own(2, 20, 4000);
  own(12, 5, 3000);
  for (double height : {480.0, 568.0}) {
    auto page = std::make_shared<MedalTableListViewController>();
    show(page, height);
    ASSERT_FALSE(page->gotTiles().empty());
    settleFor(MedalTableListViewController::kShareDebounceSeconds);
    page->gotTiles().front()->press();
    settleFor(0.6);
    EXPECT_EQ(save("share", height).height(), height * 2);
    // Shared, the panel closes and lets the page go.
    sharer_testing::useChatApp(0);
    ASSERT_TRUE(sharer_testing::shareToChat(*window));
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, MedalScreensGallery, ::testing::Values("zh-Hans", "en"));

}  // namespace
