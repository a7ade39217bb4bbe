// The newer market's search keyword files: the suggestion list (a zip from the market server) and
// the keyword list (a property list), each refreshed at most every eight hours.
#include <algorithm>

#include "common/helpers/language_check.h"
#include "market/data/newer/app_item_data_source.h"
#include "net/config/commom_url.h"
#include "net/request/http_quest_hepler.h"
#include "platform/codec/zip_reader.h"
#include "platform/device/reachability.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/stored_time.h"
#include "platform/foundation/user_defaults.h"

namespace {

using platform::Value;

constexpr const char* kTop3000TimeKey = "lastDownloadTop3000Time";
constexpr const char* kCompeteTimeKey = "lastDownloadCompetePlistTime";
constexpr const char* kTop3000File = "newtop3000.plist";
// The lists shipped among the resources are 43 KB (keywords) and 60 KB (suggestions); a downloaded
// one sixteen times that is no list this search shows.
constexpr std::int64_t kKeywordListMaximumBytes = std::int64_t{1} << 20;
constexpr std::int64_t kSuggestionArchiveMaximumBytes = std::int64_t{1} << 20;

std::string documentsFile(const char* name) { return platform::Sandbox::current().documentsPath() + "/" + name; }
const platform::KeptPlace suggestionListKept([] { return documentsFile(kTop3000File); });
const platform::KeptPlace keywordListKept([] { return documentsFile("keywords.plist"); });

std::int64_t keywordNow() { return static_cast<std::int64_t>(platform::nowSince1970()); }

bool refreshIsDue(const char* timeKey) {
  if (!LanguageCheck::isSimplifiedChinese()) return false;
  if (platform::Reachability::forInternetConnection()->currentStatus() == platform::NetworkStatus::ReachableViaWWAN) {
    return false;
  }
  return keywordNow() - AppItemDataSource::getDownloadTimeForKey(timeKey) >= AppItemDataSource::kKeywordRefreshSeconds;
}

bool nonEmptyArrayOfDictionaries(const Value& list) {
  const platform::Array& entries = list.arrayItems();
  return list.isArray() && !entries.empty() &&
         std::all_of(entries.begin(), entries.end(), [](const Value& entry) { return entry.isDictionary(); });
}

bool allTexts(const Value& dictionary) {
  const platform::Dictionary& entries = dictionary.dictionaryItems();
  return dictionary.isDictionary() &&
         std::all_of(entries.begin(), entries.end(), [](const auto& entry) { return entry.second.isText(); });
}

// The downloaded list when it may be used, else the resource list.
Value listOrResource(const std::string& downloaded, bool useDownloaded, const std::string& resource) {
  const std::string path = useDownloaded && platform::files::exists(downloaded) ? downloaded : resource;
  Value list = platform::readPropertyList(path, platform::PropertyListRoot::Array);
  if (nonEmptyArrayOfDictionaries(list)) return list;
  Value fallback = platform::readPropertyList(resource, platform::PropertyListRoot::Array);
  return fallback.isArray() ? fallback : Value(platform::Array{});
}

}  // namespace

std::int64_t AppItemDataSource::getDownloadTimeForKey(const char* key) {
  const Value stored = platform::UserDefaults::standard().objectForKey(key);
  const std::optional<double> downloaded = platform::storedTimeSince1970(stored, platform::nowSince1970());
  return downloaded ? static_cast<std::int64_t>(*downloaded) : 0;
}

void AppItemDataSource::setDownloadTimeForKey(const char* key) {
  platform::UserDefaults::standard().setInteger(keywordNow(), key);
  platform::UserDefaults::standard().synchronize();
}

std::string AppItemDataSource::defalutTop300Path() {
  return platform::Resources::pathForResource(LanguageCheck::isChinese() ? "newtop3000-cn" : "newtop3000-en", "plist");
}

std::string AppItemDataSource::defaultAppCompeteFile() { return platform::Resources::pathForResource("keywords", "plist"); }

Value AppItemDataSource::configTop3000Array() {
  return listOrResource(documentsFile(kTop3000File), LanguageCheck::isSimplifiedChinese(), defalutTop300Path());
}

Value AppItemDataSource::getAppCompetFile() {
  return listOrResource(documentsFile("keywords.plist"), LanguageCheck::isSimplifiedChinese(), defaultAppCompeteFile());
}

