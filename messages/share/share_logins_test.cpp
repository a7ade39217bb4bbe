// The open platforms' logins: the login page takes a code or token only from the configured
// redirect with its own state, the tokens live in the keychain and never in the log or the user
// defaults, and the design's stored keys move into the keychain once.

#include <gtest/gtest.h>

#include <algorithm>

#include "messages/share/share_logins.h"
#include "messages/share/share_test_support.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/keychain.h"
#include "platform/ui/alert_view.h"

namespace {

using namespace sharetest;
using platform::OpenPlatformKind;

// Drives a login page by asking it directly whether it would load an address, so the tests need no
// real page from a platform. Sina hands back a code that is exchanged at the server, hence the one
// route set up here; Tencent's token arrives in the redirect itself.
class ShareLoginTest : public ShareTest {
 protected:
  void SetUp() override {
    ShareTest::SetUp();
    // The reply holds what a bound Sina login needs: a token, a user id and a lifetime, here 3600
    // seconds. The log test looks for this same token text, so change both together.
    server.route("/share/sina/oauth2/access_token",
                 platform::testing::Reply{200, {{"Content-Type", "application/json"}},
                                          R"({"access_token":"sina-token-7781","uid":"12345","expires_in":3600})"});
  }

  // view() is called for its effect and its result dropped. Each call opens a new page, so a
  // redirect must carry the state() of the page returned here, not that of an earlier one.
  std::shared_ptr<kAppConnectViewController> openLogin(OpenPlatformKind kind) {
    auto page = SDKUtility::connect2OpenPlatform(kind);
    page->view();
    settleFor(0.1);
    return page;
  }

  // Returns the page's own decision: true lets the address load, false means the page took the
  // address over or refused it. A false alone therefore does not tell a login from a refusal; the
  // notices and isBound do.
  static bool navigate(kAppConnectViewController& page, const std::string& address) {
    return page.shouldStartLoadWithRequest(*page.webView(), {address, {}, {}, 60}, platform::WebViewNavigationType::Other);
  }

  // The two addresses must agree with the configured redirects, or the tests that expect a login
  // would see the address treated as a stranger's.
  std::string sinaRedirect() const { return server.url("/weiboredirect"); }
  std::string tencentRedirect() const { return server.url("/share/corvane/weibo"); }
};

TEST_F(ShareLoginTest, ASinaRedirectWithThisPagesStateExchangesTheCodeValueForAToken) {
  auto page = openLogin(OpenPlatformKind::SinaWeibo);
  EXPECT_NE(page->authorizeAddress().find("state=" + page->state()), std::string::npos);
  // The code stands between other parameters on purpose: taking everything after "code=" would
  // give "ab12&state=..." and not "ab12".
  EXPECT_FALSE(navigate(*page, sinaRedirect() + "?code=ab12&state=" + page->state() + "&from=mobile"));
  // The exchange is a request to the server, so its notice comes only after the waiting.
  settle();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.front().weiboClass, 1);
  EXPECT_TRUE(notices.front().succeeded);
  EXPECT_TRUE(ShareLogins::isBound(OpenPlatformKind::SinaWeibo));
  const auto form = server.lastRequest().formFields();
  const auto code = std::find_if(form.begin(), form.end(), [](const auto& field) { return field.first == "code"; });
  ASSERT_NE(code, form.end());
  EXPECT_EQ(code->second, "ab12");  // the parameter's value, not the rest of the address
}

TEST_F(ShareLoginTest, RedirectsThatMustNotLogAnybodyIn) {
  struct Case {
    const char* what;
    std::string address;
  };
  auto page = openLogin(OpenPlatformKind::SinaWeibo);
  const std::string state = page->state();
  // Each address breaks one condition of a login. With the right state, error_code 21330 brings no
  // notice at all, while 21323 with the right state brings a failed one in the next test; here
  // 21323 comes without the state and is ignored.
  const std::vector<Case> cases = {
      {"declined", sinaRedirect() + "?state=" + state + "&error=access_denied&error_code=21330"},
      {"declined with a code", sinaRedirect() + "?state=" + state + "&error_code=1&code=21330"},
      {"another host", "http://other.test/weiboredirect?code=ab12&state=" + state},
      {"another state", sinaRedirect() + "?code=ab12&state=x" + state},
      {"no state", sinaRedirect() + "?code=ab12"},
      {"an error without state", sinaRedirect() + "?error=invalid_request&error_code=21323"},
  };
  // All cases run on one page, so a refusal must also leave that page and its state unchanged for
  // the next address.
  for (const Case& c : cases) {
    EXPECT_FALSE(navigate(*page, c.address)) << c.what << ": an address with a code is never loaded";
    // Gives an exchange started by mistake the time to show itself before the checks that nothing
    // happened.
    settleFor(1);
    EXPECT_TRUE(notices.empty()) << c.what;
    EXPECT_FALSE(ShareLogins::isBound(OpenPlatformKind::SinaWeibo)) << c.what;
  }
  EXPECT_EQ(server.hits("/share/sina/oauth2/access_token"), 0);
  EXPECT_TRUE(page->view()->superview()) << "the page stays open after a refusal";
  EXPECT_TRUE(navigate(*page, sinaRedirect() + "?state=" + state)) << "without a code the page loads";
}

