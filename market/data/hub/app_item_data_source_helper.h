#pragma once
// Typed lookups over the newer market's JSON (a value of an unexpected kind reads as nil, never
// reaches a screen), the key check the reply checks use, the navigation-cover filter, and the test
// of which apps are new to the device (no record in the catalogue) with the count of new apps in a
// market index reply. Class operations only; any thread (the catalogue locks for itself).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <set>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

class AppItemDataSourceHelper {
 public:
  // The value under the key of a non-empty dictionary; nil otherwise.
  static platform::Value getObjForKey(std::string_view key, const platform::Value& container);
  // The element at the index of an array (a negative index reads as absent); nil otherwise.
  static platform::Value getObjForIndex(std::int64_t index, const platform::Value& container);
  static platform::Value getDicForKey(std::string_view key, const platform::Value& container);
  static platform::Value getArrForKey(std::string_view key, const platform::Value& container);
  static platform::Value getStrForKey(std::string_view key, const platform::Value& container);
  static platform::Value getDicForIndex(std::int64_t index, const platform::Value& container);
  static platform::Value getArrForIndex(std::int64_t index, const platform::Value& container);
  // Chains of the two base lookups, read left to right; the typed ones keep a result of their kind.
  static platform::Value getObjForKey(std::string_view key, const platform::Value& container, std::string_view key2);
  static platform::Value getArrForKey(std::string_view key, const platform::Value& container, std::string_view key2);
  static platform::Value getStrForKey(std::string_view key, const platform::Value& container, std::string_view key2);
  static platform::Value getObjForKey(std::string_view key, const platform::Value& container, std::int64_t index);
  static platform::Value getDicForKey(std::string_view key, const platform::Value& container, std::int64_t index);
  static platform::Value getObjForIndex(std::int64_t index, const platform::Value& container, std::string_view key);
  static platform::Value getArrForIndex(std::int64_t index, const platform::Value& container, std::string_view key);
  static platform::Value getStrForIndex(std::int64_t index, const platform::Value& container, std::string_view key);
  static platform::Value getObjForKey(std::string_view key, const platform::Value& container, std::int64_t index,
                                      std::string_view key2);
  static platform::Value getStrForKey(std::string_view key, const platform::Value& container, std::int64_t index,
                                      std::string_view key2);
  static platform::Value getArrForKey(std::string_view key, const platform::Value& container, std::int64_t index,
                                      std::string_view key2);
  static platform::Value getObjForKey(std::string_view key, const platform::Value& container, std::string_view key2,
                                      std::int64_t index);
  static platform::Value getDicForKey(std::string_view key, const platform::Value& container, std::string_view key2,
                                      std::int64_t index);
  // The array at container[key][index][key2], then its element at index2.
  static platform::Value getObjForKey(std::string_view key, const platform::Value& container, std::int64_t index,
                                      std::string_view key2, std::int64_t index2);
  static platform::Value getDicForKey(std::string_view key, const platform::Value& container, std::int64_t index,
                                      std::string_view key2, std::int64_t index2);

  enum class Kind { Dictionary, Array, Text, TextOrNumber };
  static bool isOfKind(const platform::Value& value, Kind kind);
  // Every key's value is of the kind, or absent when allowEmpty; true for no keys.
  static bool checkValuesInDic(std::initializer_list<std::string_view> keys, const platform::Value& dictionary,
                               Kind kind, bool allowEmpty);

  // Writers: each adds only an object that is not nil, and only into a container of the right kind.
  // Into an array.
  static void addObj(const platform::Value& object, platform::Value& array);
  // Into a dictionary under the type as a decimal key.
  static void addObj(const platform::Value& object, int type, platform::Value& dictionary);
  // Into the dictionary at the index of the array under key2 of the container, under the key.
  static void addObj(const platform::Value& object, std::string_view key, platform::Value& container,
                     std::string_view key2, std::int64_t index);

  // The covers whose "t" is "app" with a non-empty "data" array, or "album".
  static platform::Value filteredNavArrayFromArray(const platform::Value& covers);

  // No record of the id in the catalogue.
  static bool appIsNew(std::int64_t appId);
  // The ids of the list that the catalogue holds, looked up together (batches of 100 ids).
  static std::set<std::int64_t> knownAppIds(const std::vector<std::int64_t>& ids);
  // For a reply that passes the index checks: {"newAppcount", "oneAppName"} over the "data" arrays of
  // "data_lf", "data_hot", "data_game" and "data_app", each new id counted once, the name that of the
  // first new app that has one; nil when no app is new or none of them has a name.
  static platform::Value contentOfNewAppCountAndNameInJson(std::string_view reply);
  static int countOfNewAppInJson(std::string_view reply);
  // How many of the records (dictionaries) have an "id" the catalogue holds no record for.
  static int countOfNewAppInArray(const platform::Value& records);
  // The dictionary entries of the "data" arrays of "data_hot", "data_game" and "data_app", in this
  // order, as a new array (empty for a text that is not an index); nil for an empty text.
  static platform::Value allHotAppItemDicInJson(std::string_view reply);
  // The same for an index already parsed and checked.
  static platform::Value contentOfNewAppCountAndNameInIndex(const platform::Value& index);
  static int countOfNewAppInIndex(const platform::Value& index);
};

// The string key of a market section's title by its type: limited-free 1, hot recommendations 2,
// hot games 4, hot apps otherwise.
const char* marketSectionTitleKey(int type);
