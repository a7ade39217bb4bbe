#include "tools/memory/beat_users.h"

#include <cmath>

#include "common/helpers/language_check.h"
#include "common/widgets/digit_helper.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"

namespace {

struct ScaledTotal {
  double value;
  const char* unit;
};

ScaledTotal scaledTotal(double totalMB) {
  if (totalMB >= 1048576) return {totalMB / 1024 / 1024, "TB"};
  if (totalMB >= 1024) return {totalMB / 1024, "GB"};
  return {totalMB, "MB"};
}

platform::Value resultItem(const char* titleKey, std::string number, std::string unit) {
  return platform::Value::dictionary({{"key_title", platform::localizedString(titleKey)},
                                      {"key_number", std::move(number)},
                                      {"key_unit", std::move(unit)}});
}

float beatFraction(long k, double c) { return static_cast<float>((static_cast<double>(k) * -0.01 + 1) + c); }

}  // namespace

int BeatUsers::getHardwardSize(std::uint64_t physicalBytes) {
  const auto mebibytes = static_cast<float>(static_cast<double>(physicalBytes >> 10) * (1.0 / 1024));
  if (mebibytes <= 256) return 2;
  if (mebibytes <= 512) return 1;
  return 0;
}

float BeatUsers::beatUsersWithReleaseMB(int m, std::uint64_t physicalBytes) {
  switch (getHardwardSize(physicalBytes)) {
    case 1:
      if (m > 200) return 0.99f;
      if (m >= 151) return beatFraction((200 - m) / 10, -0.02);
      if (m >= 101) return beatFraction((150 - m) / 5, -0.07);
      return beatFraction((100 - m) / 2, -0.17);
    case 2:
      if (m > 150) return 0.99f;
      return beatFraction((150 - m) / 2, -0.02);
    default:
      if (m > 350) return 0.99f;
      return beatFraction((350 - m) / 5, -0.02);
  }
}

std::string BeatUsers::getAccelerateStringWithPercentageBefore(float before, float after) {
  const float x = (before - after) / after;
  if (x < 1) return platform::format("%d%%", {static_cast<int>(x * 100)});
  return platform::format(platform::localizedString("memoryClean_percentage"), {static_cast<double>(x)});
}

platform::Value MemoryBoostFigures::phoneItem(const MemoryBoostResult& r) {
  const float s = (r.scanPercentage - r.clearingAfterPercentage) / r.clearingAfterPercentage;
  if (s > 1 && LanguageCheck::isChineseInForeignVersion()) {
    return resultItem("boost_finished_phone", platform::format("%.1f", {static_cast<double>(s)}), "倍");
  }
  return resultItem("boost_finished_phone", platform::format("%d", {static_cast<int>(s * 100.0f)}), "%");
}

platform::Value MemoryBoostFigures::beatItem(const MemoryBoostResult& r) {
  const float beaten = BeatUsers::beatUsersWithReleaseMB(r.canReleaseMB, r.physicalBytes);
  return resultItem("boost_finished_beatuser", platform::format("%d", {static_cast<int>(beaten * 100.0f)}), "%");
}

platform::Value MemoryBoostFigures::releasedItem(const MemoryBoostResult& r) {
  return resultItem("boost_finished_releaseMb", platform::format("%d", {r.canReleaseMB}), "MB");
}

platform::Value MemoryBoostFigures::totalItem(const MemoryBoostResult& r) {
  const ScaledTotal total = scaledTotal(r.totalMemoryMB);
  const std::string number = total.value >= 100 ? platform::format("%d", {static_cast<int>(total.value)})
                                                 : platform::format("%.1f", {total.value});
  return resultItem("boost_finished_total_memory", number, total.unit);
}

std::vector<platform::Value> MemoryBoostFigures::dataArrayWithCanReleaseMB(const MemoryBoostResult& r, std::uint32_t random) {
  switch (random % 4) {
    case 2:
      return {beatItem(r), totalItem(r)};
    case 1:
      return {phoneItem(r), totalItem(r)};
    default:
      return {releasedItem(r), totalItem(r)};
  }
}

std::string MemoryBoostFigures::getTotalClearedMB(double totalMemoryMB) {
  const ScaledTotal total = scaledTotal(totalMemoryMB);
  if (total.value >= 100) return platform::format("%d%@", {static_cast<int>(total.value), total.unit});
  return platform::format("%.1f%@", {total.value, total.unit});
}

std::string MemoryBoostFigures::getRecordNameWithFloatMb(float m) {
  const char* key = m <= 50    ? "newMemoryCleaning_share1StarRecordName"
                    : m <= 100 ? "newMemoryCleaning_share2StarRecordName"
                    : m <= 150 ? "newMemoryCleaning_share3StarRecordName"
                    : m <= 200 ? "newMemoryCleaning_share4StarRecordName"
                               : "newMemoryCleaning_share5StarRecordName";
  return platform::localizedString(key);
}

std::string MemoryBoostFigures::getShareTextString(const MemoryBoostResult& r) {
  const std::string total = DigitHelper::getTextWithMB(static_cast<std::int64_t>(r.totalMemoryMB)) + "B";
  return platform::format(platform::localizedString("newMemoryCleaning_shareContent"),
                          {r.canReleaseMB, BeatUsers::getAccelerateStringWithPercentageBefore(r.scanPercentage, r.clearingAfterPercentage),
                           total, getRecordNameWithFloatMb(static_cast<float>(r.canReleaseMB))});
}

std::string MemoryBoostFigures::getFriendShareTextString(const MemoryBoostResult& r) {
  return platform::format(platform::localizedString("newMemoryCleaning_weixin_shareContent"),
                          {r.canReleaseMB, getRecordNameWithFloatMb(static_cast<float>(r.canReleaseMB))});
}

bool BeatUsers::isShowQuickBoost() {
  const std::optional<platform::Date> lastRun = platform::UserDefaults::standard().dateForKey(kQuickBoostLastRunKey);
  return !lastRun || std::fabs(platform::nowSince2001() - lastRun->sinceReferenceDate) > kQuickBoostQuietSeconds;
}

void BeatUsers::resetQuickBoost() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (!defaults.objectForKey(kQuickBoostLastRunKey).isNil()) {
    defaults.setObject(platform::Value(platform::Date::fromSince1970(platform::nowSince1970())), kQuickBoostLastRunKey);
  }
  defaults.synchronize();
}

bool BeatUsers::isopenWithChargeType(std::int32_t notifyType) {
  for (const CvnChargePlanItemPtr& plan : CvnChargePlan::sharedInstance().planManger().allPlans()) {
    if (plan->notifyType == notifyType) return plan->enable;
  }
  return false;
}
