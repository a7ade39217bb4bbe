/*
 * Loads, checks and writes the list slots, and passes app and album records on to the catalogue
 * cache. Construction reads the file at once, so the slots have their right kinds and the
 * catalogue knows the favourites before the first caller gets the instance. Record updates reach
 * only the cache until saveToSqlite asks for a write-back, which is why the batch methods update
 * everything first and save once. Slots hold ids, and reading a list means looking those ids up in
 * the catalogue again.
 */
#include "market/data/catalogue/data_manager.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "market/data/catalogue/data_base_wrapper.h"
#include "market/data/catalogue/market_app_record.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

constexpr const char* kModelLog = "market";

// These slots are keyed by an id (album, genre or app); the others are ordered arrays.
bool isDictionarySlot(std::size_t slot) {
  return slot == DataManager::kSlotAlbumContents || slot == DataManager::kSlotGenreLists ||
         slot == DataManager::kSlotFavouriteIcons;
}

Array emptySlots() {
  Array slots;
  for (std::size_t slot = 0; slot < DataManager::kSlotCount; ++slot) {
    slots.push_back(isDictionarySlot(slot) ? Value(Dictionary{}) : Value(Array{}));
  }
  return slots;
}

// The list methods index slots by number and use them as arrays or dictionaries without checking
// again, so both the count and each kind must match here. What lies inside a slot is not examined.
bool slotsHaveTheirKinds(const Value& list) {
  if (!list.isArray() || list.count() != DataManager::kSlotCount) return false;
  for (std::size_t slot = 0; slot < DataManager::kSlotCount; ++slot) {
    if (isDictionarySlot(slot) ? !list[slot].isDictionary() : !list[slot].isArray()) return false;
  }
  return true;
}

}  // namespace

DataManager& DataManager::sharedSingleton() { return platform::Singleton<DataManager>::get("market.DataManager"); }

std::string DataManager::listFilePath() { return platform::Sandbox::current().documentsPath() + "/list.plist"; }

namespace {
const platform::KeptPlace marketListsKept(&DataManager::listFilePath);
}  // namespace

DataManager::DataManager() { readDataFromFile(); }

void DataManager::readDataFromFile() {
  const std::string path = listFilePath();
  // Filled first, so a missing or rejected file still leaves usable slots. A repeated call also
  // drops list changes not yet written.
  mArrAllList_ = emptySlots();
  if (platform::files::exists(path)) {
    Value list = platform::readPropertyList(path, platform::PropertyListRoot::Array);
    if (slotsHaveTheirKinds(list)) {
      mArrAllList_ = list.arrayItems();
    } else {
      // Moving the file away now keeps its content, since the next writeDataToFile goes to the
      // same path.
      platform::log(kModelLog, "list.plist is not the market's twelve lists; kept aside as " +
                                   platform::files::moveAside(path));
    }
  }
  shareFavourites();
}

void DataManager::shareFavourites() {
  std::set<std::string, std::less<>> ids;
  // Ids may be numbers or texts; as texts they compare alike, and the set drops repeats.
  for (const Value& id : mArrAllList_[kSlotFavourites].arrayItems()) ids.insert(market_record::idText(id));
  dataBaseWrapper::sharedSingleton().setFavouriteAppIds(std::move(ids));
}

bool DataManager::writeDataToFile() {
  std::string error;
  if (platform::writePropertyList(Value(mArrAllList_), listFilePath(), &error)) return true;
  // The slots in memory are untouched by a failure, so the next write carries the same changes
  // again.
  platform::log(kModelLog, "list.plist not written: " + error);
  return false;
}

// --- Records ------------------------------------------------------------------------------------

void DataManager::updateAppInfo(const Value& record) { dataBaseWrapper::sharedSingleton().updateApp(record); }

void DataManager::updateAlbumInfo(const Value& record) { dataBaseWrapper::sharedSingleton().updateAlbumInfo(record); }

void DataManager::saveToSqlite() { dataBaseWrapper::sharedSingleton().synchronize(); }

void DataManager::updateAppInfos(const Value& records) {
  for (const Value& record : records.arrayItems()) updateAppInfo(record);
  saveToSqlite();
}

void DataManager::updateAlbumInfos(const Value& records) {
  for (const Value& record : records.arrayItems()) updateAlbumInfo(record);
  saveToSqlite();
}

void DataManager::addAppInfoWithAppDic(const Value& record) {
  updateAppInfo(record);
  saveToSqlite();
}

int DataManager::addSearchAppList(const Value& records) {
  addGuessAppsArray(records);
  return kStored;
}

void DataManager::addGuessAppsArray(const Value& records) { updateAppInfos(records); }

Value DataManager::getAppInfoWithAppID(const std::string& id) {
  Value record = dataBaseWrapper::sharedSingleton().getApp(id);
  // Callers such as getCircleShowList test for nil, so the empty dictionary of an unknown id is
  // converted here.
  return record.count() == 0 ? Value() : record;
}

Value DataManager::getAlbumInfoWithAlbumID(const std::string& id) {
  return dataBaseWrapper::sharedSingleton().getAlbum(id);
}

Array DataManager::getAppInfosArrayWithAppIDArray(const Array& ids) {
  std::vector<std::string> texts;
  texts.reserve(ids.size());
  for (const Value& id : ids) texts.push_back(market_record::idText(id));
  // The catalogue answers stored rows before cached-only ones, not in the order asked, so the
  // records are indexed by id and then picked in the order of the ids.
  std::unordered_map<std::string, Value> byId;
  for (Value& record : dataBaseWrapper::sharedSingleton().getApps(texts)) {
    // Reading the id in the same call is fine: std::move is only a cast, and the record is moved
    // from inside emplace, after the key text exists.
    byId.emplace(record["id"].stringValue(), std::move(record));
  }
  Array records;
  records.reserve(texts.size());
  for (const std::string& id : texts) {
    // Copied rather than moved, because an id listed twice yields its record twice.
    if (auto found = byId.find(id); found != byId.end()) records.push_back(found->second);
  }
  return records;
}