// A redirect of this page with nothing to exchange ends as an exchange of it would: a failed login.
TEST_F(ShareLoginTest, ASinaRedirectWithNoCodeToExchangeIsAFailedLogin) {
  auto page = openLogin(OpenPlatformKind::SinaWeibo);
  const std::string state = page->state();
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"an empty code", sinaRedirect() + "?code=&state=" + state},
      {"another error", sinaRedirect() + "?state=" + state + "&error=invalid_request&error_code=21323"},
  };
  for (const auto& [what, address] : cases) {
    // The page is shared by the cases, so the list is emptied to make the count of one belong to
    // this address alone.
    notices.clear();
    EXPECT_FALSE(navigate(*page, address)) << what;
    settleFor(1);
    ASSERT_EQ(notices.size(), 1u) << what;
    EXPECT_EQ(notices.front().weiboClass, 1) << what;
    EXPECT_FALSE(notices.front().succeeded) << what;
    EXPECT_FALSE(ShareLogins::isBound(OpenPlatformKind::SinaWeibo)) << what;
  }
  // The failure is decided from the redirect itself, without asking the server.
  EXPECT_EQ(server.hits("/share/sina/oauth2/access_token"), 0);
}

TEST_F(ShareLoginTest, ATencentLoginWithoutAUserIdIsNotBound) {
  auto page = openLogin(OpenPlatformKind::TencentWeibo);
  // Tencent's values stand in the fragment, after "#". No exchange follows, so the notice is
  // already there when navigate returns, with no settling.
  EXPECT_FALSE(navigate(*page, tencentRedirect() + "#access_token=tq-99&expires_in=600&state=" + page->state()));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(notices.back().succeeded) << "a token is a login, as the page reads it";
  // The notice and the binding follow different rules: the token alone makes the notice a success,
  // but isBound also wants the user id, which is absent here.
  EXPECT_FALSE(ShareLogins::isBound(OpenPlatformKind::TencentWeibo));
}

TEST_F(ShareLoginTest, TencentRedirectsStoreAToken_FailEmpty_AndExpireNowWithoutALifetime) {
  auto page = openLogin(OpenPlatformKind::TencentWeibo);
  EXPECT_FALSE(navigate(*page, tencentRedirect() + "#access_token=&openid=o1&state=" + page->state()));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_FALSE(notices.back().succeeded);
  EXPECT_FALSE(ShareLogins::isBound(OpenPlatformKind::TencentWeibo));

  page = openLogin(OpenPlatformKind::TencentWeibo);
  // No expires_in is given, so the login expires at the moment it is stored. isBound is still true
  // just after, since for Tencent it looks at the token and user id and not at the expiry.
  EXPECT_FALSE(navigate(*page, tencentRedirect() + "#access_token=tq-99&openid=o1&state=" + page->state()));
  // The notices are not cleared between the logins, so the count goes from one to two.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_TRUE(notices.back().succeeded);
  EXPECT_TRUE(ShareLogins::isBound(OpenPlatformKind::TencentWeibo));
  // Moves the clock past an expiry of "now"; clearIfExpired then removes the login and returns
  // true.
  settleFor(1);
  EXPECT_TRUE(ShareLogins::clearIfExpired(OpenPlatformKind::TencentWeibo));
  EXPECT_FALSE(ShareLogins::isBound(OpenPlatformKind::TencentWeibo));

  page = openLogin(OpenPlatformKind::TencentWeibo);
  // With a lifetime of 600 seconds, about 599 are left after the wait, so the same check keeps the
  // login.
  navigate(*page, tencentRedirect() + "#access_token=tq-99&openid=o1&expires_in=600&state=" + page->state());
  settleFor(1);
  EXPECT_FALSE(ShareLogins::clearIfExpired(OpenPlatformKind::TencentWeibo));
}

