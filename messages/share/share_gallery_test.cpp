// Pictures of the share kit's screens for people to look at, in Chinese and English on the 3.5- and
// 4-inch screens: the composer (text with picture, over the limit, full-screen preview, sending, a
// landscape capture, without the status bar), the login page, the common share view, the panels
// (action sheet, plain grid, rich panel with an icon, with a title only, with "memory" and over a
// page of text, weather panel), the chat app's share page and the account settings page. They go
// to gallery/share_<screen>_<height>_<language>.png.

#include <gtest/gtest.h>

#include "common/widgets/page_controls.h"
#include "messages/share/common_share_view.h"
#include "messages/share/cvn_share.h"
#include "messages/share/share_composer_page.h"
#include "messages/share/share_logins.h"
#include "messages/share/share_panel_select_ui.h"
#include "messages/share/share_setting_page.h"
#include "messages/share/share_test_support.h"
#include "messages/share/weixin_share_page.h"
#include "net/fixture_servers.h"
#include "platform/foundation/clock.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/host/web_engine_process.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/user_path.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"

namespace {

using namespace sharetest;

struct GalleryScreen {
  double height;
  const char* language;
};

class ShareGallery : public ShareFixtureTest, public ::testing::WithParamInterface<GalleryScreen> {
 protected:
  void SetUp() override {
    ShareFixtureTest::SetUp();
    useLanguage(GetParam().language);
    useScreen(GetParam().height);
    showWindow();
    root->view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
    // The application's navigation bars wear the skin's picture.
    UINavigationBar_Additions::initImageDictionary();
    startServers();
  }

  void save(const std::string& screen) {
    settleFor(1);
    const std::string size = GetParam().height > 480 ? "568" : "480";
    EXPECT_TRUE(platform::renderScreenToPNG(
        platform::testing::galleryPicturePath("share_" + screen + "_" + size + "_" + GetParam().language + ".png")));
  }

  std::shared_ptr<kDailyAppSharePageViewController> composer(std::string body) {
    ShareComposerInfo info;
    info.title = "新浪微博分享";
    info.microblogClass = 1;
    info.bodyText = std::move(body);
    auto page = showComposer(std::move(info));
    EXPECT_TRUE(page->previewImageIsLoaded());
    return page;
  }

  std::shared_ptr<CvnSharePanelSelectUI> richPanel(std::shared_ptr<CvnShareData> data) {
    auto panel = std::make_shared<CvnSharePanelSelectUI>();
    panel->selectEX(CvnShare::createDefault()->allItems(), window, data, {}, {});
    return panel;
  }

  std::shared_ptr<CvnShareData> richData() const {
    auto data = CvnShareData::dataWithBody("body");
    data->strTitle = platform::localizedString("shareToFriends");
    data->strDescirption = "Vantrel Corvane";
    return data;
  }
};

TEST_P(ShareGallery, TheComposer) {
  ShareLogins::store(platform::OpenPlatformKind::SinaWeibo, {"t", "u", platform::nowSince1970() + 3600});
  auto page = composer("今天用 VantrelCorvane 给电池做了一次健康充电，推荐给大家！ https://example.com/app");
  save("composer_text");
  // Typed on opening: in at the start, the caret after it.
  platform::Keyboard::shared().activeInput()->insertText(GetParam().language == std::string("en") ? "Look: " : "看看：");
  save("composer_typed");
  page->bodyTextView().setText(std::string(150, 'a'));
  page->textViewDidChange(page->bodyTextView());
  save("composer_over_limit");
  page->bodyTextView().setText("hello");
  page->textViewDidChange(page->bodyTextView());
  page->sendMicroblogging();
  platform::RunLoop::main().advanceBy(0.05);
  EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(
      std::string("share_composer_sending_") + (GetParam().height > 480 ? "568" : "480") + "_" + GetParam().language + ".png")));
  settleFor(2);
  auto preview = composer("preview");
  preview->wantToFullScrennDisplayPreview();
  save("composer_preview");
}