bool AppItemDataSource::isLegalAboutAppCompeteData(const Value& list) {
  const platform::Array& entries = list.arrayItems();
  return std::all_of(entries.begin(), entries.end(), [](const Value& entry) {
    if (!entry.isDictionary() || !entry["k"].isText() || !entry["pyk"].isText() || !entry["list"].isArray()) return false;
    const platform::Array& items = entry["list"].arrayItems();
    return std::all_of(items.begin(), items.end(), allTexts);
  });
}

// --- The suggestion list ----------------------------------------------------------------------------

void AppItemDataSource::synSearchNewTop3000File() {
  if (!refreshIsDue(kTop3000TimeKey)) return;
  if (downloadtop3k_) {
    downloadtop3k_->setDelegate({});
    downloadtop3k_->cacelConnect();
  }
  downloadtop3k_ = std::make_unique<DownloadManager>(CommomURL::sharedMyURL().get__DownLoadTop3k_URL(),
                                                     documentsFile("newtop3000.zip"), kSuggestionArchiveMaximumBytes);
  downloadtop3k_->setDelegate(weak_from_this());
  downloadtop3k_->startDownload();
}

void AppItemDataSource::downloadManager(DownloadManager& manager, int flag, const std::optional<platform::Data>&) {
  if (flag == DownloadManager::kFlagFinished && platform::files::exists(documentsFile("newtop3000.zip"))) {
    installSuggestionArchive();
  }
  // An answer too large to be a list waits for the next refresh rather than coming every launch.
  if (flag == DownloadManager::kFlagFailed && manager.answerWasTooLarge()) setDownloadTimeForKey(kTop3000TimeKey);
}

// Unpacks into a folder of its own and takes only the suggestion list out of it. An archive that
// came counts as that refresh whatever it held, so a refused one is not fetched and unpacked again
// at every launch; the list stored before stays.
void AppItemDataSource::installSuggestionArchive() {
  const std::string archive = documentsFile("newtop3000.zip");
  const std::string folder = platform::Sandbox::current().tmpPath() + "/" + kSuggestionUnpackFolder;
  platform::files::remove(folder);
  const platform::codec::UnzipResult unzipped = platform::codec::extractZip(archive, folder, kSuggestionArchiveUnzipLimits);
  platform::files::remove(archive);
  if (!unzipped.ok() || !installSuggestionList(folder + "/" + kTop3000File)) {
    platform::log("market", "the suggestion archive is no list of apps: " + unzipped.error);
  }
  setDownloadTimeForKey(kTop3000TimeKey);
  platform::files::remove(folder);
}

bool AppItemDataSource::installSuggestionList(const std::string& unpacked) {
  if (!nonEmptyArrayOfDictionaries(platform::readPropertyList(unpacked, platform::PropertyListRoot::Array))) return false;
  platform::files::remove(documentsFile(kTop3000File));
  if (platform::files::move(unpacked, documentsFile(kTop3000File))) return true;
  platform::log("market", "cannot store the suggestion list");
  return false;
}

// --- The keyword list ---------------------------------------------------------------------------------

void AppItemDataSource::synAppCompetePlist() {
  if (!refreshIsDue(kCompeteTimeKey)) return;
  const std::string temporary = documentsFile("keywords.plist.tmp");
  platform::files::remove(temporary);
  std::weak_ptr<AppItemDataSource> weakSource = weak_from_this();
  HttpQuestHepler::Instance().HttpDownloadFile(
      CommomURL::sharedMyURL().get_downloadAppCompeteFile_Url(), temporary, kKeywordListMaximumBytes, shared_from_this(),
      [weakSource](platform::HttpRequest&) {
        if (auto source = weakSource.lock()) source->installKeywordList();
      },
      [](HttpQuestHepler::DownloadFailure failure) {
        // An answer too large to be a list waits for the next refresh rather than coming every launch.
        if (failure == HttpQuestHepler::DownloadFailure::answerTooLarge) setDownloadTimeForKey(kCompeteTimeKey);
      });
}

void AppItemDataSource::installKeywordList() {
  const std::string temporary = documentsFile("keywords.plist.tmp");
  if (!platform::files::exists(temporary)) return;
  const Value list = platform::readPropertyList(temporary, platform::PropertyListRoot::Array);
  if (list.count() > 0 && isLegalAboutAppCompeteData(list)) {
    platform::files::remove(documentsFile("keywords.plist"));
    if (platform::files::move(temporary, documentsFile("keywords.plist"))) setDownloadTimeForKey(kCompeteTimeKey);
  }
  platform::files::remove(temporary);
}
