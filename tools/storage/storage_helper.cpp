#include "tools/storage/storage_helper.h"

#include <mutex>

#include "common/helpers/common.h"
#include "net/stats/tqm_stat.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/time_zone.h"

namespace {

struct StorageVolumeSourceHolder {
  std::mutex mutex;
  std::function<std::optional<StorageVolumeFigures>()> source;
};

StorageVolumeSourceHolder& storageVolumeSourceHolder() {
  static StorageVolumeSourceHolder holder;
  return holder;
}

std::optional<StorageVolumeFigures> homeVolume() {
  StorageVolumeSourceHolder& holder = storageVolumeSourceHolder();
  {
    std::lock_guard lock(holder.mutex);
    if (holder.source) return holder.source();
  }
  auto storage = platform::Device::current().storageStatistics();
  if (!storage) return std::nullopt;
  return StorageVolumeFigures{storage->totalBytes, storage->availableBytes};
}

}  // namespace

void StorageHelper::setVolumeSource(std::function<std::optional<StorageVolumeFigures>()> source) {
  StorageVolumeSourceHolder& holder = storageVolumeSourceHolder();
  std::lock_guard lock(holder.mutex);
  holder.source = std::move(source);
}

std::uint64_t StorageHelper::getTotalSpace() {
  auto volume = homeVolume();
  return volume ? volume->totalBytes : 0;
}

std::uint64_t StorageHelper::getFreeSpace() {
  auto volume = homeVolume();
  return volume ? volume->freeBytes : 0;
}

float StorageHelper::getFreeSpacePercentage() {
  auto volume = homeVolume();
  if (!volume || volume->totalBytes == 0) return 0;
  return static_cast<float>(volume->freeBytes) / static_cast<float>(volume->totalBytes);
}

std::int32_t StorageHelper::getSpaceCleanedInMB(std::uint64_t bytes) { return static_cast<std::int32_t>(bytes >> 20); }

void StorageHelper::tracUsageDate(std::string_view function) {
  auto stat = TqmStat::sharedInstance();
  if (!stat) return;
  stat->trackFuncUsing(function, platform::Dictionary{{"tz", platform::Value(platform::TimeZone::local().name())},
                                                      {"tm", platform::Value(platform::Date::fromSince1970(platform::nowSince1970()))}});
}

bool StorageHelper::isOS7() { return common::isIos7Later(); }
