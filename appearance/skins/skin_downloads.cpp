#include "appearance/skins/skin_downloads.h"

#include <algorithm>
#include <set>
#include <vector>

#include "appearance/skin/skin_manager.h"
#include "appearance/skins/skin_download.h"
#include "appearance/skins/skin_installer.h"
#include "appearance/skins/skin_package_rules.h"
#include "net/config/commom_url.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/graphics/image.h"

namespace {

// The record an entry makes, when it is one this device and build can take.
std::shared_ptr<SkinOnlineObject> offeredRecord(const platform::Value& entry) {
  SkinManager& registry = SkinManager::sharedManager();
  if (!entry.isDictionary() || entry["id"].stringValue().empty()) return nullptr;
  if (!skin_rules::isOfferedDataVersion(entry["sdv"], registry.dataVersion())) return nullptr;
  const std::string suffix = skin_rules::zipSuffix(registry.deviceType(), registry.isRetina());
  // Without a package for this device there is nothing to download: such an entry is not offered.
  if (skin_rules::choosePackageURL(entry["skz"], suffix).empty()) return nullptr;
  return SkinOnlineObject::objectWithDictionary(entry, registry.skinDirectory());
}

}  // namespace

SkinDownloads& SkinDownloads::shared() { return platform::Singleton<SkinDownloads>::get("appearance.SkinDownloads"); }

SkinDownloads::SkinDownloads() = default;

SkinDownloads::~SkinDownloads() {
  *alive_ = false;
}

void SkinDownloads::runInBackground(std::function<void()> job) { workers_.addOperation(std::move(job)); }

void SkinDownloads::runOnMainLoop(std::function<void()> task) {
  platform::RunLoop::main().post([alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
    if (auto held = alive.lock(); held && *held) task();
  });
}

void SkinDownloads::getRemoteSkins() {
  if (isCheckRemoteSkins_) return;
  isCheckRemoteSkins_ = true;
  const std::string url = CommomURL::sharedMyURL().get_kSkinURL() + std::string(kListPath);
  runInBackground([this, url] {
    auto request = platform::HttpRequest::create(url);
    request->options().cachePolicy = platform::CachePolicy::ignoreCache;
    platform::HttpResponse response = request->sendSynchronously();
    std::string body;
    if (!response.failed() && response.isSuccessStatus()) body = response.text().value_or("");
    runOnMainLoop([this, body = std::move(body)] {
      mergeRemoteList(body);
      isCheckRemoteSkins_ = false;
    });
  });
}

void SkinDownloads::mergeRemoteList(std::string_view body) {
  SkinManager& registry = SkinManager::sharedManager();
  const platform::Value entries = body.empty() ? platform::Value() : platform::parseJSON(body);
  if (entries.isArray() && entries.arrayItems().size() > SkinManager::kMostRemoteSkins) {
    platform::log("skins", "the skin list is refused: it holds " + std::to_string(entries.arrayItems().size()) +
                               " entries, more than " + std::to_string(SkinManager::kMostRemoteSkins));
  } else if (entries.isArray()) {
    offerNewEntries(entries.arrayItems());
  } else if (!body.empty()) {
    platform::log("skins", "the skin list is not a list; nothing merged");
  }
  adoptRemoteSkins();
  for (const auto& skin : registry.remoteSkins()) downloadFor(skin)->cacheRemoteSkin();
  tellListeners();
}

void SkinDownloads::offerNewEntries(const platform::Array& entries) {
  SkinManager& registry = SkinManager::sharedManager();
  std::vector<std::shared_ptr<SkinOnlineObject>> fresh;
  std::set<std::string> named;
  for (const platform::Value& entry : entries) {
    named.insert(entry["id"].stringValue());
    std::shared_ptr<SkinOnlineObject> skin = offeredRecord(entry);
    // A listed id keeps its first data, also against a later entry of the same list.
    if (!skin || registry.isInstalledOrListed(*skin) ||
        std::any_of(fresh.begin(), fresh.end(), [&](const auto& taken) { return taken->isEqual(*skin); })) {
      continue;
    }
    fresh.push_back(std::move(skin));
  }
  if (!makeRoomFor(fresh.size(), named)) {
    platform::log("skins", "the skin list is refused: its " + std::to_string(fresh.size()) +
                               " new entries would take the remote list past " +
                               std::to_string(SkinManager::kMostRemoteSkins) + " skins");
    return;
  }
  for (const std::shared_ptr<SkinOnlineObject>& skin : fresh) {
    registry.addRemoteSkin(skin);
    skin->setSkinState(kSkinStateOffered);
    downloads_.erase(skin->skinId());
    std::shared_ptr<SkinDownload> download = downloadFor(skin);
    download->showLoadingIcon();
    download->startDownloadIcon();
  }
}

bool SkinDownloads::isAtRest(const std::shared_ptr<SkinOnlineObject>& skin) {
  if (skin->skinState() != kSkinStateOffered) return false;
  // A cached record has no download until the list first shows; one made here only looks.
  auto known = downloads_.find(skin->skinId());
  const bool ownDownload = known != downloads_.end() && known->second->skin() == skin;
  return !(ownDownload ? known->second : std::make_shared<SkinDownload>(skin, *this))->hasPartialPackage();
}

