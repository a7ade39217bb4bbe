// The QQ Space login: the platform's login screen shows QQ's authorise page, served by the simulated
// servers, and each way in asks for its own permissions (the account settings' bind
// "get_simple_user_info", the composer's "get_simple_userinfo"), as the server sees them. Approving
// stores the token with its lifetime and reports the login; cancelling changes nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/share/share_composer_page.h"
#include "messages/share/share_logins.h"
#include "messages/share/share_setting_page.h"
#include "messages/share/share_test_support.h"
#include "net/fixture_servers.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/host/web_engine_process.h"
#include "platform/services/open_platform_login_page.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"

namespace {

using namespace sharetest;
using platform::OpenPlatformKind;

class ShareQQLoginTest : public ShareFixtureTest {
 protected:
  void SetUp() override {
    ShareFixtureTest::SetUp();
    startServers(platform::testing::makeTemporaryFolder() + "/record.jsonl");
    ASSERT_TRUE(servers);
    platform::WebEngineProcess::install(
        {.program = {}, .proxy = "http://127.0.0.1:" + std::to_string(servers->port()), .idleSeconds = 10});
  }
  // The permissions of the authorise pages the server gave out, oldest first.
  std::vector<std::string> scopesAsked() const {
    std::vector<std::string> scopes;
    for (const platform::Value& request : recordedRequests([](const platform::Value& request) {
           return request["path"].stringValue() == "/qq/oauth2.0/authorize";
         })) {
      scopes.push_back(request["fields"]["scope"].stringValue());
    }
    return scopes;
  }

  static std::shared_ptr<platform::OpenPlatformLoginPage> loginScreen() {
    return platform::OpenPlatform::shared(OpenPlatformKind::QQSpace).loginPage();
  }

  // What the person's tap on one of the page's two links does: the link's address is followed.
  static void follow(const char* link) {
    auto page = loginScreen();
    ASSERT_TRUE(page);
    platform::WebView& web = *page->webView();
    ASSERT_TRUE(web.hasEngine());
    const std::string address = web.stringByEvaluatingJavaScriptFromString(
        std::string("document.getElementById('") + link + "').href");
    ASSERT_NE(address.find("state=" + page->state()), std::string::npos) << address;
    web.navigateTo(address, platform::WebViewNavigationType::LinkClicked);
    ASSERT_TRUE(settle());
  }

  platform::testing::UserPath person;
};

TEST_F(ShareQQLoginTest, BindingFromTheAccountSettingsAsksForItsPermissionsAndApprovingLogsIn) {
  auto settings = ShareSettingViewController::create();
  auto navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
  navigation->pushViewController(settings, false);
  window->setRootViewController(navigation);
  settleFor(1);
  ASSERT_EQ(settings->itemArray().at(1).item.opName, "QQSpace");
  auto bind = settings->bindButtonForRow(1);
  ASSERT_TRUE(bind);
  person.tap(*bind);
  ASSERT_TRUE(loginScreen());
  EXPECT_EQ(scopesAsked(), std::vector<std::string>{"get_simple_user_info,add_share"});

  follow("approve");
  EXPECT_FALSE(loginScreen());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices.back().weiboClass, 1);
  EXPECT_TRUE(notices.back().succeeded);
  const auto token = ShareLogins::token(OpenPlatformKind::QQSpace);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->userId, "fixture-qq-user");
  EXPECT_DOUBLE_EQ(token->expirationSince1970, platform::nowSince1970() + 7776000);
  EXPECT_EQ(settings->bindButtonForRow(1)->currentTitle(), platform::localizedString("share_setting_unbind"));
}

TEST_F(ShareQQLoginTest, TheComposersLoginAsksForItsPermissionsAndCancellingChangesNothing) {
  ShareComposerInfo info;
  info.title = "QQ空间分享";
  info.microblogClass = 3;
  info.bodyText = "hello";
  auto composer = showComposer(std::move(info));
  person.tap("发送");
  ASSERT_TRUE(loginScreen());
  EXPECT_EQ(scopesAsked(), std::vector<std::string>{"get_simple_userinfo,add_share"});

  follow("cancel");
  EXPECT_FALSE(loginScreen());
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(statuses.empty());
  EXPECT_FALSE(ShareLogins::isBound(OpenPlatformKind::QQSpace));
  EXPECT_FALSE(composer->isSending());
  EXPECT_TRUE(person.shows("发送")) << "the composer stays for another try";

  // The bar's cancel ends a login the same way.
  person.tap("发送");
  ASSERT_TRUE(loginScreen());
  person.tap(platform::localizedString("cancel"));
  EXPECT_FALSE(loginScreen());
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(scopesAsked().size(), 2u);
}

}  // namespace
