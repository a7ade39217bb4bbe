/*
 * Keeps the downloaded blacklist up to date and tells its reader which folder to use. A version
 * check leads through requestFinished to a zip download; downloadFinished unpacks the zip and then
 * stores the version that the check had reported. curruntNewestBlackListFolder works from that
 * stored version and the files on disk, and falls back to the shipped list while a download runs
 * or when the downloaded one cannot serve. isDownloadingBlackList_ ties the two sides together: it
 * is set before the download starts, and downloadFinished clears it after the folder and the
 * version are settled.
 */
#include "apps/blacklist/remote_black_list_helper.h"

#include "apps/info/app_info_manager_helper.h"
#include "common/foundation/feed_versions.h"
#include "net/config/commom_url.h"
#include "net/package_install.h"
#include "net/request/http_quest_hepler.h"
#include "platform/codec/zip_reader.h"
#include "platform/device/reachability.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/user_defaults.h"

namespace {

// Calling this also creates the download folder. The zip lies inside the very folder that a
// successful _extractPkg replaces, so it has to be unpacked elsewhere before the new contents move
// in.
std::string blacklistZipPath() {
  return RemoteBlackListHelper::downloadFolder() + "/" + RemoteBlackListHelper::kZipFileName;
}

// Zero stands for "no downloaded list": needsDownload and curruntNewestBlackListFolder both treat
// it so.
std::int64_t storedBlackListVersion() {
  return platform::UserDefaults::standard().integerForKey(RemoteBlackListHelper::kNewestVersionKey);
}

// How many entries the list in the folder holds; none when it does not read as a list.
std::size_t blacklistEntries(const std::string& folder) {
  const platform::Value list = platform::readPropertyList(
      folder + "/" + RemoteBlackListHelper::kListName + ".plist", platform::PropertyListRoot::Array);
  return list.isArray() ? list.arrayItems().size() : 0;
}

std::string tooManyBlacklistEntries(std::size_t entries) {
  return "its list holds " + std::to_string(entries) + " entries, more than " +
         std::to_string(RemoteBlackListHelper::kMostBlacklistEntries);
}

}  // namespace

RemoteBlackListHelper& RemoteBlackListHelper::sharedInstance() {
  return platform::Singleton<RemoteBlackListHelper>::get("apps.RemoteBlackListHelper");
}

namespace {
const platform::KeptPlace blackListKept([] { return AppInfoManagerHelper::getCachePath(RemoteBlackListHelper::kDownloadFolderName); },
                                        {""}, platform::KeptPlaceKind::packageFolder);
}  // namespace

// Creates the folder as a side effect. curruntNewestBlackListFolder builds its path from
// getCachePath instead, so merely asking for the list leaves no empty folder behind.
std::string RemoteBlackListHelper::downloadFolder() {
  const std::string folder = AppInfoManagerHelper::getCachePath(kDownloadFolderName);
  platform::files::createDirectories(folder);
  return folder;
}

std::string RemoteBlackListHelper::resourcesFolder() {
  return platform::Resources::root() + "/" + kResourcesFolderName + ".bundle";
}

// A server version below kLowestDownloadedVersion is refused even when nothing is stored:
// 2013111203 gives false, 2013111204 with 0 stored gives true. With 2013111204 already stored the
// same answer gives false, since the version has to be strictly newer.
bool RemoteBlackListHelper::needsDownload(std::int64_t serverVersion, std::int64_t storedVersion) {
  if (serverVersion <= kLowestDownloadedVersion - 1) return false;
  return storedVersion == 0 || serverVersion > storedVersion;
}

void RemoteBlackListHelper::getRemoteBlackListVersion() {
  // Comes before the Wi-Fi test, so a zip left from an earlier attempt goes even when no check
  // follows.
  platform::files::remove(blacklistZipPath());
  if (platform::Reachability::forInternetConnection()->currentStatus() != platform::NetworkStatus::ReachableViaWiFi) {
    return;
  }
  auto request = httpRequestWithASI::create();
  request->setURL(CommomURL::sharedMyURL().get_BlackList_needUpdate_Url());
  request->setDelegate(this);
  request->setTag(kVersionCheckTag);
  request->start();
}

void RemoteBlackListHelper::requestFinished(kHttpRequest& request) {
  if (request.tag() != kVersionCheckTag) return;
  std::optional<platform::Data> body = request.responseData();
  // Integer division lets statuses 200 to 299 through. Another status, a missing body or one above
  // 16 KB ends the check with the stored version untouched.
  if (request.responseStatusCode() / 100 != 2 || !body || body->size() > kVersionAnswerMaximumBytes) return;
  std::optional<std::string> text = request.responseStringWithUtf8();
  const platform::Value answer = text ? platform::parseJSON(*text) : platform::Value();
  if (!answer.isDictionary()) return;
  const std::optional<std::int64_t> version = feed_versions::readVersion(answer["v"], "apps", "blacklist version");
  // Has to be set before the download starts, because downloadFinished stores this member as the
  // version of the unpacked list. An unreadable version counts as 0 here and starts no download.
  remoteBlackListVersion_ = version.value_or(0);
  if (version && needsDownload(*version, storedBlackListVersion())) {
    _getRemoteBlackListZipInServer();
  } else {
    isDownloadingBlackList_ = false;
  }
}

