#pragma once
// Shared by the rank's tests and pictures: a URL-scheme library of five apps, four of them running
// (Light "l" 2, Heavy 5, Mid 3 with its "p" in lower case, Blank with an empty "l"), their fresh
// records in the cache and on the loopback server, and Zgate, whose probe a test may hold.

#include <map>
#include <string>

#include "apps/apps_test_support.h"
#include "platform/foundation/clock.h"

namespace ranktest {

using platform::Value;

inline Value rankLibrary() {
  auto entry = [](const char* url, const char* proname) { return Value::dictionary({{"url", url}, {"proname", proname}}); };
  return Value::dictionary({{"version", "1"},
                            {"unique_appnames", Value::array({"PPHelper"})},
                            {"list", Value::array({entry("light", "Light"), entry("heavy", "Heavy"), entry("mid", "Mid"),
                                                   entry("blank", "Blank"), entry("gate", "Zgate")})}});
}

// The library, an empty system-app list, the process table and the records; `extra` adds fields to
// a record by name.
inline void installRankFixture(platform::testing::HttpTestServer& server,
                               const std::map<std::string, platform::Dictionary>& extra = {}) {
  appstest::useLibrary(rankLibrary());
  ASSERT_TRUE(platform::writePropertyList(Value::dictionary({}), platform::Resources::root() + "/sysproc_filter_to_show.plist"));
  nettest::pointHostsAt(server.url(""));
  appstest::writeProcessTable({"Light", "Heavy", "Mid", "Blank"});
  appstest::installSchemes({"light", "heavy", "mid", "blank", "gate"});
  std::map<std::string, platform::Dictionary> records{{"Light", appstest::record("1", "Light", "2", "1.0")},
                                                      {"Heavy", appstest::record("2", "Heavy", "5", "4.0")},
                                                      {"Mid", appstest::record("3", "mid", "3", "2.0")},
                                                      {"Blank", appstest::record("4", "Blank", "", "9.0")}};
  platform::Dictionary cache;
  for (auto& [name, fields] : records) {
    auto more = extra.find(name);
    if (more != extra.end()) {
      for (const auto& [key, value] : more->second) fields[key] = value;
    }
    Value record(fields);
    record.set("time", Value(platform::nowSince1970()));
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    cache[AppInfoCache::getAppInfoLoadUrl(Value::dictionary({{"proname", name}}), lower)] = record;
    server.route(appstest::recordPath(name, lower), platform::testing::Reply{200, {}, platform::writeJSON(record).value_or("")});
  }
  ASSERT_TRUE(AppInfoCache::WriteSrvDataToCache(cache));
}

}  // namespace ranktest
