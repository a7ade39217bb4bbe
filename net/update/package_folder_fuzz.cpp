// A light-update manifest's branch path, as the server sends it. Whatever it holds, the folder the
// light update would replace lies strictly below the root its leading variable names: never the
// root, never above it, never reached through the link that leads out of Documents. And a folder it
// may replace is no kept place, neither lies in nor holds one, and has no part below its root named
// like a swap backup, which the launch would move back under another name.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "net/update/package_folder.h"
#include "platform/foundation/kept_places.h"
#include "platform/testing/fuzz_folder.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

namespace fs = std::filesystem;

const fs::path& home() {
  static const fs::path made = fs::canonical(platform::testing::fuzzFolder("package-folder"));
  return made;
}

// A home with the four roots, a folder outside them and a link from Documents to it.
const std::map<std::string, std::string>& roots() {
  static const std::map<std::string, std::string> made = [] {
    const fs::path& base = home();
    std::map<std::string, std::string> variables = {{"$(documents)", (base / "Documents").string()},
                                                    {"$(library)", (base / "Library").string()},
                                                    {"$(caches)", (base / "Library/Caches").string()},
                                                    {"$(packages)", (base / "Library/cvnpackages").string()}};
    for (const auto& [name, folder] : variables) fs::create_directories(folder);
    fs::create_directories(base / "outside");
    fs::create_directory_symlink(base / "outside", base / "Documents/link");
    return variables;
  }();
  return made;
}

// A few stores of the program in the fuzz home, as "/<path below the home>"; the night screen's
// folder exists and is empty.
const std::vector<std::string> kFuzzStores = {"/Documents/history.dat",  "/Documents/history.dat-journal",
                                              "/Documents/setting.plist", "/Documents/screensaver",
                                              "/Library/Cookies",         "/Library/Caches/wallpaperCaches"};

void registerFuzzStores() {
  fs::create_directories(home() / "Documents/screensaver");
  static const platform::KeptPlace* registered =
      new platform::KeptPlace([] { return home().string(); }, kFuzzStores);
  (void)registered;
}

// "<name>_<n>_<n>_<n>", each number with an optional minus, read without the code under test.
bool hasBackupForm(std::string_view name) {
  int numbers = 0;
  while (numbers < 3) {
    const std::size_t underscore = name.rfind('_');
    if (underscore == std::string_view::npos) return false;
    std::string_view number = name.substr(underscore + 1);
    if (!number.empty() && number.front() == '-') number.remove_prefix(1);
    if (number.empty()) return false;
    for (char c : number) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    name = name.substr(0, underscore);
    ++numbers;
  }
  return !name.empty();
}

bool isWithinOrHolds(const fs::path& a, const fs::path& b) {
  const std::string left = a.string() + "/";
  const std::string right = b.string() + "/";
  return left.rfind(right, 0) == 0 || right.rfind(left, 0) == 0;
}

// A folder the light update would replace: never a kept place or near one, never a backup's name,
// even where a package of the manifest filled it before.
void checkReplaceable(const std::string& folder, const std::string& root) {
  std::vector<std::string> folders;
  for (const auto& [name, path] : roots()) folders.push_back(path);
  if (package_folder::whyNotReplaceable(folder, folders, true)) return;
  for (const std::string& kept : kFuzzStores) {
    if (isWithinOrHolds(folder, home().string() + kept)) __builtin_trap();
  }
  for (const fs::path& part : fs::path(folder.substr(root.size() + 1))) {
    if (hasBackupForm(part.string())) __builtin_trap();
  }
}

// Variables replaced as the light update replaces them, without regard to case.
std::string substituted(std::string_view path, const std::string& name, const std::string& folder) {
  return folder + std::string(path.substr(name.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  registerFuzzStores();
  platform::testing::writeFuzzSeedsWhenAsked({
      "$(documents)/livemessage",
      "$(Caches)/com.vantrel.ios.remoteconfig",
      "$(documents)/a/../../x",
      "$(documents)/link/sub",
      "$(documents)/nonexist/../link/x",
      "$(packages)/./livemessage/",
      "$(documents)/history.dat-journal_1797335418_4242_26",
      "$(documents)/setting.plist_1_2_-3/sub",
      "$(caches)/wallpaperCaches_1_2_3",
      "$(documents)/charge_plan.dat",
      "$(library)/keychain.plist",
      "$(library)/Cookies/../Cookies",
      "$(documents)/localcache/",
      "$(documents)/screensaver",
      "$(caches)/wallpaperCaches\n_1_2_3",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  if (path.find('\0') != std::string_view::npos) return 0;
  const auto root = package_folder::leadingRoot(path, roots());
  if (!root) return 0;
  const std::optional<std::string> folder =
      package_folder::resolveBelow(substituted(path, root->first, root->second), root->second);
  if (!folder) return 0;
  const std::string prefix = root->second + "/";
  if (folder->compare(0, prefix.size(), prefix) != 0 || folder->size() == prefix.size()) __builtin_trap();
  if (folder->find("/../") != std::string::npos || folder->find("/./") != std::string::npos) __builtin_trap();
  const std::string outside = (home() / "outside").string();
  std::error_code error;
  if (fs::weakly_canonical(*folder, error).string().rfind(outside, 0) == 0) __builtin_trap();
  checkReplaceable(*folder, root->second);
  return 0;
}
