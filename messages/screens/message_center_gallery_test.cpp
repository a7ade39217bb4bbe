// Pictures of the message center for people to look at, in Chinese and in English, on the 3.5- and
// 4-inch screens: the list with a charging, a weather, a medal and a push message (its icon from
// the server), the list with a row swiped aside to its delete button, the empty page, the list
// half-way through deleting all, the in-app browser with a page, and the follow page that the
// simulated server's WeChat message opens. They go to gallery/messages_<screen>_<size>_<language>.png.
// The checks stay on a few pixels (that the screen is drawn) and on the account the follow page
// names.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/modules/we_chat_show_data.h"
#include "messages/screens/message_item_cell.h"
#include "messages/screens/message_screens_test_support.h"
#include "messages/screens/vorbo_web_view_controller.h"
#include "platform/fixtures/fixture_server.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/resources.h"
#include "platform/host/web_engine_process.h"
#include "platform/net/image_cache.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "shell/intro/jump_to_we_chat_view_controller.h"

namespace {

using namespace message_screens_testing;
using platform::Value;

class MessageCenterGallery : public MessageScreensTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    MessageScreensTest::SetUp();
    useLanguage(GetParam());
  }

  platform::Snapshot save(const std::string& screen, double height) {
    const std::string name = "messages_" + screen + "_" + (height > 480 ? "568" : "480") + "_" + GetParam() + ".png";
    EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(name))) << name;
    return platform::snapshotScreen();
  }

  // The icon of the push message, served by the loopback server and awaited in the image cache.
  std::string servedIcon() {
    const std::string bytes =
        *platform::files::readText(platform::Resources::pathForResource("appmodule_tianqi@2x", "png"));
    server.route("/icon.png", platform::testing::Reply{.body = bytes});
    const std::string url = server.url("/icon.png");
    auto loaded = std::make_shared<bool>(false);
    platform::ImageCache::shared().load(url, this, [loaded](auto) { *loaded = true; });
    settle();
    EXPECT_TRUE(*loaded);
    return url;
  }

  void addFourKinds(const std::string& iconUrl) {
    addMessage({{"type", Value(1)}, {"subType", Value(1)}});
    addMessage({{"type", Value(8)}});
    addMessage({{"type", Value(16)}, {"count", Value(2)}});
    platform::Dictionary push = pushMessage(3, "", "https://news.example/");
    push["titles"] = Value::dictionary({{"en", "Winter charging tips"}, {"zh-Hans", "冬季充电小贴士"}, {"default", "Winter"}});
    push["contents"] = Value::dictionary({{"en", "Cold batteries charge slowly: keep the phone warm while it charges."},
                                          {"zh-Hans", "低温下电池充电变慢，充电时请让手机保持温暖。"},
                                          {"default", "Keep it warm"}});
    push["iconUrl"] = Value(iconUrl);
    addMessage(std::move(push));
  }

  platform::testing::HttpTestServer server;
};

// The list's slate shows at the bottom and a row's white title near the top.
void expectDrawnList(const platform::Snapshot& shot, double height) {
  EXPECT_NE(shot.at({160, height - 10}), shot.at({0, 0})) << "the list below the navigation bar";
  bool white = false;
  for (double x = 50; x < 200 && !white; x += 1) white = shot.at({x, 20 + 44 + 14}).red > 200;
  EXPECT_TRUE(white) << "the first row's title";
}

TEST_P(MessageCenterGallery, TheListWithFourKindsOfMessages) {
  const std::string icon = servedIcon();
  for (double height : {480.0, 568.0}) {
    MessagesManage::sharedSingleton().deleteAllMessage();
    addFourKinds(icon);
    showCenter(height);
    settleFor(3);
    expectDrawnList(save("center", height), height);
    // A row swiped aside shows the platform's delete button, in the person's language.
    const bool english = std::string(GetParam()) == "en";
    platform::testing::UserPath user;
    const auto row = user.find(english ? "Winter charging tips" : "冬季充电小贴士");
    ASSERT_TRUE(row);
    ASSERT_TRUE(user.drag(*row, {-120, 0}));
    settleFor(1);
    EXPECT_TRUE(user.shows(english ? "Delete" : "删除"));
    save("center_swiped", height);
  }
}

