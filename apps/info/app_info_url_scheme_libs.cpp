/*
 * Loads the table of known apps, hands out copies of it, and replaces its file when the server
 * offers a higher version. Readers go through findloadLocalLib, which prefers the downloaded file
 * to the resources' copy and holds the first one that passes the check. An update runs from the
 * version request through its answer to a download and installLibraryPackage, which swaps the file
 * but leaves the held table alone. One mutex guards the three held tables, and two atomic flags
 * keep a second check or download from starting while one is under way.
 */
#include "apps/info/app_info_url_scheme_libs.h"

#include "apps/info/app_info_manager_helper.h"
#include "common/foundation/feed_versions.h"
#include "net/config/commom_url.h"
#include "net/request/http_quest_hepler.h"
#include "platform/foundation/ascii.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"

namespace {

// A missing "url" or "proname" is accepted, even both at once; what refuses an entry is a value of
// another kind, such as a number.
bool libraryEntryIsValid(const platform::Value& entry) {
  if (!entry.isDictionary()) return false;
  const platform::Value url = entry["url"];
  const platform::Value proname = entry["proname"];
  return (url.isNil() || url.isText()) && (proname.isNil() || proname.isText());
}

std::string resourcesLibraryPath() {
  return platform::Resources::pathForResource(AppInfoUrlSchemeLibs::kLibraryFileName, "");
}

// The scheme, host and port of a URL, the port spelled out; empty when it has no host.
std::string urlOrigin(std::string_view url) {
  const std::size_t schemeEnd = url.find("://");
  // Text with no "://", or with nothing before it, has no origin.
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) return {};
  const std::string scheme = platform::asciiLowercase(url.substr(0, schemeEnd));
  std::string_view rest = url.substr(schemeEnd + 3);
  // The authority ends at the first slash, question mark or hash; with none of them find_first_of
  // gives npos and the whole rest is kept.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // A URL with user information is refused rather than parsed, because what stands before the "@"
  // can look like a host.
  if (rest.empty() || rest.find('@') != std::string_view::npos) return {};
  std::string hostPort = platform::asciiLowercase(rest);
  if (hostPort.find(':') == std::string::npos) {
    if (scheme == "http") hostPort += ":80";
    else if (scheme == "https") hostPort += ":443";
  }
  return scheme + "://" + hostPort;
}

}  // namespace

bool isSameOrigin(std::string_view url, std::string_view baseUrl) {
  const std::string origin = urlOrigin(url);
  // Two URLs without an origin would both give empty text and compare equal, hence the test for
  // emptiness.
  return !origin.empty() && origin == urlOrigin(baseUrl);
}

AppInfoUrlSchemeLibs& AppInfoUrlSchemeLibs::findCurrentInstance() {
  return platform::Singleton<AppInfoUrlSchemeLibs>::get("apps.AppInfoUrlSchemeLibs");
}

std::string AppInfoUrlSchemeLibs::downloadedLibraryPath() {
  return AppInfoManagerHelper::GetDownloadDir() + "/" + kLibraryFileName;
}

platform::Value AppInfoUrlSchemeLibs::findloadLocalLib() {
  // The lock is held while the files are read, so threads that arrive together load the library
  // once. The mutex is not recursive: a caller must not hold it already.
  std::lock_guard lock(mutex_);
  if (loadLocalLib_.isDictionary()) return loadLocalLib_;
  const std::string downloaded = downloadedLibraryPath();
  if (platform::files::exists(downloaded)) {
    platform::Value library = platform::readPropertyList(downloaded, platform::PropertyListRoot::Dictionary);
    if (checkLoadLocalLibData(library)) {
      loadLocalLib_ = library;
      return library;
    }
    // A download that does not read or fails the check gives way to the resources' copy.
    platform::log("apps", "the downloaded URL-scheme library is refused");
    platform::files::remove(downloaded);
  }
  platform::Value library = platform::readPropertyList(resourcesLibraryPath(), platform::PropertyListRoot::Dictionary);
  // A failure is not kept, so the next call tries the files again.
  if (!checkLoadLocalLibData(library)) return {};
  loadLocalLib_ = library;
  return library;
}

std::optional<std::set<std::string>> AppInfoUrlSchemeLibs::findUniqueNoUrlAppNames() {
  {
    // The lock ends with this block because findloadLocalLib takes the same mutex; holding it
    // across that call would deadlock.
    std::lock_guard lock(mutex_);
    if (uniqueNoUrlAppNames_) return uniqueNoUrlAppNames_;
  }
  const platform::Value names = findloadLocalLib()["unique_appnames"];
  // No array means no library was loaded; nothing is stored, and a later call can still succeed.
  if (!names.isArray()) return std::nullopt;
  std::set<std::string> keys;
  for (const platform::Value& name : names.arrayItems()) {
    if (name.isText()) keys.insert(AppInfoManagerHelper::toAppKey(name.text()));
  }
  // Two threads may both get here, but they built their keys from the same held library, so the
  // second store changes nothing.
  std::lock_guard lock(mutex_);
  uniqueNoUrlAppNames_ = std::move(keys);
  return uniqueNoUrlAppNames_;
}

