/*
 * Each call writes one line to the "market" log and keeps no state; the list is logged as its bare
 * parentType number.
 */
#include "market/screens/market_detail_seam.h"

#include <string>

#include "platform/foundation/log.h"

namespace market_seam {

void openAppDetail(const AppDetailRequest& request) {
  platform::log("market", "app detail page not linked: app " + request.record["id"].stringValue() + ", list " +
                              std::to_string(request.parentType) + (request.share ? ", share mode" : ""));
}

void openSearch() { platform::log("market", "search screen not linked"); }

}  // namespace market_seam
