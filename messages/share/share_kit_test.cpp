// The share kit's front, targets and choosers: the target list from the string table, each status
// reaching the caller once with the share released after it, the chat app's own answer, and the
// panels' geometry and notices.

#include <gtest/gtest.h>

#include "messages/share/cvn_share.h"
#include "messages/share/share_logins.h"
#include "messages/share/share_operations.h"
#include "messages/share/share_panel_select_ui.h"
#include "messages/share/share_test_support.h"
#include "platform/services/chat_app.h"
#include "platform/services/cookie_store.h"
#include "platform/services/message_composer.h"
#include "platform/ui/button.h"
#include "platform/ui/url_opener.h"

namespace {

using namespace sharetest;

CvnShareItem namedItem(const std::string& name) { return *CvnShareItem::itemFromString("name=" + name); }

platform::HttpCookie shareCookie(std::string name, std::string domain) {
  platform::HttpCookie cookie;
  cookie.name = std::move(name);
  cookie.value = "1";
  cookie.domain = std::move(domain);
  return cookie;
}

TEST(ShareItems, TheListGrammar) {
  auto items = CvnShareItem::itemsFromList(
      " name = WeiXin ;title=T,image=i.png;name=SinaWeibo,title=Weibo,showInShareSetting=1,name=QQSpace;"
      ";name=TencentWeibo,showInShareSetting=yes");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].opName, "WeiXin");
  EXPECT_EQ(items[0].title, "WeiXin");
  EXPECT_EQ(items[0].imageName, "WeiXin");
  EXPECT_EQ(items[1].opName, "QQSpace");  // a later key replaces an earlier one
  EXPECT_EQ(items[1].title, "Weibo");
  EXPECT_TRUE(items[1].showInShareSetting);
  EXPECT_FALSE(items[2].showInShareSetting);
  EXPECT_TRUE(CvnShareItem::itemsFromList("").empty());
}

// A chooser that remembers what it was asked, for the test to answer.
class ScriptedChooser : public CvnShareSelectUI {
 public:
  void selectEX(const std::vector<CvnShareItem>&, const std::shared_ptr<platform::View>&, const std::shared_ptr<CvnShareData>&,
                CvnShareChooserCallback callback, std::any tag) override {
    callback_ = std::move(callback);
    tag_ = std::move(tag);
  }
  void choose(std::optional<CvnShareItem> item) {
    auto callback = callback_;
    callback(item, tag_);
  }

 private:
  CvnShareChooserCallback callback_;
  std::any tag_;
};

class ShareKitTest : public ShareTest {
 protected:
  struct Share {
    std::weak_ptr<CvnShare> share;
    std::shared_ptr<ScriptedChooser> chooser;
  };

  Share startShare(std::shared_ptr<CvnShareData> data) {
    auto chooser = std::make_shared<ScriptedChooser>();
    auto share = std::make_shared<CvnShare>(std::make_shared<CvnShareUIManager>(), CvnShareOperationManager::createDefault());
    share->uiMgr().addSelectUI(chooser, CvnShareUIManager::kPanelType);
    share->showWithData(std::move(data), {window, root}, [this](const CvnShareResult& result) { results.push_back(result); }, 7);
    return {share, chooser};
  }

  int shareTo(const std::string& opName, std::shared_ptr<CvnShareData> data = CvnShareData::dataWithBody("body")) {
    results.clear();
    Share started = startShare(std::move(data));
    started.chooser->choose(opName.empty() ? std::nullopt : CvnShareItem::itemFromString("name=" + opName));
    started.chooser.reset();
    settleFor(1);
    EXPECT_EQ(results.size(), 1u) << opName;
    EXPECT_TRUE(started.share.expired()) << opName;
    return results.empty() ? -1 : results.front().statusCode();
  }

  std::vector<CvnShareResult> results;
};

