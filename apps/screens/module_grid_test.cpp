// The page "more": the grid's layout and badges, presses of system modules, installed apps and
// apps to preview, the preview's results, the message center's press, the badge of the "more"
// tab, and the WeChat item's screens. Pictures of them go to gallery/apps_more_*.png.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

#include "apps/apps_test_support.h"
#include "apps/modules/app_module_data_source.h"
#include "apps/modules/we_chat_show_data.h"
#include "apps/screens/app_modules_view_controller.h"
#include "apps/screens/module_grid_module.h"
#include "apps/screens/we_chat_view_controller.h"
#include "common/ports/product_page_test_support.h"
#include "market/data/ads/k_ad_mgr_helper.h"
#include "market/data/ads/k_ad_view.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/pasteboard.h"
#include "platform/services/store_product_page.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/window.h"
#include "shell/home/new_state_view_controller.h"
#include "shell/settings/c_app_setting.h"

namespace {

using platform::Value;

// Turns seconds since 1970 into the text form a campaign answer carries for its start and end;
// parts of a second are lost.
std::string gridCampaignTime(double since1970) {
  return platform::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(platform::Date::fromSince1970(since1970));
}

// Starts the application's shared state before each test. A test then sets the language, the
// campaign and the installed schemes it needs and calls show(), which builds the grid from them.
class ModuleGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::startApp();
    // Campaign times are text without a zone, so the zone is fixed and does not depend on the
    // machine that runs the tests.
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    setLanguage("zh-Hans");
    RemoteSwitchConfigManager& switches = RemoteSwitchConfigManager::sharedSingleton();
    // The switches are saved and then loaded, since the manager answers from the configuration it
    // has loaded.
    switches.saveToCurrentConfig(platform::Dictionary{{"i.s.c", 1}, {"i.s.a", 1}});
    switches.loadCurrentConfig();
    installModuleGridModule();
  }
  static void setLanguage(const std::string& language) {
    platform::Languages::setPreferred({language});
    // Sets the locale along with the language; a language not in the table, zh-Hans among them,
    // gets zh_CN.
    const std::map<std::string, const char*> locales{{"en", "en_US"}, {"ja", "ja_JP"}, {"zh-Hant", "zh_TW"}};
    platform::Locale::setCurrent(locales.contains(language) ? locales.at(language) : "zh_CN");
  }
  // Feeds an answer whose campaign began a minute ago and ends in a day, so that it is running
  // whenever the test runs. The grid has its WeChat item only with such an answer, so this goes
  // before show().
  static void runCampaign() {
    const double now = platform::nowSince1970();
    WeChatShowData::sharedSingleton().acceptAnswerText(
        R"({"isshow":"1","isevents":"1","data":{"std":")" + gridCampaignTime(now - 60) + R"(","endd":")" +
        gridCampaignTime(now + 86400) + R"(","icon":"","name":"关注有礼","url":"https://example.com/campaign"}})");
  }
  // Makes a new window, navigation controller and grid each time, so a loop may call it again for
  // another height or language. The second it advances lets the first appearance finish.
  void show(double height = 568) {
    platform::Screen::setMainBounds({320, height});
    window_ = std::make_shared<platform::Window>();
    window_->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
    grid_ = AppModulesViewController::create();
    navigation_ = std::make_shared<platform::NavigationController>(grid_);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    platform::RunLoop::main().advanceBy(1);
  }
  // Sends the event straight to the button, without hit testing, so it works even if something
  // covers the button. A failed assertion leaves this helper alone; the test goes on.
  void press(int moduleId) {
    platform::Button* button = grid_->buttonForModule(moduleId);
    ASSERT_NE(button, nullptr) << moduleId;
    button->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  }
  // Closes the preview through the button that gives this result: keep using, use now, or the
  // close button for anything else. The button must be in the open preview, as the keep-using one
  // belongs to the update pair.
  void closePreview(int result) {
    std::shared_ptr<AppModulePreviewViewController> preview = grid_->openPreview();
    ASSERT_TRUE(preview);
    platform::Button* button = result == AppModulePreviewViewController::kKeepUsing ? preview->buttonUnUpdate()
                               : result == AppModulePreviewViewController::kUseNow  ? preview->buttonUseNow()
                                                                                    : preview->buttonClose();
    ASSERT_NE(button, nullptr);
    button->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  }
  // A badge that was not made and one that is hidden both count as not shown.
  static bool badgeShown(platform::Button& button, int tag) {
    std::shared_ptr<platform::View> badge = button.viewWithTag(tag);
    return badge && !badge->isHidden();
  }
  void save(const std::string& name, double height, const std::string& language) {
    // Heights up to 480 are named 480 and all others 568, so the names have no decimals.
    const std::string path = platform::testing::galleryPicturePath("apps_more_" + name + "_" +
                                                                  (height > 480 ? "568" : "480") + "_" + language + ".png");
    EXPECT_TRUE(platform::renderScreenToPNG(path)) << path;
  }

  // Replaced together by show(). grid_ still gives the grid while another screen lies over it on
  // the navigation stack.
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<AppModulesViewController> grid_;
};

