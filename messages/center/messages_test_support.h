#pragma once
// Helpers shared by the message center's tests: delivering what the bus holds, reading the store
// as (type, subType) pairs, counting the store's count notices, launching the runtime context a
// given number of times, and a resources root with a string table of the test's own.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/relaunch.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "shell/context/cvn_app.h"

namespace messages_testing {

// Tests wait for the program only through the settle point, and let time pass with settleFor, so
// that what the bus, the network and the workers hand back in between acts at its time.
using platform::testing::settle;
using platform::testing::settleFor;


using TypeAndSubType = std::pair<int, int>;

// The stored messages, newest first.
inline std::vector<TypeAndSubType> storedTypes() {
  std::vector<TypeAndSubType> types;
  for (const platform::Value& message : MessagesManage::sharedSingleton().messages()) {
    types.emplace_back(MessagesItem::type(message), MessagesItem::subtype(message));
  }
  return types;
}

// Counts "MessagesManageNotification.MessagesCountChange" while it lives.
class CountNoticeCounter {
 public:
  CountNoticeCounter() {
    platform::NotificationCenter::defaultCenter().addObserver(this, MessagesManage::kCountChangeNotification, nullptr,
                                                              [this](const platform::Notification&) { ++count; });
  }
  ~CountNoticeCounter() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  CountNoticeCounter(const CountNoticeCounter&) = delete;
  CountNoticeCounter& operator=(const CountNoticeCounter&) = delete;
  int count = 0;
};

// The runtime context after its n-th launch in this home (every singleton is dropped between the
// launches, as between two runs of the application).
inline CvnApp& launchTimes(int n) {
  for (int i = 1; i < n; ++i) {
    CvnApp& app = CvnApp::currentApp();
    app.initialize();
    app.preFinishLaunching();
    platform::testing::relaunchProcess();
  }
  CvnApp& app = CvnApp::currentApp();
  app.initialize();
  app.preFinishLaunching();
  return app;
}

// A resources root in the test's home with the repository's property lists and this English
// string table.
inline void useEnglishStrings(const std::string& strings) {
  const std::string root = platform::testing::homePath() + "/resources";
  platform::files::createDirectories(root + "/en.lproj");
  for (const char* kept : {"Info.plist", "device-profiles.plist", "cvnapp.info"}) {
    ASSERT_TRUE(platform::files::copy(platform::testing::resourcesPath() + "/" + kept, root + "/" + kept));
  }
  ASSERT_TRUE(platform::files::writeFile(root + "/en.lproj/Localizable.strings", strings));
  platform::Resources::setRoot(root);
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
}

}  // namespace messages_testing
