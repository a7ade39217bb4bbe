#pragma once
// Unpacking a downloaded skin package into Documents/skins/<folder>: run on a worker. The package
// is outside input: it unpacks only through codec::extractZip (nothing outside the folder, no link
// or special file, within the size and entry limits, all or nothing), so a refused package leaves
// the skins folder as it was. The folder is made for the package: one that already holds a skin
// (or is a link or a file) refuses it, so that a newcomer never overwrites an installed skin's files
// or record. The installed folder's "info.plist" (the list entry plus the image index) is written
// atomically, last, so a folder without it is never taken for a skin.

#include <optional>
#include <string>

#include "platform/codec/zip_reader.h"
#include "platform/foundation/value.h"

struct SkinInstallResult {
  bool ok = false;
  std::string error;    // why it failed, for the log
  platform::Value info;  // the record as written to "info.plist", image index included
};

// folderName is a plain name (skin_rules::folderNameFor). iconPNG, when given, becomes the folder's
// "skin_icon.png" (replacing the package's own).
SkinInstallResult installSkinPackage(const std::string& zipPath, const std::string& skinsFolder,
                                     const std::string& folderName, const platform::Value& entry,
                                     const std::optional<std::string>& iconPNG,
                                     const platform::codec::UnzipLimits& limits);
