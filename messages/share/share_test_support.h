#pragma once
// What the share kit's tests share: a window on a 3.5- or 4-inch screen in a language, the network
// up, the open platforms' hosts pointed at a loopback server, and the weibo notices heard.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/widgets/k_app_toast_view.h"
#include "messages/share/share_composer_page.h"
#include "messages/share/share_login_page.h"
#include "messages/share/share_logins.h"
#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/device/reachability.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/host/web_engine_process.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/outside/cvn_share_callbacks.h"

namespace sharetest {

// The share kit's tests wait only through the settle point: its pages load in the web engine and
// its requests cross the HTTP workers, so time moves by settleFor.
using platform::testing::settle;
using platform::testing::settleFor;

// A finger down and up on the middle of an element of the page the web view shows (by its id), in
// screen points through the window's touch path, as a person taps a button of a web page.
inline void tapPageElement(platform::WebView& web, const std::string& id) {
  const std::optional<platform::Rect> shown = platform::testing::visibleRectOnScreen(web);
  ASSERT_TRUE(shown) << "the page is not on screen";
  const std::string centre = web.stringByEvaluatingJavaScriptFromString(
      "(function(r){return (r.left + r.width / 2) + ' ' + (r.top + r.height / 2);})(document.getElementById('" + id +
      "').getBoundingClientRect())");
  double x = 0;
  double y = 0;
  ASSERT_EQ(std::sscanf(centre.c_str(), "%lf %lf", &x, &y), 2) << "no element " << id << " on the page";
  const platform::Point point{shown->origin.x + x, shown->origin.y + y};
  platform::TouchDispatcher::shared().touch(point, platform::TouchPhase::Began);
  platform::TouchDispatcher::shared().touch(point, platform::TouchPhase::Ended);
}

struct WeiboNotice {
  int weiboClass = 0;
  bool succeeded = false;
  int errorCode = 0;
};

class ShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    CvnApp::currentApp().loadInfo();
    useLanguage("zh-Hans");
    useScreen(568);
    platform::ServerHosts::shared().set("share", server.url("/share"));
    platform::ServerHosts::shared().set("weiboredirect", server.url("/weiboredirect"));
    platform::ServerHosts::shared().set("appstore", server.url("/appstore"));
    observation = platform::NotificationCenter::defaultCenter().observe(
        CvnShareCallbacks::kWeiboNotification, nullptr, [this](const platform::Notification& notice) {
          auto code = notice.userInfo.find(kShareErrorCodeKey);
          notices.push_back({notice.userInfo.at(CvnShareCallbacks::kWeiboClassKey).intValue(),
                             notice.userInfo.at(CvnShareCallbacks::kWeiboStatusKey).boolValue(),
                             code == notice.userInfo.end() ? 0 : code->second.intValue()});
        });
    showWindow();
  }
  void TearDown() override { platform::Reachability::setOverride(std::nullopt); }

  static void useLanguage(const std::string& language) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    platform::Locale::setCurrent(language == "en" ? "en_US" : language == "ja" ? "ja_JP" : "zh_CN");
  }
  static void useScreen(double height) {
    ASSERT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds({320, height});
  }
  void showWindow() {
    window = std::make_shared<platform::Window>();
    root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  static void setNetwork(bool up) {
    platform::Reachability::setOverride(up ? platform::NetworkStatus::ReachableViaWiFi : platform::NetworkStatus::NotReachable);
  }

  platform::testing::HttpTestServer server;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::ViewController> root;
  std::vector<WeiboNotice> notices;
  platform::ScopedObservation observation;
};

// A share test whose every host reaches the fixture servers, which can write down each request
// they answer.
class ShareFixtureTest : public ShareTest {
 protected:
  void startServers(std::string record = {}) {
    recordFile = std::move(record);
    std::string error;
    servers = startFixtureServers({.recordFile = recordFile, .logSink = [](const std::string&) {}}, &error);
    ASSERT_TRUE(servers) << error;
  }
  void TearDown() override {
    servers.reset();
    ShareTest::TearDown();
  }

  // The composer laid over the window as the share operation lays it; what it ends with is kept in
  // statuses.
  std::shared_ptr<kDailyAppSharePageViewController> showComposer(ShareComposerInfo info) {
    auto page = kDailyAppSharePageViewController::create(std::move(info), [this](int status) { statuses.push_back(status); });
    // As the share operation does: the page frames itself over the whole screen.
    window->addSubview(page->view());
    EXPECT_TRUE(settle());
    return page;
  }

  // The requests the servers wrote down that the filter keeps, oldest first.
  std::vector<platform::Value> recordedRequests(const std::function<bool(const platform::Value&)>& keep) const {
    std::vector<platform::Value> kept;
    const std::string text = platform::files::readText(recordFile).value_or("");
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      platform::Value line = platform::parseJSON(text.substr(start, end - start));
      if (keep(line)) kept.push_back(std::move(line));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return kept;
  }

  // The weibo share as a person takes it, on the servers' sign-in page (a web engine installed):
  // send in the composer opens the platform's sign-in page; its allow button signs in, the page
  // leaves and the toast says so; send again posts the wallpaper's share text and the toast says it
  // was shared. Each
  // screen on the way is handed to atStep: "composer", "sign_in", "signed_in", "shared".
  void shareThroughSignIn(platform::OpenPlatformKind kind, const std::function<void(const std::string&)>& atStep) {
    platform::testing::UserPath person;
    ShareComposerInfo info;
    info.title = "微博分享";
    info.microblogClass = static_cast<int>(kind);
    info.bodyText = platform::localizedString("wp_share_text");  // the wallpaper's share text
    auto composer = showComposer(std::move(info));
    atStep("composer");
    ASSERT_TRUE(person.tap("发送"));
    std::shared_ptr<kAppConnectViewController> signIn = SDKUtility::openPage();
    ASSERT_TRUE(signIn && signIn->view()->window()) << "send opens the sign-in page";
    ASSERT_TRUE(signIn->webView()->hasEngine());
    atStep("sign_in");

    tapPageElement(*signIn->webView(), "allow");
    // The page's own script follows the tap: only its end, the page gone with a login, tells.
    ASSERT_TRUE(platform::WebEngineProcess::runUntil(
        [&] { return ShareLogins::isBound(kind) && !signIn->view()->window(); }, 20))
        << "allow signs in and closes the page";
    ASSERT_TRUE(settle());
    EXPECT_EQ(toastText(), "微博 认证成功");
    EXPECT_TRUE(person.shows("发送")) << "the composer waits for the send";
    EXPECT_TRUE(statuses.empty());
    settleFor(0.5);  // the toast fades in
    atStep("signed_in");

    settleFor(4);  // the sign-in toast goes
    ASSERT_TRUE(person.tap("发送"));
    settleFor(0.5);
    EXPECT_EQ(statuses, std::vector<int>{0}) << "the post went out and the composer closed";
    EXPECT_EQ(toastText(), "微博\n分享成功");
    atStep("shared");
    settleFor(4);
  }

  static std::string toastText() {
    const auto& toast = kAppToastView::sharedeInstance().view();
    return toast ? toast->textView().text() : std::string();
  }

  std::string recordFile;
  std::unique_ptr<platform::fixtures::FixtureServer> servers;
  std::vector<int> statuses;
};

}  // namespace sharetest
