#pragma once
// The JSON helpers of the market's request hub, shared with the older market's reply checks.
// Class operations only, no state, any thread.

#include <string_view>

#include "market/data/hub/app_item_data_source_helper.h"
#include "platform/foundation/value.h"

class MedalNetworkHelper {
 public:
  // The JSON value of a text of at least one character; nil for an empty text or one that is not
  // JSON.
  static platform::Value getDataFromString(std::string_view text);
  // The same: the name the reply checks use.
  static platform::Value objectWithJsonString(std::string_view text) { return getDataFromString(text); }
  // getDataFromString when it is a dictionary (an array), else nil.
  static platform::Value getDictFromString(std::string_view text);
  static platform::Value getArrFromString(std::string_view text);
  // False for nil, else whether the object is of the kind.
  static bool checkObj(const platform::Value& object, AppItemDataSourceHelper::Kind kind) {
    return !object.isNil() && AppItemDataSourceHelper::isOfKind(object, kind);
  }

  // The check of a reply of a request type: types below 6 and above 31 pass any text; the others
  // need their root kind and their type's own shape. Never throws.
  static bool checkReturnData(std::string_view text, int type);
  // The same for a reply already parsed (nil when it was not JSON); for types 6 to 31 only.
  static bool checkReturnValue(const platform::Value& root, int type);
  // "data_replace": an empty text, or a dictionary whose every value is an array of dictionaries.
  static bool checkDataReplace(const platform::Value& value);
  // An array of dictionaries each with a text or number "p".
  static bool checkDataAdDetail(const platform::Value& value);
};