TEST_F(ModuleGridTest, SevenItemsMakeRowsOfThreeThreeAndOne) {
  runCampaign();
  appstest::installSchemes({});
  show();
  ASSERT_EQ(grid_->appmodules().size(), 8u);
  // The language changes under a grid that is already shown, so the new count comes from
  // refreshView() and not from a new controller.
  setLanguage("en");
  grid_->refreshView();
  ASSERT_EQ(grid_->appmodules().size(), 7u) << "no WeChat item in English";
  // Seven items need three rows of 100 points below a margin of 20: 20 + 3 * 100 = 320.
  EXPECT_EQ(grid_->panelView()->contentSize().height, 320);
  // Columns are 105 points apart and rows 100. The fifth item is in the second column and second
  // row, at 20 + 105 and 20 + 100; the seventh begins the third row, at 20 + 2 * 100.
  const std::pair<int, platform::Point> places[] = {{appModuleDataSource::kDeviceInfoId, {20, 20}},
                                                    {appModuleDataSource::kHandbookId, {125, 120}},
                                                    {MakerAppIds::kBrowser, {20, 220}}};
  for (const auto& [moduleId, origin] : places) {
    EXPECT_EQ(grid_->buttonForModule(moduleId)->frame().origin, origin) << moduleId;
  }
}

TEST_F(ModuleGridTest, BadgesAndTheirOrder) {
  runCampaign();
  appstest::installSchemes({});
  show();
  platform::Button& rank = *grid_->buttonForModule(appModuleDataSource::kRankId);
  EXPECT_FALSE(badgeShown(rank, AppModulesViewController::kNewBadgeTag)) << "the rank is never new";
  EXPECT_TRUE(badgeShown(*grid_->buttonForModule(appModuleDataSource::kWeChatId), AppModulesViewController::kNewBadgeTag));
  // The same button is read before and after the press, so its badge has to go in place, without
  // the grid being built anew.
  platform::Button& browser = *grid_->buttonForModule(MakerAppIds::kBrowser);
  EXPECT_TRUE(badgeShown(browser, AppModulesViewController::kRecommendBadgeTag));
  // Neither app is installed, yet only the browser is marked: the mark does not come from an app's
  // absence.
  EXPECT_FALSE(badgeShown(*grid_->buttonForModule(MakerAppIds::kWeather), AppModulesViewController::kRecommendBadgeTag));
  EXPECT_TRUE(AppModulesViewController::uiAppModuleItemIsPro(Value(platform::Dictionary{{"isPro", 1}})));

  press(MakerAppIds::kBrowser);
  ASSERT_TRUE(grid_->isPreviewOpen());
  EXPECT_FALSE(badgeShown(browser, AppModulesViewController::kRecommendBadgeTag));
  // The press is written to the user defaults, so it is remembered beyond this grid.
  EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("more_has_clicked:tqm://"));
  closePreview(AppModulePreviewViewController::kClosed);
}

TEST_F(ModuleGridTest, PressesOpenScreensAppsOrThePreview) {
  runCampaign();
  // Only the weather app's scheme is installed, so its press can open the app without a preview.
  appstest::installSchemes({"vantrel-nimbrel"});
  show();
  press(appModuleDataSource::kMedalId);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(navigation_->viewControllers().size(), 2u);
  // Back to the grid without an animation, so that the next press starts from a stack of one.
  navigation_->popViewControllerAnimated(false);

  press(appModuleDataSource::kWeChatId);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<WeChatViewController>(navigation_->topViewController()));
  // Opening the screen from the grid also marks the WeChat item as clicked.
  EXPECT_TRUE(WeChatShowData::sharedSingleton().isClick());
  navigation_->popViewControllerAnimated(false);

  press(MakerAppIds::kWeather);  // installed, not new: opened directly
  EXPECT_FALSE(grid_->isPreviewOpen());
  // Asserted first, because back() on an empty list is undefined.
  ASSERT_FALSE(platform::UrlOpener::shared().openedURLs().empty());
  // The address carries this application's own scheme, which tells the opened app where the person
  // came from.
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), "vantrel-nimbrel://from?scheme=vantrel-corvane");
}

