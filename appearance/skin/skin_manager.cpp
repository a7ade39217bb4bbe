#include "appearance/skin/skin_manager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "appearance/skin/skin_style_file.h"
#include "platform/device/device.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/net/http_queue.h"
#include "platform/net/image_cache.h"
#include "platform/ui/screen.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultSkinIcon = "skin_icon_default@2x.png";

std::unique_ptr<SkinManager>& sharedSkinManagerSlot() {
  static std::unique_ptr<SkinManager> slot;
  return slot;
}

// Creates the folder when it is not there. A plain file in its place is left alone (it may be
// something of the user's); the lists then hold the default skin alone.
void makeSkinFolder(const std::string& path) {
  bool isFolder = false;
  if (platform::files::exists(path, &isFolder) && isFolder) return;
  if (!platform::files::createDirectories(path)) platform::log("skin", "cannot create the folder " + path);
}

std::vector<std::string> sortedListing(const std::string& folder) {
  std::vector<std::string> names = platform::files::list(folder);
  std::sort(names.begin(), names.end());
  return names;
}

void checkMainThread() { assert(platform::RunLoop::isMainThread() && "the skin registry is main-thread only"); }

const platform::KeptPlace skinsKept([] { return platform::Sandbox::current().documentsPath() + "/skins"; });
const platform::KeptPlace remoteSkinsKept([] { return platform::Sandbox::current().documentsPath() + "/remoteSkins"; });

// A skin's pictures can run to megabytes, so the folder is deleted on a worker. It is first moved
// out of the skins folder under a name of its own, so that the same skin downloaded again at once
// unpacks into a fresh folder that the late delete cannot touch, and a start-up scan never lists a
// half-deleted skin.
std::string trashFolder(const char* name) { return platform::Sandbox::current().tmpPath() + "/" + name; }

// The folder moved into the trash under a name of its own; empty when it could not be moved.
std::string moveToTrash(const std::string& folder, const std::string& name, const std::string& trash) {
  platform::files::createDirectories(trash);
  std::string doomed = trash + "/" + name;
  for (int attempt = 1; platform::files::exists(doomed); ++attempt) {
    doomed = trash + "/" + name + "." + std::to_string(attempt);
  }
  if (platform::files::move(folder, doomed)) return doomed;
  platform::log("skin", "cannot delete the skin folder " + folder);
  return {};
}

void deleteOnAWorker(const std::string& doomed) {
  platform::DispatchQueue::global().async([doomed] {
    if (!platform::files::remove(doomed)) platform::log("skin", "cannot delete the removed skin's folder " + doomed);
  });
}

void deleteFolderInBackground(const std::string& folder, const std::string& name) {
  if (!platform::files::exists(folder)) return;
  const std::string doomed = moveToTrash(folder, name, trashFolder(SkinManager::kRemovedSkinsFolder));
  if (!doomed.empty()) deleteOnAWorker(doomed);
}

}  // namespace

SkinManager& SkinManager::sharedManager() {
  static std::once_flag registered;
  std::call_once(registered, [] { platform::registerReset("appearance.SkinManager", [] { sharedSkinManagerSlot().reset(); }); });
  std::unique_ptr<SkinManager>& slot = sharedSkinManagerSlot();
  if (!slot) {
    slot = std::make_unique<SkinManager>();
    // Every request on the shared queue, whoever starts it, runs after the one before it.
    platform::HttpQueue::shared().setWidth(1);
  }
  return *slot;
}

SkinManager::SkinManager() { currentSkin_ = makeDefaultSkin(); }

SkinManager::~SkinManager() {
  for (const auto& skin : localSkins_) skin->setDelegate(nullptr);
  for (const auto& skin : remoteSkins_) skin->setDelegate(nullptr);
}

bool SkinManager::initialize() {
  checkMainThread();
  const std::string documents = platform::Sandbox::current().documentsPath();
  skinDirectory_ = (fs::path(documents) / "skins").string();
  remoteSkinDirectory_ = (fs::path(documents) / "remoteSkins").string();
  makeSkinFolder(skinDirectory_);
  makeSkinFolder(remoteSkinDirectory_);
  isRetina_ = platform::Screen::main().scale() > 1.0;
  deviceType_ = static_cast<int>(platform::Device::current().userInterfaceIdiom());
  localSkins_.clear();
  remoteSkins_.clear();
  initLocalSkins();
  initRemoteSkins();

  std::optional<std::string> stored = platform::UserDefaults::standard().stringForKey(kCurrentSkinNameKey);
  const std::string wanted = stored ? *stored : platform::localizedString("skin_default_name");
  auto found = std::find_if(localSkins_.begin(), localSkins_.end(),
                            [&](const auto& skin) { return skin->name() == wanted; });
  currentSkin_ = found != localSkins_.end() ? *found : localSkins_.front();
  dropStyles();
  if (currentSkin_ != localSkins_.front()) parseSkinStyles();
  return true;
}

