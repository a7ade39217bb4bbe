#include "market/data/older/foreign_market_data_source_helper.h"

#include <algorithm>

#include "market/data/hub/medal_network_helper.h"

namespace {

using platform::Value;

bool allDictionaries(const platform::Array& items) {
  return std::all_of(items.begin(), items.end(), [](const Value& item) { return item.isDictionary(); });
}

}  // namespace

bool ForeignMarketDataSourceHelper::checkReturnData(std::string_view reply, int kind) {
  const Value parsed = MedalNetworkHelper::objectWithJsonString(reply);
  if (!checkDataClass(parsed, kind)) return false;
  switch (kind) {
    case 1:
    case 4:
    case 6:
    case 7:
      return onkIdentify_TimeLimitList(parsed);
    case 2:
      return onkIdentify_CircleShowList(parsed);
    case 15:
      return onkIdentify_AppRecommand(parsed);
    case 20:
      return onkIdentify_Search_hotwords(parsed);
    default:
      return true;
  }
}

bool ForeignMarketDataSourceHelper::checkDataClass(const Value& value, int kind) {
  if (value.isNil()) return false;
  if (kind > 20) return true;
  switch (kind) {
    case 1:
    case 4:
    case 6:
    case 7:
    case 13:
    case 14:
    case 15:
    case 20:
      return value.isDictionary();
    case 2:
      return value.isArray();
    default:
      return true;
  }
}

bool ForeignMarketDataSourceHelper::onkIdentify_TimeLimitList(const Value& value) {
  const Value data = value["data"];
  return data.isArray() && allDictionaries(data.arrayItems());
}

bool ForeignMarketDataSourceHelper::onkIdentify_CircleShowList(const Value& value) {
  const platform::Array& entries = value.arrayItems();
  return std::all_of(entries.begin(), entries.end(), [](const Value& entry) {
    const Value type = entry["t"];
    return entry.isDictionary() && type.isText() && (type.text() == "album" || type.text() == "app");
  });
}

bool ForeignMarketDataSourceHelper::onkIdentify_AppRecommand(const Value& value) {
  return onkIdentify_TimeLimitList(value) && value["data"].count() > 0;
}

bool ForeignMarketDataSourceHelper::onkIdentify_Search_hotwords(const Value& value) {
  const Value data = value["data"];
  if (!data.isArray()) return false;
  const platform::Array& words = data.arrayItems();
  return std::all_of(words.begin(), words.end(),
                     [](const Value& word) { return word.isDictionary() && word["kw"].isText(); });
}