TEST_F(ModuleGridTest, PreviewResults) {
  appstest::installSchemes({"vantrel-nimbrel"});
  show();
  const Value weather = appModuleDataSource::sharedSingleton().getAppModuleWithModuleId(MakerAppIds::kWeather);
  // The mark is set in the shared list after the grid was built, so the grid has to be refreshed
  // before the press.
  appModuleDataSource::sharedSingleton().setAppModuleItemIsNew(weather, 1);
  grid_->refreshView();
  press(MakerAppIds::kWeather);  // installed and new: the preview with the update pair
  ASSERT_TRUE(grid_->isPreviewOpen());
  ASSERT_TRUE(grid_->openPreview()->isShowUpdateModule());
  closePreview(AppModulePreviewViewController::kKeepUsing);
  // The item is read again from the list, as the mark must be cleared there and not only on the
  // grid.
  EXPECT_EQ(appModuleDataSource::getAppModuleItemIsNew(
                appModuleDataSource::sharedSingleton().getAppModuleWithModuleId(MakerAppIds::kWeather)),
            0);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), "vantrel-nimbrel://from?scheme=vantrel-corvane");
  EXPECT_FALSE(grid_->isPreviewOpen());
  appstest::installSchemes({});
  press(MakerAppIds::kBrowser);  // not installed: the preview to install it
  // Counted with the preview already open, so that a later difference could come only from closing
  // it.
  const std::size_t opened = platform::UrlOpener::shared().openedURLs().size();
  closePreview(AppModulePreviewViewController::kClosed);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened) << "closing opens nothing";
  press(MakerAppIds::kBrowser);
  closePreview(AppModulePreviewViewController::kUseNow);
  EXPECT_FALSE(grid_->isPreviewOpen());
  // The store page is looked for a second after the press, once the preview has had time to go.
  platform::RunLoop::main().advanceBy(1);
  std::shared_ptr<platform::StoreProductPage> store = platform::StoreProductPage::presented();
  ASSERT_TRUE(store) << "use now opens the store page of the app";
  EXPECT_EQ(store->itemId(), std::to_string(MakerAppIds::kBrowser));
  // The presented store page is shared by the whole process, so it is closed before the test ends.
  store->pressDone();
  platform::RunLoop::main().advanceBy(1);
}

// "Use now" opens the store page of the module's id read whole: a plain decimal, as a number or as
// text, opens that app even where the grid's own reading of the id wraps round; an id that only a
// loose reading turns into the browser's opens nothing and is logged once. Each press is reported.
TEST_F(ModuleGridTest, UseNowOpensTheStorePageOnlyForAPlainDecimalModuleId) {
  platform::testing::HttpTestServer server;
  const std::shared_ptr<RecordingProductPages> pages = recordProductPages();
  appstest::installSchemes({});
  appModuleDataSource& modules = appModuleDataSource::sharedSingleton();
  // Points the item's report address at the test server, where the presses are counted at the end.
  modules.setAppModuleItemObject(modules.getAppModuleWithModuleId(MakerAppIds::kBrowser), "d.u",
                                 server.url("/promoted?app=browser"));
  show();
  // Each case pairs an id with the store page it must open; no value means that nothing may open.
  // The second and third large numbers are 2^32 away from the browser's id, so cut to 32 bits they
  // become the same 596037148.
  const std::vector<std::pair<Value, std::optional<std::uint64_t>>> cases{
      {Value(MakerAppIds::kBrowser), 596037148},
      {Value("596037148"), 596037148},
      {Value("4891004444"), 4891004444},  // 596037148 + 2^32
      {Value(std::int64_t{-3698930148}), std::nullopt},  // 596037148 - 2^32
      {Value("596037148abc"), std::nullopt},
      {Value(" 596037148"), std::nullopt},
      {Value("596037148 "), std::nullopt},
      {Value("+596037148"), std::nullopt},
      {Value(596037148.5), std::nullopt}};
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  for (const auto& [id, storeId] : cases) {
    // The item is found by the browser's id in each round, though the round before gave it another
    // form. That works because the list reads ids loosely: \"596037148abc\" and 4891004444 both
    // come out as 596037148.
    modules.setAppModuleItemObject(modules.getAppModuleWithModuleId(MakerAppIds::kBrowser), "id", id);
    grid_->refreshView();
    platform::Button* button = grid_->buttonForModule(MakerAppIds::kBrowser);
    ASSERT_NE(button, nullptr) << id.stringValue();
    // A real tap, unlike press(): the button must be the view that takes the touch, so nothing
    // from the last round may still cover it.
    ASSERT_EQ(touches.tap(*button).get(), button) << id.stringValue();
    ASSERT_TRUE(grid_->isPreviewOpen()) << id.stringValue();
    // Lets the preview finish appearing, since a view takes no touches while it is animating.
    platform::RunLoop::main().advanceBy(1);
    platform::Button* useNow = grid_->openPreview()->buttonUseNow();
    // Emptied for each case, so that a page opened in an earlier round cannot pass for this one's.
    pages->presented.clear();
    // Lives for one round, so the refusals counted below are this case's alone.
    platform::LogCapture log;
    ASSERT_EQ(touches.tap(*useNow).get(), useNow) << id.stringValue();
    EXPECT_EQ(pages->presented, storeId ? std::vector<std::uint64_t>{*storeId} : std::vector<std::uint64_t>{})
        << id.stringValue();
    EXPECT_EQ(refusedStorePages(log), storeId ? 0 : 1) << id.stringValue();
    // The preview must be gone before the next round taps the grid beneath it.
    platform::RunLoop::main().advanceBy(1);
  }
  // The reports are requests still under way after the last press; they must arrive before they
  // are counted.
  ASSERT_TRUE(platform::testing::settle());
  // Nine cases make nine reports: the six refused ids are reported just as the three that open a
  // page are.
  EXPECT_EQ(server.hits("/promoted"), static_cast<int>(cases.size()));
}

