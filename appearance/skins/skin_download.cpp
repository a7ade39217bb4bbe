#include "appearance/skins/skin_download.h"

#include <algorithm>
#include <filesystem>

#include "appearance/skin/skin_manager.h"
#include "appearance/skins/skin_downloads.h"
#include "appearance/skins/skin_package_rules.h"
#include "appearance/skins/skin_preview_view.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/ui/screen.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSkinLoadingIcon = "skin_icon_loading.png";

// Icons and previews are small pictures; more than this is not one.
constexpr std::size_t kSkinPictureMaximumBytes = std::size_t{4} << 20;

// The whole body of a small picture, read on a worker; empty when it did not come. The HTTP client
// reads http and https addresses only, so an address of the list never reads a local file.
platform::Data readSkinPicture(const std::string& url) {
  auto request = platform::HttpRequest::create(url);
  request->options().timeoutSeconds = 30;
  platform::HttpResponse response = request->sendSynchronously();
  if (response.failed() || !response.isSuccessStatus() || response.body.size() > kSkinPictureMaximumBytes) return {};
  return response.body;
}

// A preview is kept for as long as its record, at no more pixels than its page draws.
platform::PixelSides previewPixels() {
  return platform::ImageCache::pixelsDrawn({SkinPreviewView::kPageWidth, SkinPreviewView::kPageHeight},
                                           platform::Screen::main().scale());
}

std::int64_t partialFileSize(const std::string& path) {
  std::optional<std::uint64_t> size = platform::files::fileSize(path);
  return size ? static_cast<std::int64_t>(*size) : -1;
}

}  // namespace

SkinDownload::SkinDownload(std::shared_ptr<SkinOnlineObject> skin, SkinDownloads& downloads)
    : skin_(std::move(skin)), downloads_(downloads) {
  const platform::Value& info = skin_->info();
  SkinManager& registry = SkinManager::sharedManager();
  packageURL_ = skin_rules::choosePackageURL(info["skz"], skin_rules::zipSuffix(registry.deviceType(), registry.isRetina()));
  previewURLs_ = skin_rules::previewURLs(info["tb"]);
  size_ = skin_rules::packageSize(info["size"]).value_or(0);
  if (const std::string* date = info["ut"].asText()) updateDate_ = platform::DateFormatter("yyyyMMdd").dateFromString(*date);
  cacheFolder_ = skin_rules::cacheFolderFor(skin_->remoteCacheSkinFolder(), skin_->skinId());
  hasGotIcon_ = platform::files::exists((fs::path(registry.remoteSkinDirectory()) / cacheFolder_ / "skin_icon.png").string());
}

SkinDownload::~SkinDownload() { dropRequests(); }

void SkinDownload::dropRequests() {
  for (auto* request : {&sizeRequest_, &packageRequest_}) {
    if (*request) {
      (*request)->setDelegate(nullptr);
      (*request)->cancel();
      request->reset();
    }
  }
}

std::string SkinDownload::zipPath() const {
  const std::string name = skin_rules::folderNameFor(skin_rules::packageFileName(packageURL_));
  return (fs::path(platform::Sandbox::current().tmpPath()) / name).string();
}

bool SkinDownload::hasPartialPackage() const {
  return !packageURL_.empty() && platform::files::exists(zipPath() + ".tmp");
}

std::shared_ptr<platform::Image> SkinDownload::previewImage(int index) const {
  auto found = previews_.find(index);
  return found == previews_.end() ? nullptr : found->second;
}

void SkinDownload::refresh() {
  const std::int64_t partial = packageURL_.empty() ? -1 : partialFileSize(zipPath() + ".tmp");
  if (partial >= 0 && skin_->skinState() != kSkinStateDownloading) {
    hasDownloadedSize_ = partial;
    updateProgress(partial);
    skin_->setSkinState(kSkinStatePaused);
  } else if (partial < 0 && skin_->skinState() == kSkinStateOffered) {
    hasDownloadedSize_ = 0;
  }
  if (!hasGotZipSize_) probeSizeInBackground();
}

void SkinDownload::probeSizeInBackground() {
  if (packageURL_.empty() || isProbingSize_) return;
  isProbingSize_ = true;
  std::weak_ptr<SkinDownload> weakSelf = weak_from_this();
  downloads_.runInBackground([&downloads = downloads_, weakSelf, url = packageURL_] {
    auto request = platform::HttpRequest::create(url);
    request->options().method = "HEAD";
    request->options().timeoutSeconds = 30;
    platform::HttpResponse response = request->sendSynchronously();
    const std::int64_t length = response.failed() || !response.isSuccessStatus() ? 0 : response.expectedLength;
    downloads.runOnMainLoop([weakSelf, length] {
      if (auto self = weakSelf.lock()) self->sizeArrived(length);
    });
  });
}

