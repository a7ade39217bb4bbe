#pragma once
// The older rank layer's list of apps known by their own URL scheme ("ou") and process name ("p"),
// each with the time it was last seen, kept in Documents/"corvane_charge_rank_srv_data_cache_unique_url".
// An entry more than 7 days old has expired. Main thread.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class AppRankUniqueUrl {
 public:
  static constexpr double kLifetimeSeconds = 7 * 86400;

  AppRankUniqueUrl(std::string url, std::string proname, double time)
      : url_(std::move(url)), proname_(std::move(proname)), time_(time) {}
  // Nothing for a dictionary without a text "url".
  static std::optional<AppRankUniqueUrl> fromDict(const platform::Value& dict);
  platform::Dictionary toDict() const;
  bool hasExpired() const;

  const std::string& url() const { return url_; }
  const std::string& proname() const { return proname_; }
  double time() const { return time_; }

 private:
  std::string url_;
  std::string proname_;
  double time_ = 0;  // seconds since 1970
};

class AppRankUniqueUrlManager {
 public:
  static constexpr const char* kFileName = "corvane_charge_rank_srv_data_cache_unique_url";

  static AppRankUniqueUrlManager& instance();

  std::vector<AppRankUniqueUrl> getAll();
  // Seen now: replaces an entry of the same url.
  void updateWithUrl(const std::string& url, const std::string& proname);
  // A record with a non-empty "ou": its "ou" and "p".
  void update(const platform::Value& record);
  void deleteByUrl(const std::optional<std::string>& url);
  // Of a record: by its "ou".
  void deleteRecord(const platform::Value& record);
  // Writes every entry when the entries were loaded.
  bool save();

 private:
  std::map<std::string, AppRankUniqueUrl>& _getDict();
  void _load();
  static std::string _getCachePath();

  std::optional<std::map<std::string, AppRankUniqueUrl>> urlDict_;
};