TEST_F(ModuleGridTest, TheMessageCenterPressNeedsASourceAndAShownId) {
  show();
  // No source is given, so this press is dropped although the medal is on the grid.
  AppModulesViewController::doClickButtonWithId(appModuleDataSource::kMedalId, std::nullopt);
  AppModulesViewController::doClickButtonWithId(appModuleDataSource::kWeChatId, "message");  // hidden: no campaign
  // Longer than the half second a press waits, so a press wrongly accepted would have shown by
  // now.
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);
  AppModulesViewController::doClickButtonWithId(appModuleDataSource::kMedalId, "message");
  // With the second below, this brackets the wait: nothing at 0.4 s, the medal's screen open at
  // 1.4 s.
  platform::RunLoop::main().advanceBy(0.4);
  EXPECT_EQ(navigation_->viewControllers().size(), 1u) << "the press waits half a second";
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(navigation_->viewControllers().size(), 2u);
}

TEST_F(ModuleGridTest, EachAppearanceClearsTheMoreBadge) {
  // Set before the grid appears, so that only its appearance can have cleared it.
  CAppSetting::sharedInstance().setIsShowRedBadgeOnMore(true);
  show();
  EXPECT_FALSE(CAppSetting::sharedInstance().isShowRedBadgeOnMore());
}

TEST_F(ModuleGridTest, TheWeChatScreenCopiesTheAccountAndOpensWeChatLater) {
  show();
  auto page = WeChatViewController::create();
  navigation_->pushViewController(page, false);
  platform::RunLoop::main().advanceBy(1);
  ASSERT_NE(page->openButton(), nullptr) << "no campaign: the default view";
  page->openButton()->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  // The account is on the pasteboard at once; only the opening waits.
  EXPECT_EQ(platform::Pasteboard::general().string(), "corvane");
  const std::size_t opened = platform::UrlOpener::shared().openedURLs().size();
  // Stops just short of the 3 s delay; the 0.2 s below carries the clock to 3.1 s, past it.
  platform::RunLoop::main().advanceBy(2.9);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened);
  platform::RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), WeChatViewController::kStorePage);
}

