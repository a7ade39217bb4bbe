#include "appearance/skins/skin_installer.h"

#include <filesystem>

#include "appearance/skin/skin_online_object.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"

namespace fs = std::filesystem;

namespace {

// Makes the skin's folder, so that a package only ever fills a folder of its own: anything of that
// name already there (another skin's folder, a link, a file) refuses the package. A folder without
// "info.plist" is what an install cut short leaves (nothing reads it as a skin) and is cleared
// first; a link inside it is removed, never followed. Empty on success, else why not.
std::string claimFolder(const fs::path& folder) {
  std::error_code code;
  const bool isFolder = fs::symlink_status(folder, code).type() == fs::file_type::directory;
  if (isFolder && fs::symlink_status(folder / "info.plist", code).type() == fs::file_type::not_found) {
    fs::remove_all(folder, code);
  }
  if (fs::create_directory(folder, code)) return {};
  if (code) return "cannot create the folder " + folder.filename().string() + ": " + code.message();
  return "the folder " + folder.filename().string() + " holds another skin";
}

}  // namespace

SkinInstallResult installSkinPackage(const std::string& zipPath, const std::string& skinsFolder,
                                     const std::string& folderName, const platform::Value& entry,
                                     const std::optional<std::string>& iconPNG,
                                     const platform::codec::UnzipLimits& limits) {
  SkinInstallResult result;
  const std::string folder = (fs::path(skinsFolder) / folderName).string();
  if (std::string taken = claimFolder(folder); !taken.empty()) {
    result.error = taken;
    return result;
  }
  platform::codec::UnzipResult unzipped = platform::codec::extractZip(zipPath, folder, limits);
  if (!unzipped.ok()) {
    platform::files::remove(folder);
    result.error = "the package does not unpack: " + unzipped.error;
    return result;
  }
  const std::string iconPath = (fs::path(folder) / "skin_icon.png").string();
  if (iconPNG && !platform::files::writeAtomically(iconPath, *iconPNG)) result.error = "cannot write the icon";
  platform::Value info = entry;
  info.set("skinFolder", folderName);
  SkinOnlineObject installed(info, skinsFolder);
  installed.setInstalledFolder(skinsFolder, folderName);
  installed.initImageDict();
  result.info = installed.info();
  platform::Value written = result.info;
  written.mutableDictionary().erase("skinFolder");
  std::string error;
  if (!platform::writePropertyList(written, (fs::path(folder) / "info.plist").string(), &error)) {
    platform::files::remove(folder);
    result.error = "cannot write info.plist: " + error;
    return result;
  }
  result.ok = true;
  return result;
}
