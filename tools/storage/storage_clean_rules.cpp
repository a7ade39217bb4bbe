#include "tools/storage/storage_clean_rules.h"

#include <cmath>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "tools/memory/beat_users.h"

namespace {

constexpr const char* kStorageLastShowDateKey = "lastShowDate";
constexpr int kStorageAlertDays = 7;

}  // namespace

StorageGainResult StorageCleanRules::classifyGain(std::int64_t gainBytes, float freeShare) {
  if (gainBytes <= 1048576) return freeShare >= 0.2f ? StorageGainResult::GoodState : StorageGainResult::Suggestion;
  if (gainBytes >= kGigabyteCountDownBytes) return StorageGainResult::GigabyteCountDown;
  return StorageGainResult::MegabyteCountDown;
}

std::string StorageCleanRules::getScordString(std::string_view shown) {
  const char* key = "storageClean_share5StarRecordName";
  if (shown.size() <= 2) {
    key = "storageClean_share1StarRecordName";
  } else if (shown.substr(shown.size() - 2) == "MB") {
    const float value = platform::Value(std::string(shown.substr(0, shown.size() - 2))).floatValue();
    key = value <= 20   ? "storageClean_share1StarRecordName"
          : value <= 30 ? "storageClean_share2StarRecordName"
          : value <= 40 ? "storageClean_share3StarRecordName"
          : value <= 50 ? "storageClean_share4StarRecordName"
                        : "storageClean_share5StarRecordName";
  }
  return platform::localizedString(key);
}

std::string StorageCleanRules::getTotalCleanedMB(double totalMB) { return MemoryBoostFigures::getTotalClearedMB(totalMB); }

int StorageCleanRules::getBeatPercent(int m) {
  if (m > 300) return 99;
  if (m > 250) return 98;
  if (m > 200) return 97;
  if (m > 150) return 96;
  if (m > 100) return 95;
  if (m > 50) return 90 + (m - 51) / 10;
  return m + 39;
}

std::vector<std::string> StorageCleanRules::gigabyteCountDownFigures(float gigabytes) {
  std::vector<std::string> figures;
  float counting = gigabytes;
  // The figure steps by exactly one tenth as written; at most one figure per tenth, so a bad
  // start cannot run away.
  for (int step = 0; step <= static_cast<int>(gigabytes * 10) + 1; ++step) {
    const bool zero = std::fabs(counting) < 0.00001f;
    figures.push_back(zero ? "0" : platform::format("%.1f", {static_cast<double>(counting)}));
    if (zero || counting < 0) break;
    counting = platform::Value(platform::format("%.1f", {static_cast<double>(counting) - 0.1})).floatValue();
  }
  return figures;
}

int StorageCleanRules::daysBetweenDate(platform::Date from, platform::Date to) {
  platform::Calendar calendar;
  const double days = (calendar.startOfDay(to).since1970() - calendar.startOfDay(from).since1970()) / 86400;
  return static_cast<int>(std::lround(days));
}

bool StorageCleanRules::shouldShowStorageFullAlert() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const platform::Date now = platform::Date::fromSince1970(platform::nowSince1970());
  std::optional<platform::Date> last = defaults.dateForKey(kStorageLastShowDateKey);
  if (last && daysBetweenDate(*last, now) < kStorageAlertDays) return false;
  defaults.setObject(platform::Value(now), kStorageLastShowDateKey);
  defaults.synchronize();
  return true;
}
