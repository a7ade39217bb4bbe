#pragma once
// Whether a reply to the older market's request source has the shape its request kind needs,
// before anything of it is stored. Class operations only, no state, any thread.

#include <string_view>

#include "platform/foundation/value.h"

class ForeignMarketDataSourceHelper {
 public:
  // Parses the text and applies the container check, then the kind's content check if it has one.
  static bool checkReturnData(std::string_view reply, int kind);
  // Kinds 1, 4, 6, 7, 13, 14, 15 and 20 need a dictionary, kind 2 an array; null never passes.
  static bool checkDataClass(const platform::Value& value, int kind);

  // "data" is an array of dictionaries (kinds 1, 4, 6, 7).
  static bool onkIdentify_TimeLimitList(const platform::Value& value);
  // Every entry is a dictionary whose "t" is the text "album" or "app".
  static bool onkIdentify_CircleShowList(const platform::Value& value);
  // As the limited-free list, with at least one element.
  static bool onkIdentify_AppRecommand(const platform::Value& value);
  // "data" is an array of dictionaries whose "kw" is a text.
  static bool onkIdentify_Search_hotwords(const platform::Value& value);
};
