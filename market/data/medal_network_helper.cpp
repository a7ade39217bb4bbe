/*
 * Parses reply text into a value and narrows it to the container a caller expects.
 */
#include "market/data/medal_network_helper.h"

#include "platform/foundation/json.h"

platform::Value MedalNetworkHelper::getDataFromString(std::string_view text) {
  if (text.empty()) return {};
  return platform::parseJSON(text);
}

platform::Value MedalNetworkHelper::getDictFromString(std::string_view text) {
  platform::Value value = getDataFromString(text);
  // Valid JSON of another kind, such as an array here, gives the same empty value as empty text.
  return value.isDictionary() ? value : platform::Value();
}

platform::Value MedalNetworkHelper::getArrFromString(std::string_view text) {
  platform::Value value = getDataFromString(text);
  return value.isArray() ? value : platform::Value();
}
