#include "appearance/skins/skin_installer.h"

#include <filesystem>

#include "appearance/skin/skin_online_object.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"

namespace fs = std::filesystem;

SkinInstallResult installSkinPackage(const std::string& zipPath, const std::string& skinsFolder,
                                     const std::string& folderName, const platform::Value& entry,
                                     const std::optional<std::string>& iconPNG,
                                     const platform::codec::UnzipLimits& limits) {
  SkinInstallResult result;
  const std::string folder = (fs::path(skinsFolder) / folderName).string();
  const bool existed = platform::files::exists(folder);
  platform::codec::UnzipResult unzipped = platform::codec::extractZip(zipPath, folder, limits);
  if (!unzipped.ok()) {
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
    if (!existed) platform::files::remove(folder);
    result.error = "cannot write info.plist: " + error;
    return result;
  }
  result.ok = true;
  return result;
}