std::shared_ptr<SkinOnlineObject> SkinManager::makeDefaultSkin() {
  platform::Value dictionary = platform::Value::dictionary(
      {{"id", "0"}, {"sname", platform::localizedString("skin_default_name")}, {"sv", "1.0"}, {"sdv", "1.0"}});
  auto skin = SkinOnlineObject::objectWithDictionary(dictionary, skinDirectory_);
  skin->setSkinState(kSkinStateInstalled);
  skin->setIcon(platform::Image::named(kDefaultSkinIcon));
  skin->setDelegate(this);
  return skin;
}

bool SkinManager::isPlainFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

std::shared_ptr<SkinOnlineObject> SkinManager::readSkinFolder(const std::string& folder, const std::string& entry,
                                                              std::string_view folderKey) {
  const std::string infoPath = (fs::path(folder) / entry / "info.plist").string();
  if (!platform::files::exists(infoPath)) return nullptr;
  platform::Value info = platform::readPropertyList(infoPath, platform::PropertyListRoot::Dictionary);
  if (!info.isDictionary()) return nullptr;
  info.set(folderKey, entry);
  auto skin = SkinOnlineObject::objectWithDictionary(info, skinDirectory_);
  if (skin->isInstalled() && !isPlainFolderName(skin->skinFolder())) {
    platform::log("skin", "the skin record in " + entry + " is refused: its folder is no plain name inside the skins folder");
    return nullptr;
  }
  skin->setDelegate(this);
  return skin;
}

void SkinManager::initLocalSkins() {
  localSkins_.push_back(makeDefaultSkin());
  for (const std::string& entry : sortedListing(skinDirectory_)) {
    if (auto skin = readSkinFolder(skinDirectory_, entry, "skinFolder")) localSkins_.push_back(std::move(skin));
  }
}

// The cached entries of the remote list; the skin downloads refresh them and fetch their icons.
void SkinManager::initRemoteSkins() {
  const std::vector<std::string> entries = sortedListing(remoteSkinDirectory_);
  if (entries.size() > kMostRemoteSkins) {
    // Cached by an earlier version, before the bound. Only a cache: the list is fetched again when
    // the skin screen opens.
    platform::log("skin", "the cached remote skin list is dropped: it holds " + std::to_string(entries.size()) +
                              " entries, more than " + std::to_string(kMostRemoteSkins));
    dropRemoteSkinCache();
    return;
  }
  // What a kill in the middle of deleting a dropped cache left.
  const std::string leftOver = trashFolder(kDroppedRemoteSkinsFolder);
  if (platform::files::exists(leftOver)) deleteOnAWorker(leftOver);
  for (const std::string& entry : entries) {
    auto skin = readSkinFolder(remoteSkinDirectory_, entry, "remoteCacheSkinFolder");
    // The same test as the list's: a format within a millionth of this build's.
    if (!skin || isLocalSkin(*skin) || std::fabs(skin->dataVersion() - dataVersion()) >= 1e-6f) continue;
    // Noted, not decoded: only the skin screen draws it.
    const std::string icon = (fs::path(remoteSkinDirectory_) / entry / "skin_icon.png").string();
    if (platform::files::exists(icon)) skin->setIconFile(icon);
    skin->setSkinState(2);
    remoteSkins_.push_back(std::move(skin));
  }
}

void SkinManager::dropRemoteSkinCache() {
  const std::string trash = trashFolder(kDroppedRemoteSkinsFolder);
  if (moveToTrash(remoteSkinDirectory_, "remoteSkins", trash).empty()) return;
  makeSkinFolder(remoteSkinDirectory_);
  deleteOnAWorker(trash);
}

bool SkinManager::isLocalSkin(const SkinOnlineObject& skin) const {
  return std::any_of(localSkins_.begin(), localSkins_.end(), [&](const auto& local) { return local->isEqual(skin); });
}

void SkinManager::dropStyles() {
  skin_ = platform::Value();
  styles_ = platform::Value();
}

bool SkinManager::parseSkinStyles() {
  dropStyles();
  const std::string path = (fs::path(skinDirectory_) / currentSkin_->skinFolder() / "skin.plist").string();
  std::optional<SkinStyleFile> file = readSkinStyleFile(path);
  if (!file) return false;
  skin_ = std::move(file->skin);
  styles_ = std::move(file->styles);
  return true;
}

std::shared_ptr<platform::Image> SkinManager::imageForName(std::string_view name) const {
  const std::string path = currentSkin_ ? currentSkin_->imagePathForName(name) : std::string();
  if (!path.empty()) {
    std::optional<platform::Data> bytes = platform::files::readFile(path);
    double scale = fs::path(path).stem().string().ends_with("@2x") ? 2 : 1;
    if (auto image = bytes ? platform::ImageCache::decodeWithinLimit(*bytes, scale) : nullptr) return image;
  }
  return platform::Image::named(name);
}

