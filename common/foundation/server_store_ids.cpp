/*
 * Parses a store id strictly and logs a refusal, returning an empty optional instead of 0, so a
 * caller can tell a refused id from a number.
 */
#include "common/foundation/server_store_ids.h"

#include <string>

#include "platform/foundation/log.h"
#include "platform/foundation/number_text.h"

std::optional<std::uint64_t> server_store_ids::storeIdToOpen(std::string_view id, std::string_view area) {
  const std::optional<std::uint64_t> storeId = platform::parseWholeNumber<std::uint64_t>(id);
  if (!storeId) platform::log(area, "store page not opened: \"" + std::string(id) + "\" is no store id");
  return storeId;
}
