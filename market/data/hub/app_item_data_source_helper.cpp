#include "market/data/hub/app_item_data_source_helper.h"

#include <algorithm>
#include <set>
#include <string>

#include "market/data/catalogue/data_base_wrapper.h"
#include "market/data/catalogue/data_manager.h"
#include "market/data/hub/medal_network_helper.h"

namespace {

using platform::Value;

Value kept(Value value, bool keep) { return keep ? value : Value(); }

}  // namespace

bool AppItemDataSourceHelper::isOfKind(const Value& value, Kind kind) {
  switch (kind) {
    case Kind::Dictionary:
      return value.isDictionary();
    case Kind::Array:
      return value.isArray();
    case Kind::Text:
      return value.isText();
    case Kind::TextOrNumber:
      return value.isText() || value.isNumber();
  }
  return false;
}

void AppItemDataSourceHelper::addObj(const Value& object, Value& array) {
  if (!object.isNil() && array.isArray()) array.append(object);
}

void AppItemDataSourceHelper::addObj(const Value& object, int type, Value& dictionary) {
  if (!object.isNil() && dictionary.isDictionary()) dictionary.set(std::to_string(type), object);
}

void AppItemDataSourceHelper::addObj(const Value& object, std::string_view key, Value& container,
                                     std::string_view key2, std::int64_t index) {
  if (object.isNil() || getDicForKey(key2, container, index).isNil()) return;
  container.mutableDictionary().find(key2)->second.mutableArray()[static_cast<std::size_t>(index)].set(key, object);
}

Value AppItemDataSourceHelper::getObjForKey(std::string_view key, const Value& container) {
  if (!container.isDictionary() || container.count() == 0) return {};
  return container[key];
}

Value AppItemDataSourceHelper::getObjForIndex(std::int64_t index, const Value& container) {
  if (!container.isArray() || index < 0 || static_cast<std::size_t>(index) >= container.count()) return {};
  return container[static_cast<std::size_t>(index)];
}

Value AppItemDataSourceHelper::getDicForKey(std::string_view key, const Value& container) {
  Value value = getObjForKey(key, container);
  return kept(value, value.isDictionary());
}

Value AppItemDataSourceHelper::getArrForKey(std::string_view key, const Value& container) {
  Value value = getObjForKey(key, container);
  return kept(value, value.isArray());
}

Value AppItemDataSourceHelper::getStrForKey(std::string_view key, const Value& container) {
  Value value = getObjForKey(key, container);
  return kept(value, value.isText());
}

Value AppItemDataSourceHelper::getDicForIndex(std::int64_t index, const Value& container) {
  Value value = getObjForIndex(index, container);
  return kept(value, value.isDictionary());
}

Value AppItemDataSourceHelper::getArrForIndex(std::int64_t index, const Value& container) {
  Value value = getObjForIndex(index, container);
  return kept(value, value.isArray());
}

Value AppItemDataSourceHelper::getObjForKey(std::string_view key, const Value& container, std::string_view key2) {
  return getObjForKey(key2, getDicForKey(key, container));
}

Value AppItemDataSourceHelper::getArrForKey(std::string_view key, const Value& container, std::string_view key2) {
  return getArrForKey(key2, getDicForKey(key, container));
}

Value AppItemDataSourceHelper::getStrForKey(std::string_view key, const Value& container, std::string_view key2) {
  return getStrForKey(key2, getDicForKey(key, container));
}

Value AppItemDataSourceHelper::getObjForKey(std::string_view key, const Value& container, std::int64_t index) {
  return getObjForIndex(index, getArrForKey(key, container));
}

Value AppItemDataSourceHelper::getDicForKey(std::string_view key, const Value& container, std::int64_t index) {
  return getDicForIndex(index, getArrForKey(key, container));
}

Value AppItemDataSourceHelper::getObjForIndex(std::int64_t index, const Value& container, std::string_view key) {
  return getObjForKey(key, getObjForIndex(index, container));
}

Value AppItemDataSourceHelper::getArrForIndex(std::int64_t index, const Value& container, std::string_view key) {
  return getArrForKey(key, getObjForIndex(index, container));
}

Value AppItemDataSourceHelper::getStrForIndex(std::int64_t index, const Value& container, std::string_view key) {
  return getStrForKey(key, getObjForIndex(index, container));
}

Value AppItemDataSourceHelper::getObjForKey(std::string_view key, const Value& container, std::int64_t index,
                                            std::string_view key2) {
  return getObjForKey(key2, getDicForKey(key, container, index));
}

Value AppItemDataSourceHelper::getStrForKey(std::string_view key, const Value& container, std::int64_t index,
                                            std::string_view key2) {
  return getStrForKey(key2, getDicForKey(key, container, index));
}

Value AppItemDataSourceHelper::getArrForKey(std::string_view key, const Value& container, std::int64_t index,
                                            std::string_view key2) {
  return getArrForKey(key2, getDicForKey(key, container, index));
}

Value AppItemDataSourceHelper::getObjForKey(std::string_view key, const Value& container, std::string_view key2,
                                            std::int64_t index) {
  return getObjForIndex(index, getArrForKey(key, container, key2));
}