platform::Value SkinManager::textAttributesForKey(std::string_view key) const {
  if (skin_.isNil() || styles_.isNil()) return {};
  const std::string* styleName = skin_[key].asText();
  if (!styleName) return {};
  // A copy: the value type copies on write, so a caller's change never reaches the registry.
  return styles_[*styleName];
}

std::string SkinManager::pathForResource(std::string_view name, std::string_view type) const {
  return currentSkin_ ? currentSkin_->pathForResource(name, type) : std::string();
}

bool SkinManager::setSkin(const std::shared_ptr<SkinOnlineObject>& skin) {
  checkMainThread();
  if (skin && skin == currentSkin_) return false;
  if (isChangingSkin_ || localSkins_.empty()) return false;
  isChangingSkin_ = true;
  dropStyles();
  auto found = skin ? std::find_if(localSkins_.begin(), localSkins_.end(),
                                   [&](const auto& local) { return local->isEqual(*skin); })
                    : localSkins_.end();
  if (found != localSkins_.end() && found != localSkins_.begin()) {
    currentSkin_ = *found;
    parseSkinStyles();
  } else {
    currentSkin_ = localSkins_.front();
  }
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setObject(currentSkin_->name(), kCurrentSkinNameKey);
  defaults.synchronize();
  platform::NotificationCenter::defaultCenter().post(std::string(kDidChangeNotification));
  isChangingSkin_ = false;
  return true;
}

void SkinManager::removeSkin(const std::shared_ptr<SkinOnlineObject>& skin) {
  checkMainThread();
  if (!skin) return;
  if (skin->isInstalled() && !isPlainFolderName(skin->skinFolder())) {
    platform::log("skin", "the skin folder is not deleted: it is no plain name inside the skins folder");
  } else if (skin->isInstalled()) {
    deleteFolderInBackground(skin->uncompressDirectory(), skin->skinFolder());
  }
  std::erase_if(localSkins_, [&](const auto& local) {
    if (local == localSkins_.front() || !local->isEqual(*skin)) return false;
    local->setDelegate(nullptr);
    return true;
  });
}

void SkinManager::addInstalledSkin(const std::shared_ptr<SkinOnlineObject>& skin) {
  checkMainThread();
  if (!skin || isLocalSkin(*skin)) return;
  skin->setDelegate(this);
  localSkins_.push_back(skin);
  filterRemoteSkins();
}

bool SkinManager::addRemoteSkin(const std::shared_ptr<SkinOnlineObject>& skin) {
  checkMainThread();
  if (!skin || isInstalledOrListed(*skin)) return false;
  skin->setDelegate(this);
  remoteSkins_.push_back(skin);
  return true;
}

void SkinManager::filterRemoteSkins() {
  checkMainThread();
  std::erase_if(remoteSkins_, [&](const auto& remote) { return isLocalSkin(*remote); });
}

bool SkinManager::isInstalledOrListed(const SkinOnlineObject& skin) const {
  checkMainThread();
  return isLocalSkin(skin) ||
         std::any_of(remoteSkins_.begin(), remoteSkins_.end(), [&](const auto& remote) { return remote->isEqual(skin); });
}

void SkinManager::dropRemoteSkin(const std::shared_ptr<SkinOnlineObject>& skin, const std::string& cacheFolder) {
  checkMainThread();
  if (!skin) return;
  std::erase_if(remoteSkins_, [&](const auto& remote) {
    if (remote != skin) return false;
    remote->setDelegate(nullptr);
    return true;
  });
  if (!isPlainFolderName(cacheFolder)) {
    platform::log("skin", "the cache folder is not deleted: it is no plain name inside the cache");
    return;
  }
  deleteFolderInBackground((fs::path(remoteSkinDirectory_) / cacheFolder).string(), cacheFolder);
}

const std::vector<std::shared_ptr<SkinOnlineObject>>& SkinManager::localSkins() const {
  checkMainThread();
  return localSkins_;
}

const std::vector<std::shared_ptr<SkinOnlineObject>>& SkinManager::remoteSkins() const {
  checkMainThread();
  return remoteSkins_;
}

void SkinManager::skinOnlineObjectDidDownloadIcon(SkinOnlineObject& skin) {
  if (delegate_) delegate_->skinOnlineObjectDidDownloadIcon(skin);
}

void SkinManager::skinOnlineObjectDidDownloadPreviewImageAtIndex(SkinOnlineObject& skin, int index) {
  if (delegate_) delegate_->skinOnlineObjectDidDownloadPreviewImageAtIndex(skin, index);
}

void SkinManager::skinOnlineObjectDidDownloadSkinZip(SkinOnlineObject& skin) {
  if (delegate_) delegate_->skinOnlineObjectDidDownloadSkinZip(skin);
}

void SkinManager::skinOnlineObjectDidUncompress(SkinOnlineObject& skin) {
  if (delegate_) delegate_->skinOnlineObjectDidUncompress(skin);
}

namespace UIImage_Skin {

std::shared_ptr<platform::Image> imageForName(std::string_view name) {
  return SkinManager::sharedManager().imageForName(name);
}

}  // namespace UIImage_Skin