TEST_F(ShareKitTest, EachStatusReachesTheCallerOnceAndReleasesTheShare) {
  EXPECT_EQ(shareTo(""), share_status::kCancelled);
  EXPECT_EQ(shareTo("NoSuchTarget"), share_status::kCancelled);
  EXPECT_EQ(shareTo("WeiXin"), share_status::kTargetAppMissing);
  platform::MessageComposer::setCanSendText(false);
  EXPECT_EQ(shareTo("ShortMessage"), share_status::kFailed);
  EXPECT_EQ(shareTo("Facebook"), share_status::kSent);
  auto wallpaper = CvnShareData::dataWithBody("w");
  wallpaper->isWallpaper = true;
  EXPECT_EQ(shareTo("WeiXin", wallpaper), share_status::kWallpaperWithoutImageData);
  setNetwork(false);
  EXPECT_EQ(shareTo("Twitter"), share_status::kNoNetwork);
  EXPECT_EQ(results.front().tag().type(), typeid(int));
}

TEST_F(ShareKitTest, TheChatAppsOwnAnswerIsTheStatus) {
  platform::ChatApp& chat = platform::ChatApp::shared();
  chat.registerApp("wx-test");
  chat.setInstalled(true);
  for (const auto& [answer, status] : std::vector<std::pair<int, int>>{{0, 0}, {-2, 1}, {-4, 2}}) {
    chat.setResponseCode(answer);
    EXPECT_EQ(shareTo("WeChatFriend"), status) << answer;
  }
  platform::MessageComposer::setCanSendText(true);
  results.clear();
  Share started = startShare(CvnShareData::dataWithBody("sms"));
  started.chooser->choose(namedItem("ShortMessage"));
  ASSERT_TRUE(platform::MessageComposer::presented());
  EXPECT_EQ(platform::MessageComposer::presented()->body(), "sms");
  platform::MessageComposer::presented()->finish(platform::MessageComposeResult::Cancelled);
  settleFor(1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results.front().statusCode(), share_status::kCancelled);
}

TEST_F(ShareKitTest, TheChatMessageLinksItsChosenAddressOrCarriesItsImageBytes) {
  const std::string home = share_settings::productHomePage();
  struct Case {
    bool officialSite;
    std::optional<std::string> officialUrl;
    std::optional<std::string> url;
    std::string chatLink;
    std::string momentsLink;
  };
  const Case cases[] = {
      {false, std::nullopt, std::nullopt, "", home},
      {false, "http://o.test/", "http://a.test/", "http://a.test/", "http://a.test/"},
      {true, "http://o.test/", "http://a.test/", "http://o.test/", "http://o.test/"},
      {true, std::nullopt, "http://a.test/", "http://a.test/", "http://a.test/"},
      // Asked for the official site, the link is only ever one of the two addresses.
      {true, std::nullopt, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.officialSite) + " " + c.officialUrl.value_or("-") + " " + c.url.value_or("-"));
    CvnShareData data;
    data.imageData = platform::Data{};
    data.useWXOfficialWebSiteURL = c.officialSite;
    data.urlOfficialWebSite = c.officialUrl;
    data.url = c.url;
    const auto link = [&](platform::ChatScene scene) {
      const platform::ChatSendRequest request = weChatShareRequest(data, scene);
      EXPECT_TRUE(std::holds_alternative<platform::ChatAppExtendObject>(request.message.object));
      return std::get<platform::ChatAppExtendObject>(request.message.object).url;
    };
    EXPECT_EQ(link(platform::ChatScene::Session), c.chatLink);
    EXPECT_EQ(link(platform::ChatScene::Timeline), c.momentsLink);
  }
  CvnShareData data;
  data.url = "http://a.test/";
  data.imageData = platform::Data{1, 2, 3};
  EXPECT_TRUE(std::holds_alternative<platform::ChatImageObject>(weChatShareRequest(data, platform::ChatScene::Session).message.object));
}

TEST_F(ShareKitTest, TheFacebookPageEscapesTheStoreAddress) {
  auto data = CvnShareData::dataWithBody("b");
  data->appId = 42;
  EXPECT_EQ(shareTo("Facebook", data), share_status::kSent);
  const auto opened = platform::UrlOpener::shared().openedURLs();
  ASSERT_FALSE(opened.empty());
  EXPECT_NE(opened.back().find("sharer.php?u="), std::string::npos);
  EXPECT_EQ(opened.back().find("&mt=8"), std::string::npos);
  EXPECT_NE(opened.back().find("%26mt%3D8"), std::string::npos);
}