// A zero or missing length leaves the size of the list entry.
void SkinDownload::sizeArrived(std::int64_t length) {
  isProbingSize_ = false;
  if (length <= 0) return;
  size_ = length;
  hasGotZipSize_ = true;
  updateProgress(hasDownloadedSize_);
}

void SkinDownload::showLoadingIcon() {
  hasGotIcon_ = false;
  skin_->setIcon(platform::Image::named(kSkinLoadingIcon));
}

// The icon and the previews are decoded on the worker that fetched them: a picture at the cache's
// limit held the main thread for a few tenths of a second.
void SkinDownload::startDownloadIcon() {
  const std::string url = skin_->iconURL();
  if (url.empty()) return;
  std::weak_ptr<SkinDownload> weakSelf = weak_from_this();
  downloads_.runInBackground([&downloads = downloads_, weakSelf, url, drawn = SkinOnlineObject::iconPixels()] {
    const platform::Data bytes = readSkinPicture(url);
    // Kept, cached and installed at the pixels the lists draw it at.
    std::shared_ptr<platform::Image> icon =
        bytes.empty() ? nullptr : platform::ImageCache::decodeWithinLimit(bytes, 2, drawn);
    downloads.runOnMainLoop([weakSelf, arrived = !bytes.empty(), icon = std::move(icon)] {
      if (auto self = weakSelf.lock()) self->iconArrived(arrived, icon);
    });
  });
}

void SkinDownload::iconArrived(bool arrived, const std::shared_ptr<platform::Image>& icon) {
  if (!arrived) return;
  if (!icon) {
    platform::log("skins", "the icon of skin " + skin_->skinId() + " is no picture");
    return;
  }
  hasGotIcon_ = true;
  skin_->setIcon(icon);
  // An icon cached earlier stays: the cache keeps what it first held of a skin.
  cacheRemoteSkin();
  SkinManager::sharedManager().skinOnlineObjectDidDownloadIcon(*skin_);
}

void SkinDownload::startDownloadPreviewImageAtIndex(int index) {
  if (index < 0 || index >= static_cast<int>(previewURLs_.size())) return;
  if (previews_.contains(index) || previewsOnTheirWay_[index]) return;
  previewsOnTheirWay_[index] = true;
  std::weak_ptr<SkinDownload> weakSelf = weak_from_this();
  downloads_.runInBackground([&downloads = downloads_, weakSelf, index, url = previewURLs_[static_cast<std::size_t>(index)],
                              drawn = previewPixels()] {
    const platform::Data bytes = readSkinPicture(url);
    std::shared_ptr<platform::Image> picture =
        bytes.empty() ? nullptr : platform::ImageCache::decodeWithinLimit(bytes, 2, drawn);
    downloads.runOnMainLoop([weakSelf, index, picture = std::move(picture)] {
      auto self = weakSelf.lock();
      if (!self) return;
      self->previewsOnTheirWay_[index] = false;
      if (!picture) return;
      self->previews_[index] = picture;
      SkinManager::sharedManager().skinOnlineObjectDidDownloadPreviewImageAtIndex(*self->skin_, index);
    });
  });
}

void SkinDownload::startDownloadPreviewImages() {
  for (int index = 0; index < static_cast<int>(previewURLs_.size()); ++index) startDownloadPreviewImageAtIndex(index);
}

void SkinDownload::cacheRemoteSkin() {
  if (isCaching_) return;
  isCaching_ = true;
  const fs::path folder = fs::path(SkinManager::sharedManager().remoteSkinDirectory()) / cacheFolder_;
  bool isFolder = false;
  if (!platform::files::exists(folder.string(), &isFolder) || !isFolder) platform::files::createDirectories(folder.string());
  std::string error;
  if (!platform::writePropertyList(skin_->info(), (folder / "info.plist").string(), &error)) {
    platform::log("skins", "cannot cache skin " + skin_->skinId() + ": " + error);
  }
  const std::string iconPath = (folder / "skin_icon.png").string();
  // Looked for before the icon is asked for: a cached record's icon is decoded only to be drawn.
  if (hasGotIcon_ && !platform::files::exists(iconPath) && skin_->icon()) {
    std::optional<platform::Data> png = skin_->icon()->pngData();
    if (!png || !platform::files::writeAtomically(iconPath, std::string(png->begin(), png->end()))) {
      platform::log("skins", "icon保存失败");
    }
  }
  isCaching_ = false;
}
