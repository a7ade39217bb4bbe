#pragma once
// Shared by the network core's tests: the runtime context started from an information file of the
// test's own, and the maker's hosts pointed at the loopback server.

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/relaunch.h"
#include "platform/testing/test_environment.h"
#include "shell/context/cvn_app.h"

namespace nettest {

// Starts the runtime context with the repository's Info.plist and an information file holding the
// given entries (a channel of 0 unless they name one).
inline CvnApp& startApp(platform::Dictionary info = {}) {
  const std::string root = platform::testing::homePath() + "/resources";
  platform::files::createDirectories(root);
  platform::files::remove(root + "/Info.plist");
  EXPECT_TRUE(platform::files::copy(platform::testing::resourcesPath() + "/Info.plist", root + "/Info.plist"));
  if (!info.contains("appchannel")) info["appchannel"] = 0;
  EXPECT_TRUE(platform::writePropertyList(platform::Value(info), root + "/cvnapp.info"));
  platform::Resources::setRoot(root);
  CvnApp& app = CvnApp::currentApp();
  app.initialize();
  return app;
}

using platform::testing::relaunchProcess;

// Every host kind, domestic and international, at the base URL.
inline void pointHostsAt(const std::string& baseUrl) {
  for (const char* kind : {"config", "market", "marketimage", "markettest", "click", "push"}) {
    platform::ServerHosts::shared().set(kind, baseUrl);
    platform::ServerHosts::shared().set(std::string(kind) + "-intl", baseUrl);
  }
}

}  // namespace nettest
