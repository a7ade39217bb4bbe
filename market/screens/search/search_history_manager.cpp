/*
 * Keeps the search history in a vector and mirrors it to a property list. The constructor reads
 * the file once; after that the vector is what counts, and each change edits it and then has sync
 * write the whole list again. A failed write is logged and leaves the vector as it is, so the next
 * sync carries the change too.
 */
#include "market/screens/search/search_history_manager.h"

#include <algorithm>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "shell/context/cvn_app.h"

kAppMarketSearchHistroryManager& kAppMarketSearchHistroryManager::defaultManager() {
  return platform::Singleton<kAppMarketSearchHistroryManager>::get("market.SearchHistory");
}

// path_ is set by its initialiser before this body runs, so load and each later sync use the same
// file even if the documents folder changes meanwhile.
kAppMarketSearchHistroryManager::kAppMarketSearchHistroryManager() { load(); }

kAppMarketSearchHistroryManager::~kAppMarketSearchHistroryManager() { sync(); }

std::string kAppMarketSearchHistroryManager::filePath() {
  return CvnApp::currentApp().documentsPath() + "/" + kFileName;
}

namespace {
const platform::KeptPlace searchHistoryKept([] {
  return platform::Sandbox::current().documentsPath() + "/" + kAppMarketSearchHistroryManager::kFileName;
});
}  // namespace

void kAppMarketSearchHistroryManager::load() {
  const std::string& path = path_;
  if (!platform::files::exists(path)) {
    // On a first run there is nothing to read. The folder is made now so that the first sync has a
    // place to write to.
    platform::files::createDirectories(CvnApp::currentApp().documentsPath());
    return;
  }
  platform::Value stored = platform::readPropertyList(path, platform::PropertyListRoot::Array);
  // Also met when the file can be read but its root is not an array. The list then starts empty.
  if (!stored.isArray()) {
    // Kept for a look rather than replaced by the next save.
    const std::string kept = platform::files::moveAside(path);
    platform::log("market", "search history unreadable, moved aside to " + kept);
    return;
  }
  for (const platform::Value& entry : stored.arrayItems()) {
    // Entries that are not text, or are empty, are skipped one by one, so a bad entry does not
    // cost the rest. The file's order is kept, newest first.
    if (entry.isText() && !entry.text().empty()) searchHistoryArray_.push_back(entry.text());
  }
}

bool kAppMarketSearchHistroryManager::sync() {
  platform::Array entries;
  for (const std::string& keyword : searchHistoryArray_) entries.emplace_back(keyword);
  std::string error;
  if (platform::writePropertyList(platform::Value(std::move(entries)), path_, &error)) return true;
  platform::log("market", "search history not written: " + error);
  return false;
}

void kAppMarketSearchHistroryManager::addKeyword(const std::string& keyword) {
  if (keyword.empty()) return;
  auto found = std::find(searchHistoryArray_.begin(), searchHistoryArray_.end(), keyword);
  // The old entry goes before the new one is put in front, so a, b, c with c added becomes c, a,
  // b. The comparison is exact: "Maps" and "maps" are two entries.
  if (found != searchHistoryArray_.end()) searchHistoryArray_.erase(found);
  searchHistoryArray_.insert(searchHistoryArray_.begin(), keyword);
  // One call adds at most one entry, so dropping one is enough: a new keyword on a list of 100
  // makes 101 and the oldest goes. A repeated keyword leaves the count unchanged.
  if (searchHistoryArray_.size() > kMaximumEntries) searchHistoryArray_.pop_back();
  sync();
}

// The index counts in the whole list, so a position in a list filtered by historyForKeyword must
// be translated first. An index out of range changes nothing and writes nothing.
void kAppMarketSearchHistroryManager::deleteHistoryItemAtIndex(long index) {
  if (index < 0 || index >= static_cast<long>(searchHistoryArray_.size())) return;
  searchHistoryArray_.erase(searchHistoryArray_.begin() + index);
  sync();
}

void kAppMarketSearchHistroryManager::clearHistory() {
  // The file is not deleted; sync writes an empty array, which the next load reads as an empty
  // history.
  searchHistoryArray_.clear();
  sync();
}

// Returns a copy in the history's order, so the caller's list stays valid while the history
// changes.
std::vector<std::string> kAppMarketSearchHistroryManager::historyForKeyword(const std::string& keyword) const {
  if (keyword.empty()) return searchHistoryArray_;
  std::vector<std::string> matching;
  for (const std::string& entry : searchHistoryArray_) {
    if (entry.find(keyword) != std::string::npos) matching.push_back(entry);
  }
  return matching;
}