// The open runs 3 s after the press also when the person went back at once and the page is gone.
TEST_F(ModuleGridTest, TheWeChatOpenRunsAfterABackWithinTheDelay) {
  show();
  auto page = WeChatViewController::create();
  // The page is moved into the stack below, so this weak pointer tells when the stack lets it go.
  const std::weak_ptr<WeChatViewController> shown = page;
  navigation_->pushViewController(std::move(page), false);
  platform::testing::settleFor(1);
  const platform::testing::UserPath user;
  // Taps the button by its title in zh-Hans, the language SetUp has chosen.
  ASSERT_TRUE(user.tap("打开微信"));
  EXPECT_EQ(platform::Pasteboard::general().string(), "corvane");
  const std::shared_ptr<platform::Button> back = navigation_->navigationBar().backButton();
  ASSERT_TRUE(back);
  ASSERT_TRUE(user.tap(*back));
  // Time for the back animation to end and the page to be freed, but still within the 3 s.
  platform::testing::settleFor(1);
  ASSERT_TRUE(shown.expired()) << "the page went with the back";
  const std::size_t opened = platform::UrlOpener::shared().openedURLs().size();
  // Together with the second above this makes 3.5 s since the press, past the delay. The count
  // must rise by exactly one, so the opening neither is lost with the page nor runs twice.
  platform::testing::settleFor(2.5);
  ASSERT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened + 1);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), WeChatViewController::kStorePage);
}

// --- Pictures --------------------------------------------------------------------------------------------

// The pictures and string tables are the application's; the information files stay the test's.
void linkGridResources() {
  const std::filesystem::path root = platform::Resources::root();
  for (const auto& entry : std::filesystem::directory_iterator(platform::testing::resourcesPath())) {
    const std::filesystem::path target = root / entry.path().filename();
    // A name that is already there is left alone: the test's own files win, and a second call
    // finds its links in place.
    if (!std::filesystem::exists(target)) std::filesystem::create_symlink(entry.path(), target);
  }
}

