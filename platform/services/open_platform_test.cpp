#include "platform/services/open_platform.h"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/services/service_journal.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

using Outcome = OpenPlatformLoginResult::Outcome;

struct Results {
  std::vector<OpenPlatformLoginResult> logins;
  std::vector<OpenPlatformPostResult> posts;
  OpenPlatform::LoginCompletion login() {
    return [this](const OpenPlatformLoginResult& r) { logins.push_back(r); };
  }
  OpenPlatform::PostCompletion post() {
    return [this](const OpenPlatformPostResult& r) { posts.push_back(r); };
  }
};

TEST(OpenPlatform, LoginOutcomesArriveOnTheMainLoop) {
  OpenPlatform& qq = OpenPlatform::shared(OpenPlatformKind::QQSpace);
  Results results;
  qq.login({"get_simple_user_info", "add_share"}, results.login());
  EXPECT_TRUE(qq.isLoginPending());
  qq.login({"add_share"}, results.login());  // the first is cancelled
  qq.completeLogin("token-1", "user-1", 3600);
  EXPECT_TRUE(results.logins.empty());
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(results.logins.size(), 2u);
  EXPECT_EQ(results.logins[0].outcome, Outcome::Cancelled);
  EXPECT_EQ(results.logins[1].outcome, Outcome::LoggedIn);
  EXPECT_EQ(results.logins[1].token.accessToken, "token-1");
  EXPECT_DOUBLE_EQ(results.logins[1].token.expirationSince1970, testing::clock().now() + 3600);
  EXPECT_TRUE(qq.isSessionValid());

  qq.login({}, results.login());
  qq.failLogin(110);
  qq.login({}, results.login());
  qq.cancelLogin();
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(results.logins.size(), 4u);
  EXPECT_EQ(results.logins[2].outcome, Outcome::Failed);
  EXPECT_EQ(results.logins[2].errorCode, 110);
  EXPECT_EQ(results.logins[3].outcome, Outcome::Cancelled);
  EXPECT_TRUE(qq.isSessionValid()) << "a failed or cancelled login keeps the stored token";
  const auto logins = ServiceJournal::shared().calls("openplatform", "login");
  ASSERT_EQ(logins.size(), 4u);
  EXPECT_EQ(valueFor(logins[0].arguments, "permissions").count(), 2u);
}

TEST(OpenPlatform, TokensAreKeptPerPlatformAndExpireByTheClock) {
  OpenPlatform& sina = OpenPlatform::shared(OpenPlatformKind::SinaWeibo);
  OpenPlatform& tencent = OpenPlatform::shared(OpenPlatformKind::TencentWeibo);
  EXPECT_FALSE(sina.token());
  EXPECT_FALSE(sina.isLoggedIn());
  EXPECT_TRUE(sina.isExpired());

  sina.setToken({"abc", "42", testing::clock().now() + 100});
  EXPECT_TRUE(sina.isSessionValid());
  EXPECT_FALSE(tencent.token());
  EXPECT_EQ(sina.token()->userId, "42");

  RunLoop::main().advanceBy(100);
  EXPECT_TRUE(sina.isLoggedIn());
  EXPECT_TRUE(sina.isExpired());
  EXPECT_FALSE(sina.isSessionValid());

  sina.setToken({"abc", "", testing::clock().now() + 100});
  EXPECT_FALSE(sina.isLoggedIn()) << "no user id";
  sina.logOut();
  EXPECT_FALSE(sina.token());
}

TEST(OpenPlatform, PostsNeedAValidSessionAndAnswerWithTheSetCode) {
  OpenPlatform& tencent = OpenPlatform::shared(OpenPlatformKind::TencentWeibo);
  Results results;
  tencent.post({"before login", std::nullopt, {}}, results.post());
  tencent.setToken({"t", "u", testing::clock().now() + 60});
  tencent.post({"hello", Data{1, 2, 3}, {}}, results.post());
  tencent.setPostErrorCode(36, "token rejected");
  tencent.post({"again", std::nullopt, {{"format", "json"}}}, results.post());
  EXPECT_TRUE(results.posts.empty());
  RunLoop::main().runUntilIdle();

  ASSERT_EQ(results.posts.size(), 3u);
  EXPECT_FALSE(results.posts[0].succeeded);
  EXPECT_EQ(results.posts[0].errorCode, kOpenPlatformErrorNoSession);
  EXPECT_TRUE(results.posts[1].succeeded);
  EXPECT_FALSE(results.posts[2].succeeded);
  EXPECT_EQ(results.posts[2].errorCode, 36);
  EXPECT_EQ(results.posts[2].errorText, "token rejected");

  const auto posts = ServiceJournal::shared().calls("openplatform", "post");
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(valueFor(posts[1].arguments, "image").data().size(), 3u);
  EXPECT_EQ(valueFor(posts[2].arguments, "parameters")["format"], Value("json"));
  EXPECT_EQ(valueFor(posts[2].arguments, "platform"), Value("TencentWeibo"));
}

}  // namespace
}  // namespace platform
