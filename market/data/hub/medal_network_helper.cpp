/*
 * Decides whether a market reply has the shape its request type needs. The text is parsed, the
 * root is held to the kind its type asks for, and then the type's own shape is walked with a few
 * small predicates over arrays of dictionaries. checkReturnData does all of this from text and
 * lets types outside 6 to 31 through unparsed, while checkReturnValue starts from a parsed root.
 * No state is kept between calls, and the values are only read.
 */
#include "market/data/hub/medal_network_helper.h"

#include <algorithm>

#include "market/data/hub/app_item_data_source_helper.h"
#include "platform/foundation/json.h"

platform::Value MedalNetworkHelper::getDataFromString(std::string_view text) {
  if (text.empty()) return {};
  return platform::parseJSON(text);
}

platform::Value MedalNetworkHelper::getDictFromString(std::string_view text) {
  platform::Value value = getDataFromString(text);
  return value.isDictionary() ? value : platform::Value();
}

platform::Value MedalNetworkHelper::getArrFromString(std::string_view text) {
  platform::Value value = getDataFromString(text);
  return value.isArray() ? value : platform::Value();
}

namespace {

using platform::Value;
using Kind = AppItemDataSourceHelper::Kind;

// An empty array passes, as all_of holds over nothing, so a page with no records is still well
// formed. A missing key reads as nil, which is no array, and fails.
bool arrayOfDictionaries(const Value& value) {
  if (!value.isArray()) return false;
  const platform::Array& items = value.arrayItems();
  return std::all_of(items.begin(), items.end(), [](const Value& item) { return item.isDictionary(); });
}

// Every element a dictionary whose `key` is an array of dictionaries.
bool eachHoldsDictionaries(const Value& value, std::string_view key) {
  if (!value.isArray()) return false;
  const platform::Array& items = value.arrayItems();
  return std::all_of(items.begin(), items.end(),
                     [&](const Value& item) { return item.isDictionary() && arrayOfDictionaries(item[key]); });
}

bool isTextOrNumber(const Value& value) { return value.isText() || value.isNumber(); }

// "data" an array of dictionaries and a valid "data_replace" (types 9, 12, 22 to 24, 26 to 28).
bool listWithReplacements(const Value& root) {
  return arrayOfDictionaries(root["data"]) && MedalNetworkHelper::checkDataReplace(root["data_replace"]);
}

// The count rule: "count" and "total" are texts, "count" is the number of records and "total" at
// least that.
bool countedList(const Value& root) {
  if (!arrayOfDictionaries(root["data"])) return false;
  const Value count = root["count"];
  const Value total = root["total"];
  if (!count.isText() || !total.isText()) return false;
  // The texts are read as integers and compared as signed 64-bit numbers: 20 records with count
  // "20" and total "40" pass, 19 records with count "20" fail, and so do 20 records with total
  // "15".
  const auto records = static_cast<std::int64_t>(root["data"].count());
  return count.integerValue() == records && total.integerValue() >= records;
}

bool sectionWithReplacements(const Value& section) {
  return arrayOfDictionaries(section["data"]) && MedalNetworkHelper::checkDataReplace(section["data_replace"]);
}

bool marketIndexAds(const Value& root) {
  const Value ads = root["data_ad"];
  if (ads.isNil()) return true;
  if (!ads.isDictionary()) return false;
  // Each ad list may be absent, but one that is there must pass in full.
  for (const char* key : {"data_nav", "data_rec", "data_rec2"}) {
    if (!ads[key].isNil() && !MedalNetworkHelper::checkDataAdDetail(ads[key])) return false;
  }
  return true;
}

bool marketIndex(const Value& root) {
  // The sections are checked to be dictionaries first, so the lookups of their "data" below start
  // from a dictionary.
  if (!AppItemDataSourceHelper::checkValuesInDic({"data_nav", "data_hot", "data_lf", "data_app", "data_game", "data_rec"},
                                                 root, Kind::Dictionary, false)) {
    return false;
  }
  // Required, though it may be empty; the loop further down relies on it being an array.
  if (!root["data_define"].isArray()) return false;
  if (!eachHoldsDictionaries(root["data_nav"]["data"], "data")) return false;
  for (const char* section : {"data_hot", "data_lf", "data_app", "data_game"}) {
    if (!sectionWithReplacements(root[section])) return false;
  }
  if (!eachHoldsDictionaries(root["data_rec"]["data"], "data")) return false;
  for (const Value& defined : root["data_define"].arrayItems()) {
    if (!defined.isDictionary() || !sectionWithReplacements(defined)) return false;
  }
  // Optional as a whole, yet an empty dictionary fails: once present it needs both fields.
  const Value wallpaper = root["data_wallpaper"];
  if (!wallpaper.isNil() &&
      !(wallpaper.isDictionary() && isTextOrNumber(wallpaper["position"]) && isTextOrNumber(wallpaper["wallpaper"]))) {
    return false;
  }
  return marketIndexAds(root);
}

// The root is walked without a test of its kind, because rootKindPasses has already turned away a
// type 8 reply that is not an array.
bool hotRecommendList(const Value& root) {
  const platform::Array& days = root.arrayItems();
  return std::all_of(days.begin(), days.end(), [](const Value& day) {
    return day.isDictionary() && day["date"].isText() && arrayOfDictionaries(day["data"]) &&
           MedalNetworkHelper::checkDataReplace(day["data_replace"]);
  });
}

bool appCategories(const Value& root) {
  return AppItemDataSourceHelper::checkValuesInDic({"rec", "game", "app"}, root, Kind::Array, false) &&
         arrayOfDictionaries(root["app"]) && arrayOfDictionaries(root["game"]) &&
         eachHoldsDictionaries(root["rec"], "data");
}

bool rootKindPasses(const Value& root, int type) {
  if (root.isNil()) return false;
  if (type == 8) return root.isArray();
  // For these types "errno" must be the text "0"; the number 0 is refused. Type 22, for one, is
  // not held to it, so its reply with errno "3" can still pass.
  if (type == 6 || type == 17 || type == 19 || (type >= 26 && type <= 28)) {
    return root.isDictionary() && root["errno"].isText() && root["errno"].text() == "0";
  }
  if ((type >= 9 && type <= 16) || type == 18 || (type >= 20 && type <= 25) || type >= 29) return root.isDictionary();
  return true;
}

bool typePasses(const Value& root, int type) {
  switch (type) {
    case 6:
      return marketIndex(root);
    case 8:
      return hotRecommendList(root);
    case 9:
    case 12:
    case 22:
    case 23:
    case 24:
    case 26:
    case 27:
    case 28:
      return listWithReplacements(root);
    case 10:
    case 13:
    case 15:
    case 20:
    case 21:
    case 29:
      return countedList(root);
    case 11:
    case 14:
    case 25:
    case 30:
    case 31:
      return arrayOfDictionaries(root["data"]);
    case 16:
      return arrayOfDictionaries(root["data"]) && isTextOrNumber(root["id"]);
    case 17:
      return AppItemDataSourceHelper::checkValuesInDic({"rec_data", "hot_data"}, root, Kind::Array, false) &&
             arrayOfDictionaries(root["rec_data"]) && arrayOfDictionaries(root["hot_data"]);
    case 18:
      return appCategories(root);
    case 19:
      return eachHoldsDictionaries(root["data"], "apps");
    // Of types 6 to 31 only 7 gets here, so a root that is not nil is enough for it.
    default:
      return true;
  }
}

}  // namespace

