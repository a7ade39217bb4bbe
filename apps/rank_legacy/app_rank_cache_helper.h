#pragma once
// The older rank layer's cache files in Documents: a list ("corvane_charge_rank_cur_cache_file_name")
// and the record cache it shares with the live layer
// ("corvane_charge_rank_srv_data_cache_file_name"). Writes replace a file atomically (the earlier
// file stays whole when a write fails) and write nothing for empty input; reads answer nothing for a
// missing or empty file. Any thread.

#include <optional>
#include <string>

#include "platform/foundation/value.h"

class AppRankCacheHelper {
 public:
  static constexpr const char* kCurrentCacheFileName = "corvane_charge_rank_cur_cache_file_name";

  static bool WriteToCache(const platform::Array& list);
  static bool WriteSrvDataToCache(const platform::Dictionary& records);
  static std::optional<platform::Array> LoadFromCache();
  static std::optional<platform::Dictionary> LoadSrvDataFromCache();
};
