/*
 * Holds the apps seen by their own URL in a map that is read from the property list on first use.
 * Updates and deletions change only the map, and save() writes the whole of it back, so a change
 * not followed by save() is lost with the process. Expiry is only reported, by hasExpired(); no
 * step here drops an old entry.
 */
#include "apps/rank_legacy/app_rank_unique_url.h"

#include "apps/info/app_info_manager_helper.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/singleton.h"

std::optional<AppRankUniqueUrl> AppRankUniqueUrl::fromDict(const platform::Value& dict) {
  if (!dict["url"].isText()) return std::nullopt;
  // toDict writes a date, but a plain number of seconds since 1970 is read too.
  const platform::Value time = dict["time"];
  return AppRankUniqueUrl(dict["url"].text(), dict["proname"].stringValue(),
                          time.isDate() ? time.date().since1970() : time.doubleValue());
}

platform::Dictionary AppRankUniqueUrl::toDict() const {
  return {{"url", platform::Value(url_)},
          {"proname", platform::Value(proname_)},
          {"time", platform::Value(platform::Date::fromSince1970(time_))}};
}

// The comparison is strict: at exactly 604800 seconds the entry still counts, one second later it
// has expired.
bool AppRankUniqueUrl::hasExpired() const { return platform::nowSince1970() - time_ > kLifetimeSeconds; }

AppRankUniqueUrlManager& AppRankUniqueUrlManager::instance() {
  return platform::Singleton<AppRankUniqueUrlManager>::get("apps.AppRankUniqueUrlManager");
}

std::string AppRankUniqueUrlManager::_getCachePath() { return AppInfoManagerHelper::getCachePath(kFileName); }

namespace {
const platform::KeptPlace uniqueUrlsKept([] { return AppInfoManagerHelper::getCachePath(AppRankUniqueUrlManager::kFileName); });
}  // namespace

void AppRankUniqueUrlManager::_load() {
  // The map is made before the read, so an absent or non-array file leaves an empty, loaded map
  // and the file is not read again.
  urlDict_.emplace();
  const platform::Value stored = platform::readPropertyList(_getCachePath(), platform::PropertyListRoot::Array);
  for (const platform::Value& dict : stored.isArray() ? stored.arrayItems() : platform::Array()) {
    // Entries without a text "url" are skipped, and of two with the same url the later one stays.
    if (std::optional<AppRankUniqueUrl> entry = AppRankUniqueUrl::fromDict(dict)) urlDict_->insert_or_assign(entry->url(), *entry);
  }
}

std::map<std::string, AppRankUniqueUrl>& AppRankUniqueUrlManager::_getDict() {
  if (!urlDict_) _load();
  return *urlDict_;
}

std::vector<AppRankUniqueUrl> AppRankUniqueUrlManager::getAll() {
  std::vector<AppRankUniqueUrl> all;
  for (const auto& [url, entry] : _getDict()) all.push_back(entry);
  return all;
}

void AppRankUniqueUrlManager::updateWithUrl(const std::string& url, const std::string& proname) {
  _getDict().insert_or_assign(url, AppRankUniqueUrl(url, proname, platform::nowSince1970()));
}

void AppRankUniqueUrlManager::update(const platform::Value& record) {
  const platform::Value ownSchemes = record["ou"];
  if (ownSchemes.isText() && !ownSchemes.text().empty()) updateWithUrl(ownSchemes.text(), record["p"].stringValue());
}

void AppRankUniqueUrlManager::deleteByUrl(const std::optional<std::string>& url) {
  if (url) _getDict().erase(*url);
}

void AppRankUniqueUrlManager::deleteRecord(const platform::Value& record) {
  const platform::Value ownSchemes = record["ou"];
  if (ownSchemes.isText()) deleteByUrl(ownSchemes.text());
}

bool AppRankUniqueUrlManager::save() {
  // A map never loaded has nothing to write; returning here keeps the stored list from being
  // replaced by an empty one.
  if (!urlDict_) return false;
  platform::Array entries;
  for (const auto& [url, entry] : *urlDict_) entries.emplace_back(entry.toDict());
  return platform::writePropertyList(platform::Value(std::move(entries)), _getCachePath());
}
