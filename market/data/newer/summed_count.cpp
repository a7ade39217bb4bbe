#include "market/data/newer/summed_count.h"

#include <string>

#include "market/data/hub/app_item_data_source_helper.h"
#include "platform/foundation/log.h"
#include "platform/foundation/stored_count.h"

namespace summed_count {

namespace {

std::int64_t countOf(const platform::Value& container) {
  const platform::Value count = AppItemDataSourceHelper::getStrForKey("count", container);
  if (count.isNil()) return 0;
  const std::optional<std::int64_t> read = platform::storedCount(count, kMostListCount);
  if (!read) {
    platform::log("market", "a list's count that is no whole number from 0 to " + std::to_string(kMostListCount) +
                                " counts as 0");
  }
  return read.value_or(0);
}

}  // namespace

platform::Value summedCount(const platform::Value& stored, const platform::Value& added) {
  return platform::Value(
      std::to_string(platform::saturatingAdd(countOf(stored), countOf(added), kMostListCount)));
}

}  // namespace summed_count
