// A light-update manifest's branch path, as the server sends it. Whatever it holds, the folder the
// light update would replace lies strictly below the root its leading variable names: never the
// root, never above it, never reached through the link that leads out of Documents.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "net/update/package_folder.h"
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

// Variables replaced as the light update replaces them, without regard to case.
std::string substituted(std::string_view path, const std::string& name, const std::string& folder) {
  return folder + std::string(path.substr(name.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      "$(documents)/livemessage",
      "$(Caches)/com.vantrel.ios.remoteconfig",
      "$(documents)/a/../../x",
      "$(documents)/link/sub",
      "$(documents)/nonexist/../link/x",
      "$(packages)/./livemessage/",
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
  return 0;
}