bool MedalNetworkHelper::checkReturnData(std::string_view text, int type) {
  // Returned before parsing, so for type 0 even "not json" passes.
  if (type < 6 || type > 31) return true;
  return checkReturnValue(objectWithJsonString(text), type);
}

bool MedalNetworkHelper::checkReturnValue(const Value& root, int type) {
  // The root kind comes first because the shape checks look keys up in the root or walk it as an
  // array.
  return rootKindPasses(root, type) && typePasses(root, type);
}

bool MedalNetworkHelper::checkDataReplace(const Value& value) {
  if (value.isText()) return value.text().empty();
  if (!value.isDictionary()) return false;
  const platform::Dictionary& replacements = value.dictionaryItems();
  // The keys are not looked at: {"5":[{"id":6}]} passes, {"5":"x"} does not, and an empty
  // dictionary does.
  return std::all_of(replacements.begin(), replacements.end(),
                     [](const auto& entry) { return arrayOfDictionaries(entry.second); });
}

bool MedalNetworkHelper::checkDataAdDetail(const Value& value) {
  if (!value.isArray()) return false;
  const platform::Array& ads = value.arrayItems();
  return std::all_of(ads.begin(), ads.end(), [](const Value& ad) { return ad.isDictionary() && isTextOrNumber(ad["p"]); });
}
