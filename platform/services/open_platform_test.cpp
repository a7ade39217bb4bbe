/*
 * Checks the login outcomes, the token's expiry and the login screen against the test
 * environment's clock and main loop. The first two tests drive the platform object directly; the
 * fixture's tests add a key window and an authorise address, so that login shows a page, and then
 * follow redirects or tap the bar. Completions are posted, so each test has to let the loop run
 * before it looks at the collected results.
 */
#include "platform/services/open_platform.h"

#include <gtest/gtest.h>

#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/services/open_platform_login_page.h"
#include "platform/services/service_journal.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

using Outcome = OpenPlatformLoginResult::Outcome;

// Collects results in order of arrival. The completion captures this, so a Results object must
// stay in place and outlive any login that could still report to it.
struct Results {
  std::vector<OpenPlatformLoginResult> logins;
  OpenPlatform::LoginCompletion login() {
    return [this](const OpenPlatformLoginResult& r) { logins.push_back(r); };
  }
};

TEST(OpenPlatform, LoginOutcomesArriveOnTheMainLoop) {
  OpenPlatform& qq = OpenPlatform::shared(OpenPlatformKind::QQSpace);
  Results results;
  qq.login({"get_simple_user_info", "add_share"}, results.login());
  EXPECT_TRUE(qq.isLoginPending());
  qq.login({"add_share"}, results.login());  // the first is cancelled
  qq.completeLogin("token-1", "user-1", 3600);
  // Both logins have ended by now, but their completions are only queued.
  EXPECT_TRUE(results.logins.empty());
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(results.logins.size(), 2u);
  EXPECT_EQ(results.logins[0].outcome, Outcome::Cancelled);
  EXPECT_EQ(results.logins[1].outcome, Outcome::LoggedIn);
  EXPECT_EQ(results.logins[1].token.accessToken, "token-1");
  // The exact comparison works because the test clock has not moved since completeLogin added the
  // lifetime.
  EXPECT_DOUBLE_EQ(results.logins[1].token.expirationSince1970, testing::clock().now() + 3600);
  EXPECT_TRUE(qq.isSessionValid());

  qq.login({}, results.login());
  qq.failLogin(110);
  qq.login({}, results.login());
  qq.cancelLogin();
  // One run delivers both results, in the order in which the logins ended.
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(results.logins.size(), 4u);
  EXPECT_EQ(results.logins[2].outcome, Outcome::Failed);
  EXPECT_EQ(results.logins[2].errorCode, 110);
  EXPECT_EQ(results.logins[3].outcome, Outcome::Cancelled);
  EXPECT_TRUE(qq.isSessionValid()) << "a failed or cancelled login keeps the stored token";
  const auto logins = ServiceJournal::shared().calls("openplatform", "login");
  ASSERT_EQ(logins.size(), 4u);
  // Only the first login is checked here; it asked for two permissions.
  EXPECT_EQ(valueFor(logins[0].arguments, "permissions").count(), 2u);
}

TEST(OpenPlatform, TokensAreKeptPerPlatformAndExpireByTheClock) {
  OpenPlatform& sina = OpenPlatform::shared(OpenPlatformKind::SinaWeibo);
  OpenPlatform& tencent = OpenPlatform::shared(OpenPlatformKind::TencentWeibo);
  EXPECT_FALSE(sina.token());
  EXPECT_FALSE(sina.isLoggedIn());
  // A missing token counts as expired as well as not logged in.
  EXPECT_TRUE(sina.isExpired());

  sina.setToken({"abc", "42", testing::clock().now() + 100});
  EXPECT_TRUE(sina.isSessionValid());
  EXPECT_FALSE(tencent.token());
  EXPECT_EQ(sina.token()->userId, "42");

  // Moves the clock exactly onto the expiry, the boundary at which isExpired turns true while
  // isLoggedIn stays true.
  RunLoop::main().advanceBy(100);
  EXPECT_TRUE(sina.isLoggedIn());
  EXPECT_TRUE(sina.isExpired());
  EXPECT_FALSE(sina.isSessionValid());

  // The expiry is in the future again, so the empty user id is the only thing that can make
  // isLoggedIn false.
  sina.setToken({"abc", "", testing::clock().now() + 100});
  EXPECT_FALSE(sina.isLoggedIn()) << "no user id";
  sina.logOut();
  EXPECT_FALSE(sina.token());
}

// The login screen: the authorise page asks for the permissions with the page's state; a redirect
// to the registered address ends the login, a token with this page's state logging in with its
// lifetime, anything else cancelling; the bar's cancel ends it too. Every ending closes the page.
class OpenPlatformLoginScreen : public ::testing::Test {
 protected:
  // login shows a page only when there is both a window to put it over and an authorise address.
  // The redirect address is the one that the followed links below must match.
  void SetUp() override {
    window = std::make_shared<Window>();
    window->setRootViewController(std::make_shared<ViewController>());
    window->makeKeyAndVisible();
    qq.setAppCredentials("100384729", {}, "http://qq.test/connect");
    qq.setAuthorizeAddress("http://qq.test/oauth2.0/authorize");
  }
  // Returns a shared_ptr of its own, so a test can still inspect the page's view after the
  // platform has let the page go.
  std::shared_ptr<OpenPlatformLoginPage> startLogin() {
    qq.login({"get_simple_user_info", "add_share"}, results.login());
    EXPECT_TRUE(testing::settle());
    EXPECT_TRUE(qq.loginPage());
    return qq.loginPage();
  }
  // What following a link of the authorise page does.
  void follow(OpenPlatformLoginPage& page, const std::string& address) {
    page.webView()->navigateTo(address, WebViewNavigationType::LinkClicked);
    EXPECT_TRUE(testing::settle());
  }

