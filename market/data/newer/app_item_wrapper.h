#pragma once
// Single items of the newer market's icon views, read from a market app record or a navigation
// cover through typed lookups: a value of another kind leaves its field empty. Plain values; any
// thread.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

struct AppItemWrapper {
  int nId = 0;
  std::optional<std::string> strName;
  // "nn" when it is a non-empty text, else "n"; kept only when that is a non-empty text.
  std::optional<std::string> strShortName;
  std::optional<std::string> strImageUrl;
  float fSize = 0;
  float fRating = 0;
  std::int64_t nDownloadCount = 0;
  bool bTimelimitFree = false;
  bool bNew = false;
  int nRecommendType = 0;

  static AppItemWrapper initWithDictionary(const platform::Value& record);
  // A new empty dictionary for a caller to fill.
  static platform::Dictionary generateDic() { return {}; }
};

struct NaviCoverItemWrapper {
  int nId = 0;
  // "ti", or the localised "market_theme" when it is missing or empty.
  std::string strTitle;
  std::string strImageUrl;
  // "app" or "album".
  std::string strType;

  static NaviCoverItemWrapper initWithDictionary(const platform::Value& cover);
};