TEST_F(ShareKitTest, UnbindingQQSpaceRemovesOnlyItsDomainsCookies) {
  platform::CookieStore& cookies = platform::CookieStore::shared();
  const std::string domain = SDKUtility::qqCookieDomain();
  cookies.setCookie(shareCookie("a", domain));
  cookies.setCookie(shareCookie("b", ".other.test"));
  CvnShareQQSpaceOperation().bindAccount(false);
  ASSERT_EQ(cookies.cookies().size(), 1u);
  EXPECT_EQ(cookies.cookies().front().domain, ".other.test");
}

TEST_F(ShareKitTest, TheEntryFillsTheApplicationNameAndShowsTheRichPanelInTheWindow) {
  auto data = CvnShareData::dataWithBody("b");
  CvnShare::exShowWithData(data, root);
  settleFor(1);
  EXPECT_EQ(data->appName.value_or(""), "VantrelCorvane" + CvnApp::currentApp().appVersion());
  EXPECT_EQ(data->appId, CvnApp::currentApp().appId());
  auto plain = CvnShareData::dataWithBody("b");
  CvnShare::exShowWithDataPanelType(plain, root, {}, CvnShare::kPlainGridPanel);
  EXPECT_FALSE(plain->appName);
}

class SharePanelTest : public ShareTest, public ::testing::WithParamInterface<double> {};

TEST_P(SharePanelTest, ThePanelsGeometry) {
  useScreen(GetParam());
  showWindow();
  EXPECT_EQ(CvnSharePanelSelectUI::plainPanelHeight(9), 403);
  EXPECT_EQ(CvnSharePanelSelectUI::plainPanelHeight(1), 199);
  EXPECT_EQ(CvnSharePanelSelectUI::plainPanelHeight(0), 97);
  auto panel = std::make_shared<CvnSharePanelSelectUI>();
  const std::vector<CvnShareItem> items(4, namedItem("WeiXin"));
  panel->selectEX(items, window, std::make_shared<CvnShareData>(), {}, {});
  const bool tall = GetParam() > 480;
  const auto cellTop = [&](std::size_t index) { return panel->iconButtons()[index]->superview()->frame().origin.y; };
  EXPECT_EQ(cellTop(0), tall ? 368 : 330);
  EXPECT_EQ(cellTop(3) - cellTop(0), tall ? 102 : 73);
}

INSTANTIATE_TEST_SUITE_P(Screens, SharePanelTest, ::testing::Values(480.0, 568.0));

TEST_F(ShareKitTest, ALabelTapChoosesWithoutTheMenuNoticeAndHidingPostsTheButtonNoticeOnce) {
  int menuNotices = 0, buttonNotices = 0;
  auto& center = platform::NotificationCenter::defaultCenter();
  auto menu = center.observe(kShareMenuNotification, nullptr, [&](const platform::Notification&) { ++menuNotices; });
  auto button = center.observe(kShowChargeShareButtonNotification, nullptr, [&](const platform::Notification&) { ++buttonNotices; });
  auto panel = std::make_shared<CvnSharePanelSelectUI>();
  std::vector<std::optional<CvnShareItem>> chosen;
  panel->select({namedItem("WeiXin")}, window,
                [&](const std::optional<CvnShareItem>& item, const std::any&) { chosen.push_back(item); }, {});
  settleFor(0.19);
  EXPECT_FALSE(panel->isShown()) << "the grid rises for the platform's default 0.2 s";
  settleFor(0.02);
  EXPECT_TRUE(panel->isShown());
  panel->labelButtons().front()->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  settleFor(1);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen.front()->opName, "WeiXin");
  EXPECT_EQ(menuNotices, 0);
  EXPECT_EQ(buttonNotices, 1);
  panel->iconButtons().front()->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_EQ(menuNotices, 1);
  EXPECT_EQ(buttonNotices, 1);  // already hidden
}

TEST_F(ShareKitTest, TheActionSheetsCancelReportsNoItem) {
  auto menu = std::make_shared<CvnShareMenuSelectUI>();
  std::vector<std::optional<CvnShareItem>> chosen;
  menu->select({namedItem("WeiXin")}, window,
               [&](const std::optional<CvnShareItem>& item, const std::any&) { chosen.push_back(item); }, {});
  menu->clickedButtonAtIndex(*menu->sheet(), menu->sheet()->cancelButtonIndex());
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_FALSE(chosen.front());
}

}  // namespace
