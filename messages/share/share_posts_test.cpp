// The composer's posts, each a request to its platform's host answered by the simulated servers:
// what each carries (the fields, form or multipart, the picture), what each answer makes of the
// post and of the login, and that the token never shows in an address or the log. The person taps
// the send button; the servers answer the failure the stored token asks for ("fail:A:B").

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "messages/share/share_composer_page.h"
#include "messages/share/share_logins.h"
#include "messages/share/share_posts.h"
#include "messages/share/share_test_support.h"
#include "net/fixture_servers.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/graphics/image.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/screen.h"

namespace {

using namespace sharetest;
using platform::OpenPlatformKind;

class SharePostTest : public ShareFixtureTest {
 protected:
  void SetUp() override {
    ShareFixtureTest::SetUp();
    startServers(platform::testing::makeTemporaryFolder() + "/record.jsonl");
  }

  std::shared_ptr<kDailyAppSharePageViewController> openComposer(int kind, std::string imageName = {},
                                                                 std::string imageUrl = {},
                                                                 std::shared_ptr<const platform::Image> image = nullptr) {
    ShareComposerInfo info;
    info.title = "QQ空间分享";
    info.microblogClass = kind;
    info.bodyText = "满电了 #电池#";
    info.appName = "VantrelCorvane";
    info.url = "http://example.test/app";
    info.siteName = "Corvane";
    info.siteFromUrl = "http://example.test/";
    if (!imageName.empty()) info.imageName = std::move(imageName);
    info.imageUrl = std::move(imageUrl);
    info.image = std::move(image);
    auto page = showComposer(std::move(info));
    pages.push_back(page);  // as the share operation holds it while it is on screen
    return page;
  }

  static void logIn(OpenPlatformKind kind, const std::string& token) {
    ShareLogins::store(kind, {token, "fixture-user", platform::nowSince1970() + 3600});
  }

  // The person taps send, and the message box a refusal may bring is closed.
  void tapSend() {
    person.tap("发送");
    settleFor(1);
    if (!platform::AlertView::visibleAlerts().empty()) {
      alerts.push_back(platform::AlertView::visibleAlerts().front()->message());
      person.tap("确定");
      settleFor(1);
    }
  }

  // The posts the servers received, oldest first.
  std::vector<platform::Value> posts() const {
    return recordedRequests([](const platform::Value& request) { return request["form"].isDictionary(); });
  }

  platform::testing::UserPath person;
  std::vector<std::shared_ptr<kDailyAppSharePageViewController>> pages;
  std::vector<std::string> alerts;
};

TEST_F(SharePostTest, SinaWeiboUploadsThePictureAsMultipartAndUpdatesATextAloneAsAForm) {
  logIn(OpenPlatformKind::SinaWeibo, "sina-token-51");
  openComposer(1);
  tapSend();
  EXPECT_EQ(statuses, std::vector<int>{0});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices.back().weiboClass, 2);
  EXPECT_TRUE(notices.back().succeeded);

  // A picture that cannot be loaded leaves the text alone.
  openComposer(1, "gone.png", servers->baseUrl("share") + "/no/such/picture.png");
  tapSend();
  EXPECT_EQ(statuses, (std::vector<int>{0, 0}));

  const std::vector<platform::Value> received = posts();
  ASSERT_EQ(received.size(), 2u);
  const struct {
    const char* path;
    bool multipart;
  } expected[] = {{"/sina/2/statuses/upload.json", true}, {"/sina/2/statuses/update.json", false}};
  for (std::size_t i = 0; i < received.size(); ++i) {
    const platform::Value& post = received[i];
    EXPECT_EQ(post["path"].stringValue(), expected[i].path);
    EXPECT_EQ(post["multipart"].boolValue(), expected[i].multipart) << expected[i].path;
    EXPECT_EQ(post["query"].stringValue(), "") << "the token stays out of the address";
    EXPECT_EQ(post["form"]["source"].stringValue(), "5071284916");
    EXPECT_EQ(post["form"]["uid"].stringValue(), share_settings::sinaOfficialAccountId());
    EXPECT_EQ(post["form"]["access_token"].stringValue(), "given");
    EXPECT_EQ(post["form"]["status"].stringValue(), "满电了 #电池#");
    EXPECT_EQ(post["files"]["pic"].isDictionary(), expected[i].multipart) << expected[i].path;
  }
  EXPECT_GT(received[0]["files"]["pic"]["bytes"].integerValue(), 1000);
}

