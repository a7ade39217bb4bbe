// A login's lifetime comes from the platform's server, in the redirect (Tencent Weibo) or in the
// code exchange's answer (Sina Weibo): whatever number it is, the stored expiry is a time within
// reason. Without the range check 1e300 seconds overflowed the conversion to whole seconds.

#include <gtest/gtest.h>

#include <string>

#include "messages/share/share_logins.h"
#include "messages/share/share_test_support.h"
#include "platform/foundation/clock.h"
#include "platform/testing/settle.h"

namespace {

using platform::OpenPlatformKind;
using platform::testing::Reply;

constexpr double kLongestLogin = 10 * 365 * 86400.0;

class ShareLoginLifetimeTest : public sharetest::ShareTest {
 protected:
  std::shared_ptr<kAppConnectViewController> openLogin(OpenPlatformKind kind) {
    auto page = SDKUtility::connect2OpenPlatform(kind);
    page->view();
    EXPECT_TRUE(platform::testing::settle());
    return page;
  }

  static void navigate(kAppConnectViewController& page, const std::string& address) {
    page.shouldStartLoadWithRequest(*page.webView(), {address, {}, {}, 60}, platform::WebViewNavigationType::Other);
  }

  static double storedLifetime(OpenPlatformKind kind) {
    const auto stored = ShareLogins::token(kind);
    EXPECT_TRUE(stored);
    return stored ? stored->expirationSince1970 - platform::nowSince1970() : -1;
  }
};

TEST_F(ShareLoginLifetimeTest, ALifetimeFromTheServerIsCutToTheLongestLoginOrToNone) {
  struct Case {
    std::string expiresIn;
    double lifetime;
  };
  // The redirect's text is read as a number however it is written.
  const Case redirects[] = {{"600", 600}, {"1e300", kLongestLogin}, {"inf", kLongestLogin},
                            {"-1e300", 0}, {"-5", 0},   {"nan", 0}};
  for (const Case& c : redirects) {
    SCOPED_TRACE("Tencent Weibo, expires_in=" + c.expiresIn);
    auto page = openLogin(OpenPlatformKind::TencentWeibo);
    navigate(*page, server.url("/share/corvane/weibo") + "#access_token=tq-1&openid=o1&expires_in=" + c.expiresIn +
                        "&state=" + page->state());
    EXPECT_NEAR(storedLifetime(OpenPlatformKind::TencentWeibo), c.lifetime, 1e-3);
  }
  const Case answers[] = {{"3600", 3600}, {"1e300", kLongestLogin}, {"9223372036854775807", kLongestLogin},
                          {"-1e300", 0}};
  for (const Case& c : answers) {
    SCOPED_TRACE("Sina Weibo, expires_in " + c.expiresIn);
    server.route("/share/sina/oauth2/access_token",
                 Reply{200, {{"Content-Type", "application/json"}},
                       R"({"access_token":"sina-1","uid":"12345","expires_in":)" + c.expiresIn + "}"});
    auto page = openLogin(OpenPlatformKind::SinaWeibo);
    navigate(*page, server.url("/weiboredirect") + "?code=ab12&state=" + page->state());
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_NEAR(storedLifetime(OpenPlatformKind::SinaWeibo), c.lifetime, 1e-3);
  }
}

}  // namespace