TEST_P(MessageCenterGallery, TheEmptyPage) {
  for (double height : {480.0, 568.0}) {
    auto page = showCenter(height);
    settleFor(2);
    EXPECT_FALSE(page->noMessageLabel()->isHidden());
    save("center_empty", height);
  }
}

TEST_P(MessageCenterGallery, DeletingAllHalfWay) {
  const std::string icon = servedIcon();
  for (double height : {480.0, 568.0}) {
    MessagesManage::sharedSingleton().deleteAllMessage();
    addFourKinds(icon);
    auto page = showCenter(height);
    settleFor(3);
    page->deleteAllTableViewCell();
    settleFor(0.55);
    save("center_deleting", height);
    settleFor(4);
  }
}

TEST_P(MessageCenterGallery, TheBrowserWithAPage) {
  platform::WebEngineProcess::install({.program = {}, .proxy = "http://127.0.0.1:9", .idleSeconds = 10});
  const std::string page = platform::testing::homePath() + "/news.html";
  ASSERT_TRUE(platform::files::writeFile(
      page, std::string("<html><head><meta charset='utf-8'><meta name='viewport' content='width=device-width'><title>") +
                (std::string(GetParam()) == "en" ? "Winter charging" : "冬季充电") +
                "</title></head><body style='font-family:sans-serif;margin:16px'><h2>" +
                (std::string(GetParam()) == "en" ? "Keep the battery warm" : "让电池保持温暖") +
                "</h2><p>" + (std::string(GetParam()) == "en" ? "Cold batteries take longer to charge." : "低温下电池充电更慢。") +
                "</p></body></html>"));
  for (double height : {480.0, 568.0}) {
    showCenter(height);
    auto browser = VorboWebViewController::initWithData(
        {{"url", Value("file://" + page)}, {"title", Value("")}, {"body", Value("")}});
    shown.tabs->currentSelectedNavigationController()->pushViewController(browser, false);
    platform::WebView& web = *browser->mainWebView();
    ASSERT_TRUE(web.hasEngine());
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_FALSE(web.isLoading());
    EXPECT_FALSE(web.request().url.empty());
    EXPECT_TRUE(platform::testing::settleFor(1));
    EXPECT_FALSE(browser->title().empty()) << "the page's own title";
    save("browser", height);
  }
}

// The simulated server's WeChat message, as the message center lists it: opened, it shows the
// follow page, which names the official account that the more tab's WeChat page copies.
TEST_P(MessageCenterGallery, TheSimulatedWeChatMessageOpensTheFollowPageOfTheAccount) {
  const Value list = platform::parseJSON(
      platform::files::readText(platform::fixtures::FixtureServer::defaultAnswersFolder() + "/config/messages/messages.json")
          .value_or(""));
  Value weChat;
  for (const Value& item : list.arrayItems()) {
    if (item["s"].integerValue() == 6) weChat = item;
  }
  ASSERT_TRUE(weChat.isDictionary()) << "the simulated list has a WeChat message";
  const std::string title = weChat["t"][GetParam()].stringValue();
  for (double height : {480.0, 568.0}) {
    MessagesManage::sharedSingleton().deleteAllMessage();
    MessagesManage::sharedSingleton().addPushMessage(weChat["t"], weChat["c"], 6, Value(), weChat["t.u"], weChat["l.i"],
                                                     Value(" "));
    showCenter(height);
    settleFor(3);
    platform::testing::UserPath user;
    ASSERT_TRUE(user.tap(title));
    settleFor(1);
    auto follow = std::dynamic_pointer_cast<JumpToWeChatViewController>(
        shown.tabs->currentSelectedNavigationController()->topViewController());
    ASSERT_TRUE(follow) << "the message opens the follow page";
    EXPECT_NE(follow->textLabel()->text().find(WeChatShowData::kAccountName), std::string::npos)
        << follow->textLabel()->text();
    save("wechat_follow", height);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, MessageCenterGallery, ::testing::Values("zh-Hans", "en"),
                         [](const auto& info) { return std::string(info.param) == "en" ? "en" : "zh"; });

}  // namespace