// Each post sends the picture its own share gave: a charging share after a battery share posts the
// charging picture (both come under the default name), the next charging share its own, and a
// landscape capture goes out as it came, not as the preview turned it.
TEST_F(SharePostTest, EachPostSendsThePictureItsShareGave) {
  logIn(OpenPlatformKind::TencentWeibo, "tencent-token-8");
  openComposer(2);  // the battery share: the application's own picture, loaded and cached
  tapSend();
  const std::shared_ptr<platform::Image> charging[] = {platform::Image::placeholder({40, 30}),
                                                       platform::Image::placeholder({20, 20})};
  for (const auto& picture : charging) {
    openComposer(2, {}, {}, picture);
    tapSend();
  }
  logIn(OpenPlatformKind::SinaWeibo, "sina-token-3");
  const platform::Size screen = platform::Screen::main().bounds().size;
  const std::shared_ptr<platform::Image> capture = platform::Image::placeholder({screen.height, screen.width});
  auto page = openComposer(1, {}, {}, capture);
  ASSERT_TRUE(page->previewImage());
  const auto given = static_cast<std::int64_t>(capture->pngData()->size());
  ASSERT_NE(static_cast<std::int64_t>(page->previewImage()->pngData()->size()), given) << "the preview is turned";
  tapSend();

  const std::vector<platform::Value> received = posts();
  ASSERT_EQ(received.size(), 4u);
  auto pictureBytes = [&](std::size_t post) { return received[post]["files"]["pic"]["bytes"].integerValue(); };
  EXPECT_GT(pictureBytes(0), 1000) << "the application's picture";
  EXPECT_EQ(pictureBytes(1), static_cast<std::int64_t>(charging[0]->pngData()->size()));
  EXPECT_EQ(pictureBytes(2), static_cast<std::int64_t>(charging[1]->pngData()->size()));
  EXPECT_EQ(received[3]["path"].stringValue(), "/sina/2/statuses/upload.json");
  EXPECT_EQ(pictureBytes(3), given);
}

TEST_F(SharePostTest, ARefusedSinaWeiboPostAsksToBindAgainAndThePageStays) {
  logIn(OpenPlatformKind::SinaWeibo, "fail:403:21327");
  auto page = openComposer(1);
  tapSend();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices.back().weiboClass, 1) << "the platform's refusal reads as a failed login";
  EXPECT_FALSE(notices.back().succeeded);
  EXPECT_TRUE(statuses.empty());
  EXPECT_FALSE(page->isSending());
  EXPECT_TRUE(person.shows("发送"));
}

// Sina Weibo's request layer sends only with a login that has not expired: an expired one asks the
// person to log in again; none sends nothing and says nothing.
TEST_F(SharePostTest, SinaWeiboSendsNothingWithoutALiveLogin) {
  EXPECT_FALSE(share_posts::postSinaWeibo("hello", std::nullopt));
  EXPECT_TRUE(notices.empty());
  ShareLogins::store(OpenPlatformKind::SinaWeibo, {"sina-token-2", "fixture-user", platform::nowSince1970() - 1});
  EXPECT_FALSE(share_posts::postSinaWeibo("hello", std::nullopt));
  settle();
  ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(platform::AlertView::visibleAlerts().front()->message(), "请重新登录！");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices.back().weiboClass, 1);
  EXPECT_FALSE(notices.back().succeeded);
  EXPECT_TRUE(posts().empty());
}