platform::Dictionary AppInfoUrlSchemeLibs::findSystemApps() {
  std::lock_guard lock(mutex_);
  // The optional tells "not read yet" from "read and empty". A file that does not load is kept as
  // an empty dictionary and, unlike the library, is not tried again.
  if (!systemApps_) {
    const platform::Value loaded = AppInfoManagerHelper::loadProc_System_Filter_lib();
    systemApps_ = loaded.isDictionary() ? loaded.dictionaryItems() : platform::Dictionary();
  }
  return *systemApps_;
}

platform::Value AppInfoUrlSchemeLibs::_loadLocalLib() { return findCurrentInstance().findloadLocalLib(); }

std::optional<std::set<std::string>> AppInfoUrlSchemeLibs::loadUniqeNoUrlAppNames() {
  return findCurrentInstance().findUniqueNoUrlAppNames();
}

platform::Dictionary AppInfoUrlSchemeLibs::loadSystemApps() { return findCurrentInstance().findSystemApps(); }

std::optional<platform::Array> AppInfoUrlSchemeLibs::loadProc_Url_Libs() {
  const platform::Value list = _loadLocalLib()["list"];
  if (!list.isArray()) return std::nullopt;
  return list.arrayItems();
}

std::map<std::string, platform::Array> AppInfoUrlSchemeLibs::loadProc_Url_Libs_Dict() {
  std::map<std::string, platform::Array> grouped;
  // value_or returns the array by value, so the loop owns it after the temporary optional is gone.
  for (const platform::Value& entry : loadProc_Url_Libs().value_or(platform::Array())) {
    const platform::Value proname = entry["proname"];
    if (AppInfoManagerHelper::CvnNilOrEmpty(proname) || !proname.isText()) continue;
    // Names that differ in case or in ".app" meet under one key: "WeChat" and "WeChat.app" both go
    // to "wechat".
    grouped[AppInfoManagerHelper::toAppKey(proname.text())].push_back(entry);
  }
  return grouped;
}

// One bad entry or name refuses the whole library. The version is not looked at here;
// installLibraryPackage judges it.
bool AppInfoUrlSchemeLibs::checkLoadLocalLibData(const platform::Value& library) {
  const platform::Value list = library["list"];
  const platform::Value names = library["unique_appnames"];
  if (!list.isArray() || !names.isArray()) return false;
  for (const platform::Value& entry : list.arrayItems()) {
    if (!libraryEntryIsValid(entry)) return false;
  }
  for (const platform::Value& name : names.arrayItems()) {
    if (!name.isText()) return false;
  }
  return true;
}

// --- The versioned update ------------------------------------------------------------------------

void AppInfoUrlSchemeLibs::update() {
  if (isUpdateing_) return;
  checkVersion();
}

void AppInfoUrlSchemeLibs::checkVersion() {
  // exchange returns the earlier value, so of several callers just the one that found false sends
  // a request. The flag falls again on either outcome of that request.
  if (isCheckVersionIng_.exchange(true)) return;
  const std::string url = platform::format(CommomURL::sharedMyURL().get_URL_CHEK_LAST_VER(),
                                           {platform::Value(CvnApp::currentApp().appInternalVersion())});
  auto request = httpRequestWithASI::create();
  request->setURL(url);
  request->setDelegate(this);
  request->setTag(kVersionCheckTag);
  request->start();
}

void AppInfoUrlSchemeLibs::requestFinished(kHttpRequest& request) {
  if (request.tag() == kVersionCheckTag) versionAnswerArrived(request);
}

void AppInfoUrlSchemeLibs::requestFailed(kHttpRequest& request) {
  // Without this a failed request would block further checks for the rest of the run.
  if (request.tag() == kVersionCheckTag) isCheckVersionIng_ = false;
}

void AppInfoUrlSchemeLibs::versionAnswerArrived(kHttpRequest& request) {
  // Cleared before the answer is judged, so that none of the returns below can leave the check
  // marked as running.
  isCheckVersionIng_ = false;
  request.setUserInfo({});
  std::optional<platform::Data> body = request.responseData();
  // Integer division lets the statuses 200 to 299 through.
  if (request.responseStatusCode() / 100 != 2 || !body || body->empty()) return;
  std::optional<std::string> text = request.responseStringWithUtf8();
  if (!text) return;
  const platform::Value answer = platform::parseJSON(*text);
  if (answer.isDictionary()) update(answer);
}

