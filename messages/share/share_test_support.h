#pragma once
// What the share kit's tests share: a window on a 3.5- or 4-inch screen in a language, the network
// up, the open platforms' hosts pointed at a loopback server, and the weibo notices heard.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "messages/share/share_login_page.h"
#include "platform/device/device.h"
#include "platform/device/reachability.h"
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

}  // namespace sharetest