// A landscape capture, its corners marked in words: the preview and the whole screen show it turned
// a quarter counter-clockwise, its words readable.
TEST_P(ShareGallery, TheComposersLandscapeCapture) {
  const platform::Size capture{GetParam().height, 320};
  platform::GraphicsContext context(capture, 2);
  context.setFillColor(platform::Color::fromRGB255(60, 110, 170));
  context.fillRect(platform::Rect(platform::Point{}, capture));
  context.setFillColor(platform::Color::whiteColor());
  const platform::Font font = platform::Font::boldSystemFont(32);
  context.drawText("TOP-LEFT", platform::Point{10, 10}, font);
  const platform::Size corner = platform::GraphicsContext({1, 1}, 1).drawText("BOTTOM-RIGHT", platform::Point{}, font);
  context.drawText("BOTTOM-RIGHT", platform::Point{capture.width - corner.width - 10, capture.height - corner.height - 10}, font);
  ShareComposerInfo info;
  info.title = "新浪微博分享";
  info.microblogClass = 1;
  info.bodyText = "landscape";
  info.image = context.takeImage();
  auto page = showComposer(std::move(info));
  save("composer_landscape");
  platform::testing::UserPath().tap(page->previewImageControlButton());
  save("composer_landscape_whole_screen");
}

// The composer over a page that hides the status bar (the wallpaper pager): its bar reaches the
// screen's top.
TEST_P(ShareGallery, TheComposerWithoutTheStatusBar) {
  platform::Application::shared().setStatusBarHidden(true);
  composer("hello");
  save("composer_no_status_bar");
  auto page = SDKUtility::connect2OpenPlatform(platform::OpenPlatformKind::SinaWeibo);
  page->view();
  save("login_no_status_bar");
  SDKUtility::closeOpenPlatform();
  platform::Application::shared().setStatusBarHidden(false);
}

// A post the platform refused: the toast says so once the composer has left.
TEST_P(ShareGallery, TheComposersFailedPost) {
  ShareLogins::store(platform::OpenPlatformKind::QQSpace, {"fail:-5", "u", platform::nowSince1970() + 3600});
  ShareComposerInfo info;
  info.title = "QQ空间分享";
  info.microblogClass = 3;
  info.bodyText = "hello";
  auto page = kDailyAppSharePageViewController::create(std::move(info), {});
  page->view()->setFrame(window->bounds());
  window->addSubview(page->view());
  settle();
  platform::testing::UserPath().tap("发送");
  settleFor(0.5);
  EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(
      std::string("share_composer_post_failed_") + (GetParam().height > 480 ? "568" : "480") + "_" + GetParam().language +
      ".png")));
  settleFor(3);
}

// QQ's authorise page, as the simulated server serves it in the person's language.
TEST_P(ShareGallery, TheQQSpaceAuthorisePage) {
  platform::WebEngineProcess::install(
      {.program = {}, .proxy = "http://127.0.0.1:" + std::to_string(servers->port()), .idleSeconds = 10});
  SDKUtility::loginQQSpace({"get_simple_userinfo", "add_share"});
  ASSERT_TRUE(settle());
  save("qq_authorise");
}

// The weibo platforms' sign-in page, as the simulated server serves it in the person's language.
TEST_P(ShareGallery, TheWeiboSignInPage) {
  platform::WebEngineProcess::install(
      {.program = {}, .proxy = "http://127.0.0.1:" + std::to_string(servers->port()), .idleSeconds = 10});
  auto page = SDKUtility::connect2OpenPlatform(platform::OpenPlatformKind::SinaWeibo);
  page->view();
  ASSERT_TRUE(settle());
  save("weibo_sign_in");
  SDKUtility::closeOpenPlatform();
}

// A weibo share through the sign-in page, each screen on the way: the composer, the sign-in page,
// signed in with its toast, and the shared post's toast.
TEST_P(ShareGallery, TheWeiboShareThroughTheSignInPage) {
  platform::WebEngineProcess::install(
      {.program = {}, .proxy = "http://127.0.0.1:" + std::to_string(servers->port()), .idleSeconds = 10});
  shareThroughSignIn(platform::OpenPlatformKind::SinaWeibo, [this](const std::string& step) {
    const std::string size = GetParam().height > 480 ? "568" : "480";
    EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(
        "share_weibo_flow_" + step + "_" + size + "_" + GetParam().language + ".png")));
  });
}