bool SkinDownloads::makeRoomFor(std::size_t count, const std::set<std::string>& named) {
  SkinManager& registry = SkinManager::sharedManager();
  const std::size_t listed = registry.remoteSkins().size();
  if (listed + count <= SkinManager::kMostRemoteSkins) return true;
  const std::size_t over = listed + count - SkinManager::kMostRemoteSkins;
  std::vector<std::shared_ptr<SkinOnlineObject>> stale;
  for (const auto& skin : registry.remoteSkins()) {
    if (stale.size() < over && !named.contains(skin->skinId()) && isAtRest(skin)) stale.push_back(skin);
  }
  if (stale.size() < over) return false;
  for (const std::shared_ptr<SkinOnlineObject>& skin : stale) {
    registry.dropRemoteSkin(skin, skin_rules::cacheFolderFor(skin->remoteCacheSkinFolder(), skin->skinId()));
    downloads_.erase(skin->skinId());
  }
  return true;
}

void SkinDownloads::tellListeners() {
  SkinManager& registry = SkinManager::sharedManager();
  if (SkinRemoteDelegate* listener = registry.delegate()) listener->skinManagerDidGetRemoteSkin(registry);
}

std::shared_ptr<SkinDownload> SkinDownloads::downloadFor(const std::shared_ptr<SkinOnlineObject>& skin) {
  if (!skin) return nullptr;
  auto found = downloads_.find(skin->skinId());
  if (found != downloads_.end() && found->second->skin() == skin) return found->second;
  auto download = std::make_shared<SkinDownload>(skin, *this);
  downloads_[skin->skinId()] = download;
  download->refresh();
  return download;
}

void SkinDownloads::adoptRemoteSkins() {
  for (const auto& skin : SkinManager::sharedManager().remoteSkins()) {
    auto known = downloads_.find(skin->skinId());
    if (known != downloads_.end() && known->second->skin() == skin) continue;
    auto download = downloadFor(skin);
    if (!skin->hasIcon()) {
      download->showLoadingIcon();
      download->startDownloadIcon();
    }
  }
}

void SkinDownloads::removeSkin(const std::shared_ptr<SkinOnlineObject>& removed) {
  if (!removed) return;
  // A copy: the caller's pointer may be the registry's own list entry, which the removal drops.
  const std::shared_ptr<SkinOnlineObject> skin = removed;
  SkinManager::sharedManager().removeSkin(skin);
  downloads_.erase(skin->skinId());
  getRemoteSkins();
}

void SkinDownloads::pauseRunningDownloads() {
  for (const auto& skin : SkinManager::sharedManager().remoteSkins()) {
    if (skin->skinState() == kSkinStateDownloading) downloadFor(skin)->pauseDownloadSkinZip();
  }
}

void SkinDownloads::install(const std::shared_ptr<SkinDownload>& download) {
  SkinManager& registry = SkinManager::sharedManager();
  const std::string zipPath = download->zipPath();
  // Named by the skin's id, which no other record of the registry shares; the package's file name
  // is the server's to choose and two skins may share it.
  const std::string folderName = skin_rules::folderNameFor(download->skin()->skinId());
  std::optional<std::string> iconPNG;
  if (auto icon = download->skin()->icon(); icon && download->hasGotIcon()) {
    if (auto png = icon->pngData()) iconPNG = std::string(png->begin(), png->end());
  }
  runInBackground([this, download, zipPath, skinsFolder = registry.skinDirectory(), folderName,
                   entry = download->skin()->info(), iconPNG, limits = unzipLimits_] {
    SkinInstallResult result = installSkinPackage(zipPath, skinsFolder, folderName, entry, iconPNG, limits);
    platform::files::remove(zipPath);
    runOnMainLoop([this, download, result = std::move(result)] {
      if (result.ok) installed(download, result.info);
      else refused(download, result.error);
    });
  });
}

void SkinDownloads::installed(const std::shared_ptr<SkinDownload>& download, const platform::Value& info) {
  const std::shared_ptr<SkinOnlineObject>& skin = download->skin();
  SkinManager& registry = SkinManager::sharedManager();
  skin->setInfoValue(SkinOnlineObject::kImageIndexKey, info[SkinOnlineObject::kImageIndexKey]);
  skin->setInstalledFolder(registry.skinDirectory(), info["skinFolder"].stringValue());
  skin->setSkinState(kSkinStateInstalled);
  downloads_.erase(skin->skinId());
  registry.addInstalledSkin(skin);
  registry.skinOnlineObjectDidUncompress(*skin);
}

void SkinDownloads::refused(const std::shared_ptr<SkinDownload>& download, const std::string& error) {
  platform::log("skins", "skin " + download->skin()->skinId() + " not installed: " + error);
  download->skin()->setDownloadPercent(0);
  download->skin()->setSkinState(kSkinStateOffered);
  download->refresh();
  platform::NotificationCenter::defaultCenter().post(std::string(kDownloadDidFailNotification));
}