TEST_F(SharePostTest, TencentWeiboPostsThePictureAndItsAnswersKeepOrEndTheLogin) {
  const struct {
    const char* token;
    bool succeeded;
    int errorCode;
    bool keepsLogin;
    const char* messageBox;
  } cases[] = {
      {"tencent-token-8", true, 0, true, nullptr},
      {"fail:3:101", false, 0, false, "密码有误"},
      {"fail:3:37", false, kShareTokenRejectedCode, false, "Token 失效"},
      {"fail:3:39", false, 0, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    logIn(OpenPlatformKind::TencentWeibo, c.token);
    notices.clear();
    statuses.clear();
    alerts.clear();
    openComposer(2);
    tapSend();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.back().weiboClass, 2);
    EXPECT_EQ(notices.back().succeeded, c.succeeded);
    EXPECT_EQ(notices.back().errorCode, c.errorCode);
    EXPECT_EQ(statuses, std::vector<int>{c.succeeded ? 0 : 2});
    EXPECT_EQ(ShareLogins::isBound(OpenPlatformKind::TencentWeibo), c.keepsLogin);
    EXPECT_EQ(alerts, c.messageBox ? std::vector<std::string>{c.messageBox} : std::vector<std::string>{});
  }
  const std::vector<platform::Value> received = posts();
  ASSERT_EQ(received.size(), 4u);
  const platform::Value& post = received.front();
  EXPECT_EQ(post["path"].stringValue(), "/tencent/api/t/add_pic");
  EXPECT_TRUE(post["multipart"].boolValue());
  EXPECT_GT(post["files"]["pic"]["bytes"].integerValue(), 1000);
  for (const auto& [field, value] : {std::pair{"oauth_consumer_key", "462953780"}, {"openid", "fixture-user"},
                                     {"format", "json"}, {"clientip", "CLIENTIP"}, {"syncflag", "0"},
                                     {"content", "满电了 #电池#"}, {"access_token", "given"}}) {
    EXPECT_EQ(post["form"][field].stringValue(), value) << field;
  }
}

TEST_F(SharePostTest, QQSpaceSharesItsFieldsAndARejectedTokenEndsTheLogin) {
  const struct {
    const char* token;
    bool succeeded;
    int errorCode;
    bool keepsLogin;
  } cases[] = {
      {"qq-token-4", true, 0, true},
      {"fail:-9035", false, kShareTokenRejectedCode, false},
      {"fail:-5", false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    logIn(OpenPlatformKind::QQSpace, c.token);
    notices.clear();
    statuses.clear();
    openComposer(3, "shot.png", "http://example.test/shot.png");
    tapSend();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.back().succeeded, c.succeeded);
    EXPECT_EQ(notices.back().errorCode, c.errorCode);
    EXPECT_EQ(statuses, std::vector<int>{c.succeeded ? 0 : 2});
    EXPECT_EQ(ShareLogins::isBound(OpenPlatformKind::QQSpace), c.keepsLogin);
  }
  const std::vector<platform::Value> received = posts();
  ASSERT_EQ(received.size(), 3u);
  const platform::Value& post = received.front();
  EXPECT_EQ(post["path"].stringValue(), "/qq/share/add_share");
  for (const auto& [field, value] :
       {std::pair{"title", "QQ空间分享"}, {"url", "http://example.test/app"}, {"comment", "满电了 #电池#"},
        {"summary", "VantrelCorvane"}, {"images", "http://example.test/shot.png"}, {"format", "json"}, {"type", "4"},
        {"site", "Corvane"}, {"fromurl", "http://example.test/"}, {"nswb", "1"}, {"oauth_consumer_key", "100384729"},
        {"openid", "fixture-user"}, {"access_token", "given"}}) {
    EXPECT_EQ(post["form"][field].stringValue(), value) << field;
  }
}

TEST_F(SharePostTest, APostWithoutAnAnswerFailsAndNoTokenReachesTheLog) {
  platform::LogCapture log;
  logIn(OpenPlatformKind::QQSpace, "qq-secret-token-77");
  platform::ServerHosts::shared().set("share", server.refusingUrl("/share"));
  openComposer(3);
  tapSend();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_FALSE(notices.back().succeeded);
  EXPECT_EQ(statuses, std::vector<int>{2});
  EXPECT_TRUE(ShareLogins::isBound(OpenPlatformKind::QQSpace));
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find("qq-secret-token-77"), std::string::npos) << line;
}

}  // namespace