// A stored version that is no version (an earlier build kept what it read) counts as none, so it
// keeps no later library out.
std::int64_t AppInfoUrlSchemeLibs::localVersion() {
  std::optional<std::string> stored = platform::UserDefaults::standard().stringForKey(kLastVersionKey);
  if (stored) {
    // A stored version settles the matter even when unreadable: it then gives 0, and the library
    // file is not consulted.
    return feed_versions::readVersion(platform::Value(*stored), "apps", "the stored URL-scheme library version")
        .value_or(0);
  }
  const std::string downloaded = downloadedLibraryPath();
  const std::string path = platform::files::exists(downloaded) ? downloaded : resourcesLibraryPath();
  const platform::Value version = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary)["version"];
  if (!version.isText() || version.text().empty()) return 0;
  return feed_versions::readVersion(version, "apps", "the URL-scheme library's version").value_or(0);
}

void AppInfoUrlSchemeLibs::update(const platform::Value& answer) {
  if (isUpdateing_) return;
  const platform::Value url = answer["url"];
  // The version must come as text; a JSON number such as 6 is turned down.
  if (!answer["version"].isText() || !url.isText()) return;
  const std::optional<std::int64_t> version =
      feed_versions::readVersion(answer["version"], "apps", "URL-scheme library answer");
  // With a local version of 5, an answer of "5" stops here and "6" goes on.
  if (!version || *version <= 0 || *version <= localVersion()) return;
  if (!isSameOrigin(url.text(), CommomURL::sharedMyURL().get_URL_APP_INFO())) {
    platform::log("apps", "a library download from " + platform::loggableUrl(url.text()) + " is not the market host's and is ignored");
    return;
  }
  // Raised after the last early return, so a refused answer leaves it clear. From here on
  // downloadFinished has to lower it, and both callbacks lead there.
  isUpdateing_ = true;
  const std::string zipPath = AppInfoManagerHelper::GetDownloadDir() + "/" + kZipFileName;
  // A package left by an earlier failed install is removed before the new one is written.
  platform::files::remove(zipPath);
  std::weak_ptr<AppInfoUrlSchemeLibs> weak = weak_from_this();
  HttpQuestHepler::Instance().HttpDownloadFile(
      url.text(), zipPath, kZipMaximumBytes, shared_from_this(),
      [weak, zipPath](platform::HttpRequest&) {
        if (auto self = weak.lock()) self->downloadFinished(zipPath, true);
      },
      [weak, zipPath](HttpQuestHepler::DownloadFailure) {
        if (auto self = weak.lock()) self->downloadFinished(zipPath, false);
      });
}

void AppInfoUrlSchemeLibs::downloadFinished(const std::string& zipPath, bool succeeded) {
  // The flag stays up during the install, so no other download can replace the zip while it is
  // being unpacked.
  if (succeeded) installLibraryPackage(zipPath);
  isUpdateing_ = false;
}

bool AppInfoUrlSchemeLibs::installLibraryPackage(const std::string& zipPath) {
  const std::string library = downloadedLibraryPath();
  const std::string backup = library + ".bak";
  if (platform::files::exists(library)) {
    // The older backup goes first to free the name. Moving the library away also means that a file
    // found at its path afterwards came from this package.
    platform::files::remove(backup);
    platform::files::move(library, backup);
  }
  // The limit is 8 << 20 = 8388608 bytes. A missing zip counts as 0 and passes, and is then
  // refused by extractPkg.
  const bool small = platform::files::fileSize(zipPath).value_or(0) <= kZipMaximumBytes;
  if (small && AppInfoManagerHelper::extractPkg(zipPath, library)) platform::files::remove(zipPath);
  const platform::Value installed = platform::readPropertyList(library, platform::PropertyListRoot::Dictionary);
  const platform::Value version = installed["version"];
  const bool versionNamed = version.isText() && !version.text().empty();
  // A library's own version is kept as the one later ones must pass: one that is no version is
  // refused with its library.
  const bool versionReadable =
      !versionNamed || feed_versions::readVersion(version, "apps", "downloaded URL-scheme library");
  // When nothing was unpacked the version is nil and counts as readable, so the test for the file
  // and the check are what refuse it.
  if (platform::files::exists(library) && checkLoadLocalLibData(installed) && versionReadable) {
    // A library that names no version is installed all the same, and the stored version stays as
    // it was.
    if (versionNamed) {
      platform::UserDefaults::standard().setObject(version, kLastVersionKey);
      platform::UserDefaults::standard().synchronize();
    }
    return true;
  }
  platform::log("apps", "a downloaded URL-scheme library was refused; the earlier one stays");
  // The refused file is cleared away before the backup takes its name again. With no backup the
  // path stays empty, and the resources' copy serves.
  platform::files::remove(library);
  if (platform::files::exists(backup)) platform::files::move(backup, library);
  return false;
}
