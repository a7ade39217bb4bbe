/*
 * Answers questions about apps from records fetched from the server, held in memory by file name
 * and saved as a property list. cacheDataWithKey returns a fresh record at once and otherwise
 * fetches, either waiting for the reply or in the background. Both ways end in addAnswer, which
 * checks the reply, makes it storable, stamps it with a time and schedules a save. mutex_ guards
 * the records and the isDirty_ mark; it is not recursive, so it must be released before a call
 * that takes it again.
 */
#include "apps/info/app_info_cache.h"

#include "apps/info/app_info_manager_helper.h"
#include "net/config/commom_url.h"
#include "net/request/http_quest_hepler.h"
#include "platform/foundation/ascii.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/stored_time.h"

namespace {

constexpr const char* kRecordKeys[] = {"id", "ti", "en", "Cn", "tw", "p", "u", "ou", "gn", "l", "ph", "lo"};

// Records are flat; nesting beyond this is no record's and could pass what a property list holds.
constexpr int kRecordMaximumNesting = 16;

// Copies a value without its JSON nulls, which a property list cannot hold. A nil result tells the
// caller to leave the item out, so {"a": null, "b": "x"} becomes {"b": "x"}, and array items after
// a null move up by one.
platform::Value recordWithoutNulls(const platform::Value& value, int depth = 0) {
  // The outermost value has depth 0. A container at depth 16 is kept and one at 17 is dropped from
  // its parent; a plain value at 17 stays, as the test covers containers alone.
  if ((value.isDictionary() || value.isArray()) && depth > kRecordMaximumNesting) return {};
  if (value.isDictionary()) {
    platform::Dictionary kept;
    for (const auto& [key, item] : value.dictionaryItems()) {
      platform::Value storable = item.isNull() ? platform::Value() : recordWithoutNulls(item, depth + 1);
      if (!storable.isNil()) kept[key] = std::move(storable);
    }
    return platform::Value(std::move(kept));
  }
  if (value.isArray()) {
    platform::Array kept;
    for (const platform::Value& item : value.arrayItems()) {
      platform::Value storable = item.isNull() ? platform::Value() : recordWithoutNulls(item, depth + 1);
      if (!storable.isNil()) kept.push_back(std::move(storable));
    }
    return platform::Value(std::move(kept));
  }
  return value;
}

// Turns a request's URL back into the cache key: "a/b/x.json" gives "x.json", and text without a
// slash is returned whole. The file name given to cacheDataWithKey must hold no slash, or the
// record would be filed under a different key.
std::string lastPathComponent(std::string_view url) {
  const std::size_t slash = url.rfind('/');
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

// A record with an "empty" entry stays in the cache but reaches the caller as nil, so the server's
// "nothing known" is remembered without being shown as data.
platform::Value answerFor(const platform::Value& record) { return record["empty"].isNil() ? record : platform::Value(); }

}  // namespace

platform::Value AppInfoCache::storableRecord(const platform::Value& record) { return recordWithoutNulls(record); }

AppInfoCache& AppInfoCache::findCurrentInstance() {
  return platform::Singleton<AppInfoCache>::get("apps.AppInfoCache");
}

AppInfoCache::AppInfoCache() : appInfoCache_(LoadSrvDataFromCache()) {}

std::string AppInfoCache::cacheFilePath() { return AppInfoManagerHelper::getCachePath(kCacheFileName); }

namespace {
const platform::KeptPlace appInfoCacheKept(&AppInfoCache::cacheFilePath);
}  // namespace

// The dictionary carries the arguments in and the result out: "p" is the file name, "p2" asks to
// wait, "r" receives the answer. The block refers to the caller's dictionary, so it must finish
// before this method returns. A "p" that is no text yields nil, and a missing "p2" counts as
// false.
void AppInfoCache::cacheDataWithKeyOnMainThread(platform::Dictionary& call) {
  platform::RunLoop::main().performOnMain(
      [this, &call] {
        const platform::Value fileName = call.contains("p") ? call.at("p") : platform::Value();
        const bool synchronous = call.contains("p2") && call.at("p2").boolValue();
        call["r"] = fileName.isText() ? cacheDataWithKey(fileName.text(), synchronous) : platform::Value();
      },
      true);
}

platform::Value AppInfoCache::cacheDataWithKey(const std::string& fileName, bool synchronous) {
  if (fileName.empty()) return {};
  platform::Value cached;
  {
    // The record is copied out and the lock let go here, since fetchNow and addAnswer lock the
    // same mutex further down.
    std::lock_guard lock(mutex_);
    auto found = appInfoCache_.find(fileName);
    if (found != appInfoCache_.end()) cached = found->second;
  }
  // A record whose time is missing or unreadable counts as stale and is fetched again.
  const std::optional<double> fetched =
      cached.isDictionary() ? platform::storedTimeSince1970(cached["time"], platform::nowSince1970()) : std::nullopt;
  const bool stale = !fetched || AppInfoManagerHelper::daysSinceFromSecondsSince1970(*fetched) >= 1;
  if (!stale) return answerFor(cached);
  const std::string url = CommomURL::sharedMyURL().get_URL_APP_INFO() + fileName;
  // Waiting is worth it just when there is nothing to show. A stale but real record is returned at
  // once, even to a synchronous caller, and renewed in the background for the next question.
  if (synchronous && (cached.isNil() || !cached["empty"].isNil())) return answerFor(fetchNow(fileName, url));
  platform::RunLoop::main().performOnMain(
      [weak = weak_from_this(), url] {
        if (auto self = weak.lock()) self->fetchInBackground(url);
      },
      false);
  return answerFor(cached);
}

// Returns what the cache holds after the attempt, not the reply itself. If the reply is too large
// or addAnswer refuses it, the caller gets the earlier record, if there is one; a missing or empty
// body gives nil.
platform::Value AppInfoCache::fetchNow(const std::string& fileName, const std::string& url) {
  HttpQuestHepler::Error error;
  int status = 0;
  std::optional<platform::Data> body = HttpQuestHepler::Instance().SynHttpGetQuest3(url, &error, nullptr, &status);
  if (!body || body->empty()) return {};
  if (body->size() <= kRecordMaximumBytes) {
    addAnswer(url, std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
  }
  std::lock_guard lock(mutex_);
  auto found = appInfoCache_.find(fileName);
  return found == appInfoCache_.end() ? platform::Value() : found->second;
}

void AppInfoCache::fetchInBackground(const std::string& url) {
  auto request = httpRequestWithASI::create();
  request->setURL(url);
  request->setDelegate(this);
  request->setTag(0);
  // The URL travels with the request, because requestFinished needs it to work out the cache key.
  request->setUserInfo(platform::Value::dictionary({{"url", platform::Value(url)}}));
  request->start();
}

void AppInfoCache::requestFinished(kHttpRequest& request) {
  // Copied before the next line clears the user info it comes from.
  const platform::Value url = request.userInfo()["url"];
  request.setUserInfo({});
  std::optional<platform::Data> body = request.responseData();
  if (!url.isText() || request.responseStatusCode() / 100 != 2 || !body || body->size() > kRecordMaximumBytes) return;
  addAnswer(url.text(), std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
}

void AppInfoCache::requestFailed(kHttpRequest& request) { request.setUserInfo({}); }

// A refused reply returns false before the cache is touched, so the earlier record stays. Parsing
// and cleaning run without the lock, which is taken for the insertion alone.
bool AppInfoCache::addAnswer(std::string_view url, std::string_view text) {
  if (text.empty()) return false;
  platform::Value record = platform::parseJSON(text);
  if (!record.isDictionary() || !checkAppInfo(record)) return false;
  record = storableRecord(record);
  const bool empty = record["empty"].isText() && record["empty"].text() == "1";
  // Overwrites any "time" the server sent; cacheDataWithKey measures the record's age from this
  // stamp.
  record.set("time", platform::Value(platform::nowSince1970() + (empty ? kEmptyRecordExtraSeconds : 0)));
  std::lock_guard lock(mutex_);
  appInfoCache_[lastPathComponent(url)] = std::move(record);
  scheduleSaveLocked();
  return true;
}

// The caller must hold mutex_. A set mark means a save is already due, so several records arriving
// within kSaveDelay are written together.
void AppInfoCache::scheduleSaveLocked() {
  if (isDirty_) return;
  isDirty_ = true;
  platform::performAfterDelay(weak_from_this(), "save", {}, kSaveDelay, [this] { save(); });
}

bool AppInfoCache::isSavePending() const {
  std::lock_guard lock(mutex_);
  return isDirty_;
}

std::string AppInfoCache::getAppInfoLoadUrl(const platform::Value& entry, const std::optional<std::string>& scheme) {
  const platform::Value proname = entry["proname"];
  std::string text;
  if (!scheme || scheme->empty()) {
    text = platform::asciiLowercase(platform::format("energyrank__%@", {proname}));
  } else {
    std::string opened = *scheme;
    for (std::size_t at = opened.find("://"); at != std::string::npos; at = opened.find("://", at + 2)) {
      opened.replace(at, 3, "@@");
    }
    text = platform::format("energyrank__%@__%@", {proname, platform::Value(opened)});
  }
  return AppInfoManagerHelper::md5(text, true) + ".json";
}

// Runs before nulls are removed, so a key that is missing, null or a number refuses the whole
// record. One marked "empty" must carry these keys too.
bool AppInfoCache::checkAppInfo(const platform::Value& record) {
  for (const char* key : kRecordKeys) {
    if (!record[key].isText()) return false;
  }
  return true;
}

// Records still arrive in memory while writing is stopped. A save that comes due leaves isDirty_
// set, and scheduleSaveLocked then schedules no other until startFileOperation.
void AppInfoCache::stopFileOperation() { stopWritingFlag_ = true; }

void AppInfoCache::startFileOperation() {
  stopWritingFlag_ = false;
  std::lock_guard lock(mutex_);
  // A save skipped while writes were stopped left the mark set; make it now.
  if (isDirty_) platform::performAfterDelay(weak_from_this(), "save", {}, 0, [this] { save(); });
}

// The lock is held through the write, so the records cannot change midway; lookups wait meanwhile.
void AppInfoCache::save() {
  std::lock_guard lock(mutex_);
  if (stopWritingFlag_) return;
  // A failed write is not retried on its own: the next record that arrives schedules a save again.
  WriteSrvDataToCache(appInfoCache_);
  isDirty_ = false;
}

// Runs while the constructor sets up the records; a file that is no dictionary starts the cache
// empty.
platform::Dictionary AppInfoCache::LoadSrvDataFromCache() {
  const platform::Value stored = platform::readPropertyList(cacheFilePath(), platform::PropertyListRoot::Dictionary);
  return stored.isDictionary() ? stored.dictionaryItems() : platform::Dictionary();
}

bool AppInfoCache::WriteSrvDataToCache(const platform::Dictionary& records) {
  // With no records the existing file is left alone rather than replaced by an empty one.
  if (records.empty()) return false;
  std::string error;
  // A cache of the server's answers: a crash that loses it costs one more request.
  if (platform::writePropertyList(platform::Value(records), cacheFilePath(), &error, platform::PropertyListFormat::XML,
                                  platform::files::Durability::Replaceable)) {
    return true;
  }
  platform::log("apps", "the record cache could not be written: " + error);
  return false;
}