// The person's refusal on Tencent Weibo's page ("code" 101, "checkType" error) shows its box for any
// address without a token, the redirect's or another's, and the address loads; it logs nobody in.
TEST_F(ShareLoginTest, ATencentRefusalShowsItsBoxWhereverItLeadsAndLoads) {
  struct Case {
    const char* what;
    std::string address;
    bool box;
  };
  auto page = openLogin(OpenPlatformKind::TencentWeibo);
  // The box needs both marks: code 102 in place of 101, or a missing checkType, turns it off. The
  // second address has neither the redirect's host nor a state and still shows it.
  const std::vector<Case> cases = {
      {"the redirect", tencentRedirect() + "?checkType=error&code=101&state=" + page->state(), true},
      {"another address", "http://other.test/refused?code=101&checkType=error", true},
      {"another code", "http://other.test/refused?code=102&checkType=error", false},
      {"no check type", tencentRedirect() + "?code=101", false},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(navigate(*page, c.address)) << c.what << ": the address loads";
    settleFor(1);
    const auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), c.box ? 1u : 0u) << c.what;
    if (c.box) {
      EXPECT_EQ(alerts.front()->message(), "用户拒绝webView授权") << c.what;
      // The box must be gone before the next case, which counts the visible alerts afresh.
      alerts.front()->dismissWithClickedButtonIndex(0, false);
      settleFor(1);
    }
    EXPECT_TRUE(notices.empty()) << c.what;
    EXPECT_FALSE(ShareLogins::isBound(OpenPlatformKind::TencentWeibo)) << c.what;
  }
}

TEST_F(ShareLoginTest, NoTokenOrCodeReachesTheLogOrTheUserDefaults) {
  // Capturing starts before the first page opens, so lines written while opening are searched as
  // well.
  platform::LogCapture log;
  auto page = openLogin(OpenPlatformKind::SinaWeibo);
  navigate(*page, sinaRedirect() + "?code=secretcode55&state=" + page->state());
  settle();
  ASSERT_FALSE(notices.empty());
  page = openLogin(OpenPlatformKind::TencentWeibo);
  navigate(*page, tencentRedirect() + "#access_token=tencent-token-31&openid=o1&expires_in=60&state=" + page->state());
  // The defaults are read below as raw file text, so pending changes have to be written out first.
  platform::UserDefaults::standard().synchronize();
  for (const std::string& line : log.lines()) {
    for (const char* secret : {"secretcode55", "sina-token-7781", "tencent-token-31",
                               "a8e1f60b3d9c2e74f5a08b1d6c3e9f27", "1e9b3f6a0d4c8e27b5f1a3d9e0c6b482"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
  const std::string defaults = platform::files::readText(platform::UserDefaults::standard().path()).value_or("");
  // Searching for the word and not a value also catches a token stored under one of the old keys,
  // whose names contain it.
  EXPECT_EQ(defaults.find("token"), std::string::npos);
  // Both logins must really have been stored; otherwise the searches above would pass merely
  // because nothing was logged in.
  EXPECT_TRUE(ShareLogins::isBound(OpenPlatformKind::SinaWeibo));
  EXPECT_TRUE(ShareLogins::isBound(OpenPlatformKind::TencentWeibo));
}

TEST_F(ShareLoginTest, LoginsStoredInTheUserDefaultsMoveIntoTheKeychainOnce) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setObject(platform::Value("tq-old"), ShareLogins::kTencentWeiboTokenKey);
  defaults.setObject(platform::Value("user-1"), ShareLogins::kTencentWeiboUserKey);
  // The old expiry is decimal text in seconds since 1970 and has to come back as the number
  // 4102444800.0.
  defaults.setObject(platform::Value("4102444800.000000"), ShareLogins::kTencentWeiboExpiryKey);
  defaults.setObject(platform::Value(""), ShareLogins::kQQSpaceTokenKey);
  // No expiry is set for QQ Space, so the move also meets an incomplete login. Its keys must go
  // even though no login comes of them.
  defaults.setObject(platform::Value("user-2"), ShareLogins::kQQSpaceUserKey);
  ShareLogins::moveStoredLoginsToKeychain();
  for (const char* key : {ShareLogins::kTencentWeiboTokenKey, ShareLogins::kTencentWeiboUserKey,
                          ShareLogins::kTencentWeiboExpiryKey, ShareLogins::kQQSpaceTokenKey, ShareLogins::kQQSpaceUserKey}) {
    EXPECT_TRUE(defaults.objectForKey(key).isNil()) << key;
  }
  auto moved = ShareLogins::token(OpenPlatformKind::TencentWeibo);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->accessToken, "tq-old");
  EXPECT_DOUBLE_EQ(moved->expirationSince1970, 4102444800.0);
  // An empty stored token is no login.
  EXPECT_FALSE(ShareLogins::token(OpenPlatformKind::QQSpace));
}

TEST(ShareCacheName, OnlyAPlainFileNameIsKept) {
  EXPECT_EQ(shareCacheFileName("sharebattery.jpg"), "sharebattery.jpg");
  for (const char* name : {"../secret", "a/b.png", ".", "..", ""}) {
    const std::string file = shareCacheFileName(name);
    // An MD5 digest is 16 bytes, written as 32 hex digits, so the length shows that the name was
    // replaced.
    EXPECT_EQ(file.size(), 32u) << name;
    EXPECT_EQ(file.find('/'), std::string::npos) << name;
  }
}

}  // namespace
