#pragma once
// The reader of the background reminders' texts: the resource "backgroundRemindAlert.plist", a
// dictionary keyed by language code ("en", "zh-Hans"... as the preferred languages name them) plus
// "default". Each language entry holds, under the kind names "fullcharging", "charging", "clear"
// and "apprank", an array of texts, each {"id": number, "alert": string}. A reminder takes one text
// of its kind at random.
//
// A language entry that lacks a kind does not fall back to "default": that kind has no text then.
// A text whose "id" is no number or whose "alert" is no string is unusable.
//
// One reader per reminder pass; it holds the file while it lives. Main thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class backgroundRemindAlertMgr {
 public:
  static constexpr const char* kFullCharging = "fullcharging";
  static constexpr const char* kCharging = "charging";
  static constexpr const char* kClear = "clear";
  static constexpr const char* kAppRank = "apprank";

  // Drops the texts held and reads the file again; NO when it is missing or no dictionary.
  bool loadConfig();
  // The entry of the current language, else "default"; nil without either.
  platform::Value currentConfig() const;

  // A random text of the kind, its id stored in `id` only when there is one; nil when the kind has
  // no texts or the one drawn is unusable.
  platform::Value findAlert(std::int64_t* id, std::string_view key) const;
  platform::Value findAlertWithIndex(std::size_t index, std::string_view key, std::int64_t* id) const;

  platform::Value findChargingAlert(std::int64_t* id) const { return findAlert(id, kCharging); }
  platform::Value findClearAlert(std::int64_t* id) const { return findAlert(id, kClear); }
  platform::Value findFullChargingAlert(std::int64_t* id) const { return findAlert(id, kFullCharging); }
  platform::Value findAppRankClearAlert(std::int64_t* id) const { return findAlert(id, kAppRank); }

  const platform::Value& config() const { return config_; }
  void setConfig(platform::Value config) { config_ = std::move(config); }

 private:
  platform::Value config_;
};
