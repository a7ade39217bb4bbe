/*
 * Builds a skin record from its dictionary and answers for its pictures, icon and changing state.
 * The constructor copies the fields out of info_ and takes the presence of an image index as the
 * mark of an installed skin. Picture look-ups go from a name through that index to a path under
 * uncompressDirectory_, so the folder has to be set before the index is built from disk. The
 * setters that notify store the new value first and then tell the observers.
 */
#include "appearance/skin/skin_online_object.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/resources.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/ui/screen.h"

namespace fs = std::filesystem;

namespace {

// The entries of a folder in name order, so that the index is the same on every machine.
std::vector<fs::directory_entry> sortedEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  // With the error code passed in, a folder that cannot be opened gives no entries instead of
  // throwing.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) entries.push_back(entry);
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
  return entries;
}

// Matches anywhere in the path, so a "__MACOSX" folder is dropped before indexFolder goes into it.
bool isPackageLitter(const std::string& relativePath) {
  return relativePath.find("__MACOSX") != std::string::npos || relativePath.find(".DS_Store") != std::string::npos;
}

// Depth first: a folder's files come before the files of the folders after it.
void indexFolder(const fs::path& root, const fs::path& folder, platform::Dictionary& index) {
  for (const fs::directory_entry& entry : sortedEntries(folder)) {
    std::string relative = entry.path().lexically_relative(root).string();
    if (isPackageLitter(relative)) continue;
    std::error_code ec;
    if (entry.is_directory(ec)) {
      // is_directory() follows links, so a linked folder gets this far; it is left out because it
      // could lead out of the skin or round in a loop.
      if (!entry.is_symlink(ec)) indexFolder(root, entry.path(), index);
      continue;
    }
    // The key is the bare file name: of "a/bg.png" and "b/bg.png", "bg.png" ends up as "b/bg.png".
    if (entry.is_regular_file(ec)) index[entry.path().filename().string()] = relative;
  }
}

// The index comes from a downloaded package: a path that is absolute or climbs out of the skin's
// folder is refused, so that a skin can only ever serve its own files.
bool staysInside(const std::string& relativePath) {
  fs::path path(relativePath);
  if (relativePath.empty() || path.is_absolute()) return false;
  // Whole parts are compared: "a/../b.png" is refused although it would end inside, while
  // "a..b.png" passes.
  return std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

}  // namespace

std::shared_ptr<SkinOnlineObject> SkinOnlineObject::objectWithDictionary(const platform::Value& dictionary,
                                                                         const std::string& skinsFolder) {
  return std::make_shared<SkinOnlineObject>(dictionary, skinsFolder);
}

std::shared_ptr<SkinOnlineObject> SkinOnlineObject::objectWithJson(std::string_view json,
                                                                   const std::string& skinsFolder) {
  platform::Value dictionary = platform::parseJSON(json);
  if (!dictionary.isDictionary()) return nullptr;
  return objectWithDictionary(dictionary, skinsFolder);
}

SkinOnlineObject::SkinOnlineObject(const platform::Value& dictionary, const std::string& skinsFolder)
    : info_(dictionary.isDictionary() ? dictionary : platform::Value(platform::Dictionary{})) {
  skinId_ = info_["id"].stringValue();
  name_ = info_["sname"].stringValue();
  version_ = info_["sv"].floatValue();
  dataVersion_ = info_["sdv"].floatValue();
  iconURL_ = info_["ic"].stringValue();
  remoteCacheSkinFolder_ = info_["remoteCacheSkinFolder"].stringValue();
  // An empty index counts too; only a record without one stays in kSkinStateNone with no folder.
  if (!info_[kImageIndexKey].isNil()) {
    skinState_ = kSkinStateInstalled;
    skinFolder_ = info_["skinFolder"].stringValue();
    uncompressDirectory_ = (fs::path(skinsFolder) / skinFolder_).string();
    const std::string iconPath = (fs::path(uncompressDirectory_) / "skin_icon.png").string();
    if (platform::files::exists(iconPath)) iconFile_ = iconPath;
  }
}

platform::PixelSides SkinOnlineObject::iconPixels() {
  return platform::ImageCache::pixelsDrawn({kIconSide, kIconSide}, platform::Screen::main().scale());
}

