#pragma once
// Helpers for the shell's tests: the runtime context's files, a resources root of the test's own,
// a relaunch within one home, and property lists read back by Python's plistlib.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/command_output.h"
#include "platform/testing/relaunch.h"
#include "platform/testing/test_environment.h"
#include "shell/context/cvn_app.h"

namespace shell_testing {

inline std::string contextPath() { return platform::Sandbox::current().documentsPath() + "/cvnapp.context"; }

inline std::string remoteConfigPath() {
  return platform::Sandbox::current().cachesPath() + "/com.vantrel.ios.remoteconfig/remoteconfig.plist";
}

inline void writePlist(const platform::Value& root, const std::string& path) {
  platform::files::createDirectories(path.substr(0, path.rfind('/')));
  ASSERT_TRUE(platform::writePropertyList(root, path));
}

// A resources root in the test's home with the repository's Info.plist and the given information
// file (none when nil).
inline void useInformationFile(const platform::Value& info) {
  std::string root = platform::testing::homePath() + "/resources";
  platform::files::createDirectories(root);
  for (const char* kept : {"Info.plist", "device-profiles.plist"}) {
    platform::files::remove(root + "/" + kept);
    ASSERT_TRUE(platform::files::copy(platform::testing::resourcesPath() + "/" + kept, root + "/" + kept));
  }
  platform::files::remove(root + "/cvnapp.info");
  if (!info.isNil()) writePlist(info, root + "/cvnapp.info");
  platform::Resources::setRoot(root);
}

// The launch's calls on the context, in the order the application makes them.
inline CvnApp& launch() {
  CvnApp& app = CvnApp::currentApp();
  app.initialize();
  app.preFinishLaunching();
  return app;
}

using platform::testing::relaunchProcess;

// What Python's plistlib reads from the file, as "key=repr(value)" lines in key order.
inline std::string readWithPlistlib(const std::string& path) {
  std::string command =
      "python3 -c \"import plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb')); "
      "[print(k + '=' + repr(d[k])) for k in sorted(d)]\" '" +
      path + "' 2>&1";
  std::optional<platform::testing::CommandOutput> output = platform::testing::runCommand(command);
  return output ? output->out : "popen failed";
}

}  // namespace shell_testing
