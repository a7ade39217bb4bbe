// The weibo platforms' sign-in pages, served by the simulated servers, speak the interface's
// language: the web view names it, and the title, the question and the two buttons come in it. A
// share through them ends as the person expects: allow signs in, the page leaves, and the post
// goes out to the platform with its toast. Going back takes the keyboard from the page.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "messages/share/share_login_page.h"
#include "messages/share/share_logins.h"
#include "messages/share/share_test_support.h"
#include "net/fixture_servers.h"
#include "platform/foundation/json.h"
#include "platform/foundation/string_table.h"
#include "platform/host/web_engine_process.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/web_view.h"

namespace {

using namespace sharetest;
using platform::OpenPlatformKind;

// Runs each test against its own fixture servers, with the web engine's traffic sent through them
// as a proxy and the requests recorded in a file.
class ShareWeiboLoginTest : public ShareFixtureTest {
 protected:
  void SetUp() override {
    ShareFixtureTest::SetUp();
    startServers(platform::testing::makeTemporaryFolder() + "/record.jsonl");
    // A failed ASSERT inside startServers returns only from that helper, so the check is repeated
    // here before servers->port() is used. The servers must start before the engine is installed,
    // because the proxy address needs their port.
    ASSERT_TRUE(servers);
    platform::WebEngineProcess::install(
        {.program = {}, .proxy = "http://127.0.0.1:" + std::to_string(servers->port()), .idleSeconds = 10});
  }
};

// Opens the sign-in page afresh for each platform and language, eight times in all, and reads the
// texts from the loaded document itself.
TEST_F(ShareWeiboLoginTest, TheSignInPageSpeaksTheInterfacesLanguage) {
  struct Case {
    const char* language;
    const char* title;
    const char* question;
    const char* allow;
    const char* cancel;
  };
  const Case cases[] = {
      {"zh-Hans", "登录并分享", "是否允许 VantrelCorvane 以你的名义发布内容？", "允许", "取消"},
      {"zh-Hant", "登入並分享", "是否允許 VantrelCorvane 以你的名義發佈內容？", "允許", "取消"},
      {"en", "Sign in to share", "Allow VantrelCorvane to post for you?", "Allow", "Cancel"},
      {"ja", "ログインして共有", "VantrelCorvane があなたに代わって投稿することを許可しますか？", "許可", "キャンセル"},
  };
  for (OpenPlatformKind kind : {OpenPlatformKind::SinaWeibo, OpenPlatformKind::TencentWeibo}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.language) + (kind == OpenPlatformKind::SinaWeibo ? " sina" : " tencent"));
      // The language is set before the page is created, so the page's first load already names it.
      useLanguage(c.language);
      auto page = SDKUtility::connect2OpenPlatform(kind);
      ASSERT_TRUE(page);
      // Asking for the view is what loads it, and the web view with it; the result itself is not
      // needed.
      page->view();
      ASSERT_TRUE(settle());
      platform::WebView& web = *page->webView();
      ASSERT_TRUE(web.hasEngine());
      EXPECT_EQ(web.stringByEvaluatingJavaScriptFromString("document.title"), c.title);
      EXPECT_EQ(web.stringByEvaluatingJavaScriptFromString("document.querySelector('p').textContent"), c.question);
      EXPECT_EQ(web.stringByEvaluatingJavaScriptFromString("document.getElementById('allow').textContent"), c.allow);
      EXPECT_EQ(web.stringByEvaluatingJavaScriptFromString("document.getElementById('cancel').textContent"), c.cancel);
      // Closes this case's page so that the next connect begins with a new one in the next
      // language.
      SDKUtility::closeOpenPlatform();
      ASSERT_TRUE(settle());
    }
  }
}

// Takes both platforms through the whole share in one test, so the recorded requests build up
// while the statuses are reset for each round.
TEST_F(ShareWeiboLoginTest, AllowOnTheSignInPageLogsInAndTheNextSendPostsWithItsToast) {
  struct Case {
    OpenPlatformKind kind;
    const char* name;
    const char* token;
    const char* postPath;
    const char* textField;
  };
  const Case cases[] = {
      {OpenPlatformKind::SinaWeibo, "sina", "fixture-sina-token", "/sina/2/statuses/upload.json", "status"},
      {OpenPlatformKind::TencentWeibo, "tencent", "fixture-token", "/tencent/api/t/add_pic", "content"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // shareThroughSignIn expects no status after the sign-in and exactly one 0 at the end; the 0
    // left by the Sina round would fail the Tencent round.
    statuses.clear();
    shareThroughSignIn(c.kind, [](const std::string&) {});
    const std::optional<platform::OpenPlatformToken> token = ShareLogins::token(c.kind);
    // Also stops the test when the helper gave up early, since its own ASSERTs return only from
    // the helper.
    ASSERT_TRUE(token);
    EXPECT_EQ(token->accessToken, c.token) << "the platform's own answer to allow is stored";
    // The record file holds the requests of both rounds, so the filter on the platform's post path
    // picks out this round's post.
    const std::vector<platform::Value> posts =
        recordedRequests([&](const platform::Value& request) { return request["path"].stringValue() == c.postPath; });
    // Exactly one post, although send was tapped twice: the first tap only opened the sign-in
    // page. The check also guards the front() below.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts.front()["form"][c.textField].stringValue(), platform::localizedString("wp_share_text"));
  }
}

// A field of the page being edited when the person goes back: the keyboard goes down with the page
// and the field loses its focus.
TEST_F(ShareWeiboLoginTest, BackTakesTheKeyboardFromThePagesFieldAndBlursIt) {
  auto page = SDKUtility::connect2OpenPlatform(OpenPlatformKind::TencentWeibo);
  ASSERT_TRUE(page);
  page->view();
  ASSERT_TRUE(settle());
  platform::WebView& web = *page->webView();
  // Replaces the sign-in page with a document that has one text field, which gives the tap
  // something to focus.
  web.loadHTMLString(R"(<html><body><input id="name" style="width:200px;height:40px"></body></html>)",
                     "http://127.0.0.1/");
  ASSERT_TRUE(settle());
  // Confirms that the new document is the one loaded before the tap looks up its element.
  ASSERT_EQ(web.stringByEvaluatingJavaScriptFromString("document.getElementById('name') ? 'yes' : 'no'"), "yes");
  tapPageElement(web, "name");
  ASSERT_TRUE(settle());
  ASSERT_TRUE(platform::Keyboard::shared().isVisible()) << "the page's field takes the keyboard";
  ASSERT_EQ(web.stringByEvaluatingJavaScriptFromString("document.activeElement.id"), "name");

  platform::testing::UserPath person;
  // Compares the tap's result with the back button itself, so a tap that landed on something else
  // fails here.
  ASSERT_EQ(person.tap(*page->backwordButton()).get(), page->backwordButton().get());
  settleFor(1);
  // The local page pointer keeps the page and its web view alive after they leave the window, so
  // the checks below can still query the document.
  EXPECT_FALSE(page->view()->window()) << "the page has slid away";
  EXPECT_FALSE(platform::Keyboard::shared().isVisible());
  // A document with no focused element reports its body as the active element, so "body" means the
  // field was blurred.
  EXPECT_EQ(web.stringByEvaluatingJavaScriptFromString("document.activeElement === document.body ? 'body' : 'field'"),
            "body");
}

}  // namespace
