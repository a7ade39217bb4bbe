#include "app/launch/seam_audit_test_support.h"

#include <filesystem>
#include <sstream>

#include "battery/core/battery_test_support.h"
#include "common/ports/ports.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"
#include "shell/intro/introduction_eula_view.h"
#include "shell/intro/introduction_mask_layer.h"


std::shared_ptr<CorvaneApplication> launchTheProgram() {
  platform::UserDefaults::standard().setBool(true, IntroductionMaskLayer::kDecidedKey);
  platform::UserDefaults::standard().setBool(true, IntroductionEulaView::kAcceptedKey);
  battery_testing::useBatteryScript("0 0.40 unplugged\n");
  CvnApp::currentApp().initialize();
  auto application = std::make_shared<CorvaneApplication>(false);
  platform::Application::shared().setDelegate(application);
  battery_testing::activateApplication();
  platform::RunLoop::main().advanceBy(10);
  return application;
}

std::string sourceRoot() { return std::filesystem::path(platform::testing::resourcesPath()).parent_path().string(); }

std::map<std::string, int> includeOrderLines() {
  std::map<std::string, int> lines;
  std::istringstream table(platform::files::readText(sourceRoot() + "/scripts/include-order.txt").value_or(""));
  int number = 0;
  for (std::string line; std::getline(table, line);) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word.starts_with("#") || word == "together") continue;
    for (++number; !word.empty(); word.clear(), words >> word) lines[word] = number;
  }
  return lines;
}

// An object taken from the compiler cache may carry the path of another checkout of the same tree,
// and a compiler given relative paths records them from its build folder, wherever that lies; so
// past the root's own prefix the path is the shortest tail of the recorded one that names a file of
// this tree.
std::string pathFromTheRoot(std::string file) {
  const std::string root = sourceRoot() + "/";
  if (file.starts_with(root)) return file.substr(root.size());
  while (file.starts_with("../") || file.starts_with("./")) file.erase(0, file.find('/') + 1);
  if (!file.starts_with("/") && std::filesystem::exists(root + file)) return file;
  for (std::size_t slash = file.rfind('/'); slash != std::string::npos && slash > 0; slash = file.rfind('/', slash - 1)) {
    const std::string tail = file.substr(slash + 1);
    if (tail.find('/') != std::string::npos && std::filesystem::exists(root + tail)) return tail;
  }
  return file;
}

std::string listedFolderOf(const std::string& path, const std::map<std::string, int>& lines) {
  std::string found;
  for (const auto& [folder, line] : lines) {
    if ((path == folder || path.starts_with(folder + "/")) && folder.size() > found.size()) found = folder;
  }
  return found;
}

std::string declaringFolderOf(const ports::AnySlot& slot, const std::map<std::string, int>& lines) {
  return listedFolderOf(pathFromTheRoot(slot.file()), lines);
}