void RemoteBlackListHelper::_getRemoteBlackListZipInServer() {
  // Two downloads at once would write to the same zip path.
  if (isDownloadingBlackList_) return;
  // The connection may have changed while the version check was under way, so it is looked at
  // again before up to 8 MB are fetched.
  if (platform::Reachability::forInternetConnection()->currentStatus() == platform::NetworkStatus::ReachableViaWWAN) {
    return;
  }
  isDownloadingBlackList_ = true;
  std::weak_ptr<RemoteBlackListHelper> weak = weak_from_this();
  HttpQuestHepler::Instance().HttpDownloadFile(
      CommomURL::sharedMyURL().get_BlackList_Zip_Url(), blacklistZipPath(), kZipMaximumBytes, shared_from_this(),
      [weak](platform::HttpRequest&) {
        if (auto self = weak.lock()) self->downloadFinished(true);
      },
      [weak](HttpQuestHepler::DownloadFailure) {
        if (auto self = weak.lock()) self->downloadFinished(false);
      });
}

void RemoteBlackListHelper::downloadFinished(bool succeeded) {
  std::lock_guard lock(mutex_);
  const std::string zip = blacklistZipPath();
  if (succeeded && platform::files::exists(zip)) {
    const bool small = platform::files::fileSize(zip).value_or(0) <= kZipMaximumBytes;
    if (small && _extractPkg(zip, downloadFolder())) {
      // Stored after the unpacking has succeeded. A refused package leaves the old version in
      // place, so the next check still finds the server's version newer and tries again.
      platform::UserDefaults::standard().setInteger(remoteBlackListVersion_, kNewestVersionKey);
      platform::UserDefaults::standard().synchronize();
      platform::files::remove(zip);
    } else {
      platform::log("apps", "a downloaded blacklist was refused; the earlier one stays");
      platform::performAfterDelay(weak_from_this(), "removeZip", {}, kFailedZipRemovalDelay,
                                  [zip] { platform::files::remove(zip); });
    }
  }
  // Cleared last, on success and failure alike; until then curruntNewestBlackListFolder answers
  // with the shipped list and does not look at a folder being replaced.
  isDownloadingBlackList_ = false;
}

bool RemoteBlackListHelper::_extractPkg(const std::string& zipPath, const std::string& folder) {
  const std::string workFolder = AppInfoManagerHelper::makePrivateUnpackFolder();
  if (workFolder.empty()) return false;
  platform::codec::UnzipLimits limits;
  limits.maximumTotalSize = AppInfoManagerHelper::kPackageMaximumUnpackedBytes;
  limits.maximumEntries = kPackageMostEntries;
  platform::codec::UnzipResult unzipped = platform::codec::extractZip(zipPath, workFolder, limits);
  bool installed = false;
  // Counted in the work folder, before anything moves, so a list of 129 entries is refused while
  // the folder in use is still untouched.
  const std::size_t entries = unzipped.ok() ? blacklistEntries(workFolder + "/" + kDownloadedFolderName) : 0;
  if (!unzipped.ok()) {
    platform::log("apps", "blacklist package refused: " + unzipped.error);
  } else if (entries > kMostBlacklistEntries) {
    platform::log("apps", "blacklist package refused: " + tooManyBlacklistEntries(entries));
  } else {
    installed = package_install::moveIntoPlace(workFolder, folder, AppInfoManagerHelper::tempName(folder));
  }
  if (!installed) platform::files::remove(workFolder);
  return installed;
}

std::string RemoteBlackListHelper::curruntNewestBlackListFolder() {
  const std::string fallback = resourcesFolder();
  const std::int64_t stored = storedBlackListVersion();
  // These cases return before any removal: the folder may be in the middle of a replacement, or
  // there is no downloaded list to judge.
  if (isDownloadingBlackList_ || stored == 0) return fallback;
  const std::string downloaded = AppInfoManagerHelper::getCachePath(kDownloadFolderName) + "/" + kDownloadedFolderName;
  if (stored >= kLowestDownloadedVersion) {
    if (!platform::files::exists(downloaded + "/" + kListName + ".plist")) return fallback;
    const std::size_t entries = blacklistEntries(downloaded);
    if (entries <= kMostBlacklistEntries) return downloaded;
    // Unpacked by an earlier version, before the bound.
    platform::log("apps", "the stored blacklist is dropped: " + tooManyBlacklistEntries(entries));
  }
  // Reached with a stored version that is too old or a list past the bound. The version goes
  // together with the folder: with 0 stored, needsDownload accepts any version from
  // kLowestDownloadedVersion up, where the old number would hold back an equal one.
  platform::files::remove(AppInfoManagerHelper::getCachePath(kDownloadFolderName));
  platform::UserDefaults::standard().removeObjectForKey(kNewestVersionKey);
  platform::UserDefaults::standard().synchronize();
  return fallback;
}