bool SkinOnlineObject::isEqual(const platform::ValueObject& other) const {
  auto* skin = dynamic_cast<const SkinOnlineObject*>(&other);
  return skin && skin->skinId_ == skinId_;
}

std::string SkinOnlineObject::description() const { return "<SkinOnlineObject " + skinId_ + " " + name_ + ">"; }

std::string SkinOnlineObject::imagePathForName(std::string_view name) const {
  const platform::Value index = info_[kImageIndexKey];
  if (!index.isDictionary() || uncompressDirectory_.empty()) return {};
  std::string searched(name);
  // "bg" is looked up as "bg.png"; the test is case-sensitive, so "bg.PNG" becomes "bg.PNG.png".
  if (searched.find(".png") == std::string::npos) searched += ".png";
  const std::string* relative = index[searched].asText();
  if (!relative || !staysInside(*relative)) return {};
  return (fs::path(uncompressDirectory_) / *relative).string();
}

std::string SkinOnlineObject::pathForResource(std::string_view name, std::string_view type) const {
  if (isInstalled()) {
    std::string found = platform::ResourceBundle(uncompressDirectory_).pathForResource(name, type);
    if (!found.empty()) return found;
  }
  return platform::Resources::pathForResource(name, type);
}

// Starts from an empty index, so files deleted since the last walk drop out. Without a folder the
// empty index is still stored, and a record later made from this info() would count as installed.
void SkinOnlineObject::initImageDict() {
  platform::Dictionary index;
  if (!uncompressDirectory_.empty()) indexFolder(uncompressDirectory_, uncompressDirectory_, index);
  info_.set(kImageIndexKey, platform::Value(std::move(index)));
}

platform::ScopedObservation SkinOnlineObject::observe(KeyObserver observer) {
  // The observer is moved into the list below, so a copy is kept for the first calls.
  KeyObserver initial = observer;
  platform::ScopedObservation token = observers_.hold(std::move(observer));
  for (std::string_view key : {"icon", "isEditing", "skinState", "downloadPercent"}) initial(key);
  return token;
}

void SkinOnlineObject::tell(std::string_view key) const {
  observers_.forEach([key](const KeyObserver& observer) { observer(key); });
}

std::shared_ptr<platform::Image> SkinOnlineObject::icon() const {
  if (icon_ || iconFile_.empty()) return icon_;
  // The path is taken out before the read, so a file that does not decode is tried and logged
  // once, not at every draw; hasIcon() is false from then on.
  const std::string path = std::exchange(iconFile_, std::string());
  // Icons are drawn for the double-density screen, as they come from the list's server.
  std::optional<platform::Data> bytes = platform::files::readFile(path, platform::kImageFileMaximumBytes);
  icon_ = bytes ? platform::ImageCache::decodeWithinLimit(*bytes, 2, iconPixels()) : nullptr;
  if (!icon_) platform::log("skin", "the icon of skin " + skinId_ + " does not read: " + path);
  return icon_;
}

void SkinOnlineObject::setIcon(std::shared_ptr<platform::Image> icon) {
  icon_ = std::move(icon);
  // Otherwise setting a null icon would let icon() decode the earlier file.
  iconFile_.clear();
  tell("icon");
}

void SkinOnlineObject::setIconFile(std::string path) {
  // icon() returns a picture in memory before it looks at a noted file, so the old one has to go.
  icon_.reset();
  iconFile_ = std::move(path);
}

void SkinOnlineObject::setDownloadPercent(float percent) {
  downloadPercent_ = percent;
  tell("downloadPercent");
}

void SkinOnlineObject::setSkinState(std::int32_t state) {
  skinState_ = state;
  tell("skinState");
}

void SkinOnlineObject::setEditing(bool editing) {
  isEditing_ = editing;
  tell("isEditing");
}

// Changes only the folder, which makes isInstalled() true. The state and the index stay as they
// were; initImageDict() has to come after this call, as it walks the folder set here.
void SkinOnlineObject::setInstalledFolder(const std::string& skinsFolder, const std::string& folderName) {
  skinFolder_ = folderName;
  uncompressDirectory_ = (fs::path(skinsFolder) / folderName).string();
}
