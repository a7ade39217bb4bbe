#pragma once
// Store ids that come from outside (server answers, ad pages, the module list) and are about to
// open the store page. Only a plain decimal within 64 bits names an app: read loosely, "abc" would
// open app 0, "-7" wrap round to another app, "12abc" open app 12 and " 5" or "+5" app 5.

#include <cstdint>
#include <optional>
#include <string_view>

namespace server_store_ids {

// The id as the store page takes it, or nothing; an id refused leaves one line in the log under
// `area` ("store page not opened: ..."), so that callers only stop.
std::optional<std::uint64_t> storeIdToOpen(std::string_view id, std::string_view area);

}  // namespace server_store_ids
