#pragma once
// Shared by the rank's tests and pictures: a URL-scheme library of five apps, four of them running
// (Light "l" 2, Heavy 5, Mid 3 with its "p" in lower case, Blank with an empty "l"), their fresh
// records in the cache and on the loopback server, and Zgate, whose probe a test may hold.

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <string>

#include "apps/apps_test_support.h"
#include "platform/foundation/clock.h"

namespace ranktest {

using platform::Value;

// Pauses move only this timing's clock, by `step` each; a step of 0 never reaches the scan's bound,
// so the scan ends when its run does. With `holdUntil`, no pause ends before it holds (a run held
// at a probe has then found everything before it).
class ScanTiming final : public AppsLoaderTiming {
 public:
  explicit ScanTiming(double step, std::function<bool()> holdUntil = nullptr)
      : step_(step), holdUntil_(std::move(holdUntil)) {}
  double now() override { return seconds_.load(); }
  void pause(double) override {
    while (holdUntil_ && !holdUntil_()) std::this_thread::yield();
    seconds_ = seconds_.load() + step_;
    ++pauses_;
    std::this_thread::yield();
  }
  int pauses() const { return pauses_.load(); }

 private:
  const double step_;
  const std::function<bool()> holdUntil_;
  std::atomic<double> seconds_ = 0;
  std::atomic<int> pauses_ = 0;
};

inline Value rankLibrary() {
  auto entry = [](const char* url, const char* proname) { return Value::dictionary({{"url", url}, {"proname", proname}}); };
  return Value::dictionary({{"version", "1"},
                            {"unique_appnames", Value::array({"PPHelper"})},
                            {"list", Value::array({entry("light", "Light"), entry("heavy", "Heavy"), entry("mid", "Mid"),
                                                   entry("blank", "Blank"), entry("gate", "Zgate"), entry("notes", "Notes")})}});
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
  // Installed only once addOtherKinds installs its scheme.
  platform::Dictionary notes = appstest::record("5", "Notes", "1", "0.5", "notes");
  notes["Cn"] = Value("备忘录");
  auto more = extra.find("Notes");
  if (more != extra.end()) {
    for (const auto& [key, value] : more->second) notes[key] = value;
  }
  Value notesRecord(notes);
  notesRecord.set("time", Value(platform::nowSince1970()));
  cache[AppInfoCache::getAppInfoLoadUrl(Value::dictionary({{"proname", "Notes"}}), "notes")] = notesRecord;
  ASSERT_TRUE(AppInfoCache::WriteSrvDataToCache(cache));
}

// Adds the two other kinds: Notes, installed ("notes", its record cached above) but not running, and SpringBoard, a running
// system app with its own tips. Call after installRankFixture.
inline void addOtherKinds() {
  // As the shipped list gives them, a system app has no icon address.
  Value system = Value::dictionary({{"SpringBoard", Value::dictionary({{"en", "Home Screen"}, {"Cn", "主屏幕"}, {"l", "1"},
                                                                       {"ph", "0.3"}, {"lo", ""},
                                                                       {"tipen", "Keeps the home screen and icons."},
                                                                       {"tipCn", "负责主屏幕和图标。"}})}});
  ASSERT_TRUE(platform::writePropertyList(system, platform::Resources::root() + "/sysproc_filter_to_show.plist"));
  appstest::writeProcessTable({"Light", "Heavy", "Mid", "Blank", "SpringBoard"});
  appstest::installSchemes({"light", "heavy", "mid", "blank", "gate", "notes"});
}

}  // namespace ranktest