  // The process-wide object, not a fresh one per test, which is why SetUp sets its credentials and
  // address each time.
  OpenPlatform& qq = OpenPlatform::shared(OpenPlatformKind::QQSpace);
  std::shared_ptr<Window> window;
  Results results;
};

TEST_F(OpenPlatformLoginScreen, TheAuthorisePageAsksForThePermissionsWithItsState) {
  auto page = startLogin();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->webView()->request().url, page->address());
  // The comma travels as "%2C" in the address, so this also checks that encoding and decoding undo
  // each other.
  EXPECT_EQ(openPlatformRedirectParameter(page->address(), "scope"), "get_simple_user_info,add_share");
  EXPECT_EQ(openPlatformRedirectParameter(page->address(), "response_type"), "token");
  EXPECT_EQ(openPlatformRedirectParameter(page->address(), "client_id"), "100384729");
  EXPECT_EQ(openPlatformRedirectParameter(page->address(), "redirect_uri"), "http://qq.test/connect");
  EXPECT_EQ(openPlatformRedirectParameter(page->address(), "state"), page->state());
  EXPECT_EQ(openPlatformRedirectParameter(page->address(), "lang"), Languages::current());
  EXPECT_TRUE(page->view()->superview()) << "over the key window";
}

TEST_F(OpenPlatformLoginScreen, ApprovingLogsInWithTheLifetimeAndClosesThePage) {
  auto page = startLogin();
  ASSERT_TRUE(page);
  // The token is sent as "tk%2B1" and has to arrive as "tk+1". The lifetime is 90 days, well under
  // the page's limit, so it is stored uncut.
  follow(*page, "http://qq.test/connect#access_token=tk%2B1&openid=u-9&expires_in=7776000&state=" + page->state());
  ASSERT_EQ(results.logins.size(), 1u);
  EXPECT_EQ(results.logins[0].outcome, Outcome::LoggedIn);
  EXPECT_EQ(results.logins[0].token.accessToken, "tk+1");
  EXPECT_EQ(results.logins[0].token.userId, "u-9");
  EXPECT_DOUBLE_EQ(qq.token()->expirationSince1970, testing::clock().now() + 7776000);
  EXPECT_FALSE(page->view()->superview());
  EXPECT_FALSE(qq.loginPage());
}

TEST_F(OpenPlatformLoginScreen, RedirectsThatCancelAndOnesThatAreIgnored) {
  struct Case {
    const char* what;
    std::string tail;  // after the redirect address; "STATE" is the page's state
    bool ends;
  };
  // The first two cases carry the right state but no usable token, so they cancel. The last two
  // carry a token but not the right state, so the login has to keep waiting.
  const Case cases[] = {
      {"the page's cancel", "?usercancel=1&state=STATE", true},
      {"an empty token", "#access_token=&openid=u&state=STATE", true},
      {"another state", "#access_token=tk&openid=u&expires_in=60&state=xSTATE", false},
      {"no state", "#access_token=tk&openid=u&expires_in=60", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    results.logins.clear();
    auto page = startLogin();
    ASSERT_TRUE(page);
    std::string tail = c.tail;
    // Swaps the five-letter placeholder for the real state. "xSTATE" thus becomes the right state
    // with an "x" in front, a near miss, and the case without a placeholder is left alone.
    if (const std::size_t at = tail.find("STATE"); at != std::string::npos) tail.replace(at, 5, page->state());
    follow(*page, "http://qq.test/connect" + tail);
    EXPECT_FALSE(qq.token()) << "nobody logged in";
    EXPECT_EQ(qq.isLoginPending(), !c.ends);
    EXPECT_EQ(page->view()->superview() != nullptr, !c.ends);
    if (c.ends) {
      ASSERT_EQ(results.logins.size(), 1u);
      EXPECT_EQ(results.logins[0].outcome, Outcome::Cancelled);
    }
    // Ends the login that an ignored redirect left waiting, so the next case starts with none.
    // After a case that has already ended there is no completion left to call. Settling delivers
    // the cancelled result before the next round clears the list.
    qq.cancelLogin();
    EXPECT_TRUE(testing::settle());
  }
}

TEST_F(OpenPlatformLoginScreen, TheBarsCancelEndsTheLogin) {
  auto page = startLogin();
  ASSERT_TRUE(page);
  testing::UserPath person;
  // The bar's title serves as the sign that the login screen is up; the last check uses its
  // absence to show that the screen has gone.
  ASSERT_TRUE(person.shows("QQ"));
  person.tap(localizedString("cancel"));
  ASSERT_EQ(results.logins.size(), 1u);
  EXPECT_EQ(results.logins[0].outcome, Outcome::Cancelled);
  EXPECT_FALSE(person.shows("QQ"));
}

}  // namespace
}  // namespace platform