// The grid's picture of a view is of its bounds alone, a pixel a point, and clear where the view
// draws nothing.
TEST(ModuleGridScreenshot, APictureOfTheViewsBoundsOverAClearFill) {
  auto holder = std::make_shared<platform::View>(platform::Rect(0, 0, 100, 100));
  // Set away from its holder's origin, so a picture taken in the holder's coordinates would have
  // the wrong part or size.
  auto view = std::make_shared<platform::View>(platform::Rect(30, 40, 20, 10));
  auto green = std::make_shared<platform::View>(platform::Rect(0, 0, 10, 10));
  green->setBackgroundColor(platform::Color::fromRGB255(0, 255, 0));
  view->addSubview(green);
  holder->addSubview(view);
  std::shared_ptr<platform::Image> picture = AppModulesViewController::viewScreenshot(*view);
  ASSERT_TRUE(picture);
  const platform::PixelBuffer pixels = picture->pixels();
  ASSERT_EQ(pixels.width, 20);
  ASSERT_EQ(pixels.height, 10);
  // The first point lies inside the green square of 10 x 10, the second to the right of it but
  // still within the view's 20 x 10.
  EXPECT_EQ(pixels.at(2, 2), (platform::Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(pixels.at(15, 2).alpha, 0) << "clear where nothing is drawn";
}

// A downloaded icon was decoded whole for its button of 70 points: a file of 1000 x 1000 pixels held
// 4 MB for the 140 x 140 it draws. It is decoded off the main thread, as the grid is built.
TEST_F(ModuleGridTest, ADownloadedIconIsDecodedAtItsButtonsPixels) {
  const std::string folder = appModuleDataSource::iconFolder(MakerAppIds::kWeather);
  // The folder may not exist yet, and the file must be in place before show(), since the icon is
  // read as the grid is built.
  appModuleDataSource::createFullPathDirectory(folder);
  ASSERT_TRUE(platform::files::writeFile(folder + "/icon", platform::testing::greyPng(1000, 1000)));
  show();
  platform::Button* button = grid_->buttonForModule(MakerAppIds::kWeather);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->backgroundImageForState(platform::ControlState::kNormal)) << "decoded off the building turn";
  ASSERT_TRUE(platform::testing::settle());
  std::shared_ptr<const platform::Image> icon = button->backgroundImageForState(platform::ControlState::kNormal);
  ASSERT_TRUE(icon);
  // The button's 70 points at the screen's scale: 140 pixels at a scale of 2.
  EXPECT_EQ(icon->pixelWidth(), 70 * platform::Screen::main().scale());
  EXPECT_NEAR(icon->size().width, 1000, 1e-6) << "placed as the whole picture is";
  EXPECT_NEAR(icon->size().height, 1000, 1e-6);
}

TEST_F(ModuleGridTest, Pictures) {
  linkGridResources();
  appstest::installSchemes({});
  for (const std::string language : {"zh-Hans", "en"}) {
    for (double height : {480.0, 568.0}) {
      setLanguage(language);
      // The language and the campaign go before show(), because the grid reads both as it is
      // built.
      runCampaign();
      show(height);
      save("grid", height, language);
      // The grid has no WeChat item in English, so the preview and the WeChat screens are taken in
      // Chinese alone.
      if (language != "zh-Hans") continue;
      press(MakerAppIds::kBrowser);
      platform::RunLoop::main().advanceBy(1);
      save("preview", height, language);
      closePreview(AppModulePreviewViewController::kClosed);
      // The list holds its own pointer to the page, so the page lives to the end of the round
      // whatever the stack does.
      auto pages = {std::shared_ptr<platform::ViewController>(WeChatViewController::create())};
      navigation_->pushViewController(*pages.begin(), false);
      platform::RunLoop::main().advanceBy(1);
      save("wechat_campaign", height, language);
      // Replaces the running campaign with an answer that has none, so the next WeChat page made
      // shows its plain form.
      WeChatShowData::sharedSingleton().acceptAnswerText(
          R"({"isshow":"1","isevents":"0","data":{"std":"2020-01-01 00:00:00","name":"人工答疑"}})");
      navigation_->pushViewController(WeChatViewController::create(), false);
      platform::RunLoop::main().advanceBy(1);
      save("wechat", height, language);
      // The pages pile up on the stack without being popped; show() begins the next round with a
      // new one.
      navigation_->pushViewController(HowToAttentionViewController::create(), false);
      platform::RunLoop::main().advanceBy(1);
      save("steps", height, language);
    }
  }
}

// The maker's apps' cards in the interface's language, each language's own picture under the one
// name: gallery/apps_more_preview_<app>_<size>_<language>.png.
TEST_F(ModuleGridTest, PreviewCardsInEveryLanguage) {
  linkGridResources();
  appstest::installSchemes({});
  for (const std::string language : {"zh-Hans", "zh-Hant", "en", "ja"}) {
    for (double height : {480.0, 568.0}) {
      setLanguage(language);
      // A new grid for each language and height, so its cards are made in the language just set.
      show(height);
      for (const auto& [moduleId, name] :
           {std::pair{MakerAppIds::kWeather, "weather"}, std::pair{MakerAppIds::kBrowser, "browser"}}) {
        press(moduleId);
        platform::RunLoop::main().advanceBy(1);
        save(std::string("preview_") + name, height, language);
        // Closed before the next app is pressed, so that each picture shows one card over the
        // grid.
        closePreview(AppModulePreviewViewController::kClosed);
      }
    }
  }
}

// The home tab makes its strip and is told by it once the banner has an ad.
TEST_F(ModuleGridTest, PictureOfTheHomeTabWithTheBanner) {
  // Starts the application again, over the start in SetUp, with a setting the banner needs.
  nettest::startApp({{"adUnitId", "a152d8f0c3e7b19"}});
  linkGridResources();
  platform::Screen::setMainBounds({320, 568});
  window_ = std::make_shared<platform::Window>();
  std::shared_ptr<NewStateViewController> home = NewStateViewController::create();
  navigation_ = std::make_shared<platform::NavigationController>(home);
  window_->setRootViewController(navigation_);
  window_->makeKeyAndVisible();
  platform::RunLoop::main().advanceBy(1);
  platform::AdBanner::setServesAds(true);
  // The configuration and the willingness to serve ads are both in place before the home tab is
  // asked to check, so that the check finds ads turned on.
  KAdMgrHelper::Instance().GetSrvADConfig(R"({"e":true,"t":2})");
  home->checkShowAdView();
  auto* strip = dynamic_cast<kADView*>(home->adView());
  ASSERT_TRUE(strip);
  // The strip is hidden until the banner reports an ad, which takes a turn of the run loop.
  platform::RunLoop::main().advanceBy(1);
  EXPECT_FALSE(strip->isHidden()) << "the home tab shows the strip once the banner has an ad";
  // The strip takes the place the list gives up at its foot, though the navigation controller has
  // made the view shorter than the height the list was laid out from.
  ASSERT_LT(home->view()->bounds().size.height, NewStateViewController::layoutHeight());
  const platform::Rect list = home->functionDirectionView()->frame();
  // The strip's top is 40 points above the foot of the list's frame.
  EXPECT_EQ(strip->frame().origin.y, list.origin.y + list.size.height - 40);
  EXPECT_LE(strip->frame().origin.y + strip->frame().size.height, home->view()->bounds().size.height)
      << "whole within the view, so nothing below covers it";
  save("home_banner", 568, "en");
  // The switch is shared by the whole process; left on, it would give banners to the tests that
  // follow.
  platform::AdBanner::setServesAds(false);
}

}  // namespace
