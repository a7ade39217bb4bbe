#pragma once
// Shared by the message center screens' tests: the interface language, messages put straight into
// the store, and the message center pushed on the home tab of a tab bar whose other tabs are the
// charging page and the market.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "messages/center/messages_manage.h"
#include "messages/screens/new_message_center_view_controller.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/device/device.h"
#include "platform/testing/settle.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/tabs_test_support.h"

namespace message_screens_testing {

// Tests wait for the program only through the settle point, and let time pass with settleFor, so
// that what the bus, the network and the workers hand back in between acts at its time.
using platform::testing::settle;
using platform::testing::settleFor;


inline void useLanguage(const std::string& language) {
  platform::Languages::setPreferred({language});
  platform::Locale::setCurrent(language == "en" ? "en_US" : language == "ja" ? "ja_JP" : "zh_CN");
  platform::dropLocalizedStringCache();
}

// A message added to the store now (it stamps "id", "new" and "date").
inline void addMessage(platform::Dictionary message) {
  MessagesManage::sharedSingleton().addMessage(platform::Value(std::move(message)));
}

inline platform::Dictionary pushMessage(int subType, const std::string& typeUrl = {}, const std::string& url = {}) {
  platform::Dictionary message{{"type", platform::Value(400)},
                               {"subType", platform::Value(subType)},
                               {"titles", platform::Value::dictionary({{"default", "Server news"}})},
                               {"contents", platform::Value::dictionary({{"default", "Read all about it"}})},
                               {"iconUrl", platform::Value(" ")}};
  if (!typeUrl.empty()) message["typeurl"] = platform::Value(typeUrl);
  if (!url.empty()) message["url"] = platform::Value(url);
  return message;
}

class MessageScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useLanguage("zh-Hans");
    CvnApp::currentApp().initialize();
  }

  // The tab bar on a screen of that height, the message center pushed on the home tab.
  std::shared_ptr<NewMessageCenterViewController> showCenter(double height = 480) {
    EXPECT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone4,1"));
    platform::Screen::setMainBounds({320, height});
    shown = tabs_testing::showTabs({"NewStateViewController", "ChargingViewController", "FreeAppRootViewController"});
    shown.window->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
    shown.tabs->setSelectedIndex(0);
    auto page = NewMessageCenterViewController::create();
    shown.tabs->currentSelectedNavigationController()->pushViewController(page, false);
    settleFor(0.1);
    return page;
  }

  tabs_testing::ShownTabs shown;
};

}  // namespace message_screens_testing