Value AppItemDataSourceHelper::getDicForKey(std::string_view key, const Value& container, std::string_view key2,
                                            std::int64_t index) {
  return getDicForIndex(index, getArrForKey(key, container, key2));
}

Value AppItemDataSourceHelper::getObjForKey(std::string_view key, const Value& container, std::int64_t index,
                                            std::string_view key2, std::int64_t index2) {
  return getObjForIndex(index2, getArrForKey(key, container, index, key2));
}

Value AppItemDataSourceHelper::getDicForKey(std::string_view key, const Value& container, std::int64_t index,
                                            std::string_view key2, std::int64_t index2) {
  return getDicForIndex(index2, getArrForKey(key, container, index, key2));
}

bool AppItemDataSourceHelper::checkValuesInDic(std::initializer_list<std::string_view> keys, const Value& dictionary,
                                               Kind kind, bool allowEmpty) {
  return std::all_of(keys.begin(), keys.end(), [&](std::string_view key) {
    const Value value = dictionary[key];
    return value.isNil() ? allowEmpty : isOfKind(value, kind);
  });
}

Value AppItemDataSourceHelper::filteredNavArrayFromArray(const Value& covers) {
  platform::Array kept;
  for (const Value& cover : covers.arrayItems()) {
    const Value type = cover["t"];
    if (!type.isText()) continue;
    const bool app = type.text() == "app" && cover["data"].isArray() && cover["data"].count() > 0;
    if (app || type.text() == "album") kept.push_back(cover);
  }
  return Value(std::move(kept));
}

bool AppItemDataSourceHelper::appIsNew(std::int64_t appId) {
  return DataManager::sharedSingleton().getAppInfoWithAppID(std::to_string(appId)).isNil();
}

std::set<std::int64_t> AppItemDataSourceHelper::knownAppIds(const std::vector<std::int64_t>& ids) {
  std::vector<std::string> texts;
  texts.reserve(ids.size());
  for (std::int64_t id : ids) texts.push_back(std::to_string(id));
  std::set<std::int64_t> known;
  for (const std::string& id : dataBaseWrapper::sharedSingleton().existingAppIds(texts)) {
    known.insert(platform::textIntegerValue(id));
  }
  return known;
}

Value AppItemDataSourceHelper::contentOfNewAppCountAndNameInJson(std::string_view reply) {
  if (reply.empty()) return {};
  const Value index = MedalNetworkHelper::objectWithJsonString(reply);
  return MedalNetworkHelper::checkReturnValue(index, 6) ? contentOfNewAppCountAndNameInIndex(index) : Value();
}

Value AppItemDataSourceHelper::contentOfNewAppCountAndNameInIndex(const Value& index) {
  static constexpr const char* kCountedSections[] = {"data_lf", "data_hot", "data_game", "data_app"};
  std::vector<std::int64_t> ids;
  for (const char* section : kCountedSections) {
    for (const Value& entry : index[section]["data"].arrayItems()) {
      if (entry.isDictionary()) ids.push_back(entry["id"].integerValue());
    }
  }
  const std::set<std::int64_t> known = knownAppIds(ids);
  std::set<std::int64_t> counted;
  std::string name;
  for (const char* section : kCountedSections) {
    for (const Value& entry : index[section]["data"].arrayItems()) {
      if (!entry.isDictionary()) continue;
      const std::int64_t id = entry["id"].integerValue();
      if (counted.contains(id) || known.contains(id)) continue;
      counted.insert(id);
      const Value appName = entry["n"];
      if (name.empty() && (appName.isText() || appName.isNumber())) name = appName.description();
    }
  }
  if (counted.empty() || name.empty()) return {};
  return Value(platform::Dictionary{{"newAppcount", static_cast<int>(counted.size())}, {"oneAppName", name}});
}

int AppItemDataSourceHelper::countOfNewAppInJson(std::string_view reply) {
  return contentOfNewAppCountAndNameInJson(reply)["newAppcount"].intValue();
}

int AppItemDataSourceHelper::countOfNewAppInArray(const Value& records) {
  std::vector<std::int64_t> ids;
  for (const Value& record : records.arrayItems()) {
    if (record.isDictionary()) ids.push_back(record["id"].integerValue());
  }
  const std::set<std::int64_t> known = knownAppIds(ids);
  return static_cast<int>(std::count_if(ids.begin(), ids.end(), [&](std::int64_t id) { return !known.contains(id); }));
}

Value AppItemDataSourceHelper::allHotAppItemDicInJson(std::string_view reply) {
  if (reply.empty()) return {};
  const Value index = MedalNetworkHelper::objectWithJsonString(reply);
  platform::Array entries;
  for (const char* section : {"data_hot", "data_game", "data_app"}) {
    for (const Value& entry : index[section]["data"].arrayItems()) {
      if (entry.isDictionary()) entries.push_back(entry);
    }
  }
  return Value(std::move(entries));
}

int AppItemDataSourceHelper::countOfNewAppInIndex(const Value& index) {
  return contentOfNewAppCountAndNameInIndex(index)["newAppcount"].intValue();
}

const char* marketSectionTitleKey(int type) {
  switch (type) {
    case 1:
      return "market_timelimit_free";
    case 2:
      return "market_hot_recommend";
    case 4:
      return "market_hot_game";
    default:
      return "market_hot_app";
  }
}