TEST_P(ShareGallery, TheLoginPageAndTheCommonView) {
  auto page = SDKUtility::connect2OpenPlatform(platform::OpenPlatformKind::SinaWeibo);
  page->view();
  save("login");
  SDKUtility::closeOpenPlatform();
  auto common = std::make_shared<CommonShareView>();
  common->configLabelsWithTitle(platform::localizedString("shareToFriends"), "Vantrel Corvane");
  common->showWithImageName("weixin_dianchi.png", "", nullptr);
  save("common_view");
}

TEST_P(ShareGallery, ThePanels) {
  auto menu = std::make_shared<CvnShareMenuSelectUI>();
  menu->select(CvnShare::createDefault()->allItems(), window, {}, {});
  save("panel_sheet");
  menu->clickedButtonAtIndex(*menu->sheet(), menu->sheet()->cancelButtonIndex());
  menu->sheet()->dismissWithClickedButtonIndex(menu->sheet()->cancelButtonIndex(), false);
  showWindow();
  auto plain = std::make_shared<CvnSharePanelSelectUI>();
  plain->select(CvnShare::createDefault()->allItems(), window, {}, {});
  save("panel_grid");
  showWindow();
  auto withIcon = richData();
  withIcon->imgIcon = platform::Image::named("weixin_dianchi.png");
  auto rich = richPanel(withIcon);
  save("panel_rich_icon");
  showWindow();
  auto titled = richData();
  titled->title = "VantrelCorvane";
  rich = richPanel(titled);
  save("panel_rich_title");
  showWindow();
  auto memory = richData();
  memory->title = "memory";
  memory->imgIcon = platform::Image::named("weixin_app.png");
  rich = richPanel(memory);
  save("panel_rich_memory");
  // Over a page of text, as the screens that share show it.
  showWindow();
  root->view()->setBackgroundColor(platform::Color::fromWhite(0.96));
  for (int line = 0; line < 24; ++line) {
    auto text = std::make_shared<platform::Label>(platform::Rect(10, 70 + 20.0 * line, 300, 20));
    text->setText(GetParam().language == std::string("en") ? "Charging tips for a longer battery life" : "延长电池寿命的充电小贴士");
    text->setTextColor(platform::Color::fromWhite(0.1));
    root->view()->addSubview(text);
  }
  auto overPage = richData();
  overPage->imgIcon = platform::Image::named("weixin_dianchi.png");
  rich = richPanel(overPage);
  save("panel_rich_over_page");
  showWindow();
  root->view()->setBackgroundColor(platform::Color::fromRGB255(60, 110, 170));
  auto weather = std::make_shared<CvnSharePanelSelectUI>();
  weather->selectEX_Weather(CvnShare::createDefault()->allItems(), root->view(), richData(), {}, {});
  save("panel_weather");
}

TEST_P(ShareGallery, TheChatPageAndTheAccounts) {
  auto navigation = std::make_shared<platform::NavigationController>(WeixinSharePage::create());
  window->setRootViewController(navigation);
  save("chat_page");
  ShareLogins::store(platform::OpenPlatformKind::SinaWeibo, {"t", "u", platform::nowSince1970() + 3600});
  navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
  navigation->pushViewController(ShareSettingViewController::create(), false);
  window->setRootViewController(navigation);
  save("accounts");
}

std::string screenName(const ::testing::TestParamInfo<GalleryScreen>& info) {
  return std::string(info.param.language == std::string("en") ? "en" : "zh") + (info.param.height > 480 ? "568" : "480");
}

// A suite (a ctest entry) a screen: the four run side by side, each with its own web engine.
INSTANTIATE_TEST_SUITE_P(Chinese480, ShareGallery, ::testing::Values(GalleryScreen{480, "zh-Hans"}), screenName);
INSTANTIATE_TEST_SUITE_P(Chinese568, ShareGallery, ::testing::Values(GalleryScreen{568, "zh-Hans"}), screenName);
INSTANTIATE_TEST_SUITE_P(English480, ShareGallery, ::testing::Values(GalleryScreen{480, "en"}), screenName);
INSTANTIATE_TEST_SUITE_P(English568, ShareGallery, ::testing::Values(GalleryScreen{568, "en"}), screenName);

}  // namespace
