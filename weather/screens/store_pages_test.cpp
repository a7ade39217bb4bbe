// The store's page of every app the program opens in the store, against the fixture servers' store:
// the maker's apps of the module grid (the weather app also by the weather screen's button, which
// presents the page before it loads the product), the apps the message center recommends and the
// cleaning app that a finished storage clean offers. Each page names its app as the program does,
// in each of the application's languages, never as a bare item.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/modules/app_module_data_source.h"
#include "common/helpers/common.h"
#include "messages/center/recommended_apps.h"
#include "platform/fixtures/fixture_server.h"
#include "platform/fixtures/market_catalogue.h"
#include "platform/fixtures/store_listing_answers.h"
#include "platform/foundation/string_table.h"
#include "platform/services/store_product_page.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/user_path.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "tools/storage/storage_clean_result_view.h"
#include "weather/screens/weather_screens_test_support.h"

namespace {

using namespace weathertest;

constexpr std::array<const char*, 4> kStoreLanguages = {"zh-Hans", "zh-Hant", "ja", "en"};

// A name in each language, in the order of kStoreLanguages.
using Names = std::array<std::string, 4>;

// The names the module grid gives one of the maker's apps.
Names moduleNames(int moduleId) {
  const platform::Value names = appModuleDataSource::getAppModuleItemDefaultIconNames(moduleId);
  return {names["zh-Hans"].stringValue(), names["zh-Hant"].stringValue(), names["ja"].stringValue(),
          names["default"].stringValue()};
}

class StorePagesTest : public WeatherScreenTest {
 protected:
  void SetUp() override {
    WeatherScreenTest::SetUp();
    platform::UrlOpener::shared().setInstalledSchemes({});
    fillWeather(4, false);
    CvnApp::currentApp().initialize();  // the information file names the weather app's store id
    const std::string answers = platform::fixtures::FixtureServer::defaultAnswersFolder();
    platform::fixtures::StoreListingAnswers::install(
        answers, std::make_shared<const platform::fixtures::MarketCatalogue>(
                     platform::fixtures::MarketCatalogue::load(answers + "/market")));
  }

  // The weather screen's button, tapped as a person does, with the weather app not installed.
  void tapWeatherAppButton() {
    auto screen = pushWeatherScreen();
    ASSERT_TRUE(platform::TouchDispatcher::shared().tap(screen->weatherAppButton()));
  }

  // The deep-clean button of a finished storage clean's panel, the cleaning app not installed,
  // laid where the storage clean screen lays it: under the status and navigation bars.
  void tapDeepClean() {
    const platform::Rect screen = platform::Screen::main().bounds();
    auto panel = std::make_shared<StorageCleanResultView>(platform::Rect(0, 64, screen.width(), screen.height() - 64));
    window->addSubview(panel);
    panel->showSpaceCleanedInMB(120);
    ASSERT_TRUE(settleFor(1));
    const std::string title = upperCased(platform::localizedString("deepClean"));
    const std::vector<std::shared_ptr<platform::View>> found = platform::testing::UserPath().findAll(
        [&](const platform::View& view) { return platform::testing::shownText(view) == title; });
    const bool tapped = found.size() == 1 && platform::TouchDispatcher::shared().tap(*found.front());
    panel->removeFromSuperview();
    ASSERT_EQ(found.size(), 1u) << title;
    ASSERT_TRUE(tapped);
  }

  static std::string upperCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }
};

TEST_F(StorePagesTest, EveryAppTheProgramOpensInTheStoreIsNamedOnItsPage) {
  auto opensStore = [](std::int64_t id) { return [id] { common::ShowAppStoreViewWithAppId(static_cast<std::uint64_t>(id)); }; };
  const recommended_apps::RecommendedApp& sleep = *recommended_apps::forSubType(1);
  const recommended_apps::RecommendedApp& planner = *recommended_apps::forSubType(2);
  const recommended_apps::RecommendedApp& assist = *recommended_apps::forSubType(3);
  const recommended_apps::RecommendedApp& picks = *recommended_apps::forSubType(4);
  const struct {
    const char* what;
    std::function<void()> open;
    Names names;
  } rows[] = {
      // Presented first, loaded after.
      {"weather", [this] { tapWeatherAppButton(); }, moduleNames(MakerAppIds::kWeather)},
      {"browser", opensStore(MakerAppIds::kBrowser), moduleNames(MakerAppIds::kBrowser)},
      {"flashlight", opensStore(MakerAppIds::kFlashlight), moduleNames(MakerAppIds::kFlashlight)},
      {"greeting", opensStore(MakerAppIds::kGreeting), moduleNames(MakerAppIds::kGreeting)},
      {"essentials", opensStore(MakerAppIds::kEssentials), moduleNames(MakerAppIds::kEssentials)},
      {"safebox", opensStore(MakerAppIds::kSafeBox), moduleNames(MakerAppIds::kSafeBox)},
      {"featured", opensStore(MakerAppIds::kFeatured), moduleNames(MakerAppIds::kFeatured)},
      {"sleep", opensStore(sleep.appId), {"Tessolin睡眠", "Tessolin睡眠", "Tessolin", "Tessolin"}},
      {"planner", opensStore(planner.appId), {"Quillmere日程", "Quillmere日程", "Quillmere", "Quillmere"}},
      {"assist", opensStore(assist.appId), {"Vantrel助手", "Vantrel助手", "Vantrel アシスト", "Vantrel Assist"}},
      {"picks", opensStore(picks.appId), {"精品应用", "精選應用程式", "おすすめアプリ", "App Picks"}},
      {"cleaning", [this] { tapDeepClean(); }, {"Sweepora清理", "Sweepora清理", "Sweepora", "Sweepora"}},
  };
  platform::testing::UserPath person;
  for (double height : {568.0, 480.0}) {
    useScreen(height);
    window->setFrame(platform::Screen::main().bounds());  // the buttons lie inside it, to be tapped
    for (std::size_t language = 0; language < kStoreLanguages.size(); ++language) {
      useLanguage(kStoreLanguages[language]);
      for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.what) + " in " + kStoreLanguages[language] + " at " + std::to_string(height));
        row.open();
        ASSERT_TRUE(settleFor(1));  // it has slid up and its product has loaded
        ASSERT_FALSE(row.names[language].empty());
        EXPECT_TRUE(person.shows(row.names[language]));
        if (language == 0 || language == 3) {
          const std::string picture = std::string("store_page_") + row.what + "_" + kStoreLanguages[language] + "_" +
                                      (height > 480 ? "568" : "480") + ".png";
          EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(picture)));
        }
        person.tap(platform::localizedString("store_sheet_done"));
        ASSERT_TRUE(settleFor(2));
        EXPECT_FALSE(platform::StoreProductPage::presented());
        leaveWeatherScreens();
      }
    }
  }
}

}  // namespace
