#pragma once
// What the share kit's tests share: a window on a 3.5- or 4-inch screen in a language, the network
// up, the open platforms' hosts pointed at a loopback server, and the weibo notices heard.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "messages/share/share_composer_page.h"
#include "messages/share/share_login_page.h"
#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/device/reachability.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/outside/cvn_share_callbacks.h"

namespace sharetest {

// The share kit's tests wait only through the settle point: its pages load in the web engine and
// its requests cross the HTTP workers, so time moves by settleFor.
using platform::testing::settle;
using platform::testing::settleFor;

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
    // As the share operation does: the page frames itself below the status bar.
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

  std::string recordFile;
  std::unique_ptr<platform::fixtures::FixtureServer> servers;
  std::vector<int> statuses;
};

}  // namespace sharetest
