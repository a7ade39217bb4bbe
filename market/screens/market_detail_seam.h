#pragma once
// Where the market's screens hand over to the app detail page and the older search screen, which
// are built elsewhere and not linked yet: every row tap, banner app and "show this app" link goes
// through openAppDetail, the search button through openSearch. Until those screens exist both log
// what was asked and open nothing. Main thread.

#include "platform/foundation/value.h"

namespace market_seam {

struct AppDetailRequest {
  platform::Value record;  // the market app record, or {"id": id}
  int parentType = 0;      // 0 limited free or a link, 1 must-have, 2 hot, 4 album
  bool share = false;      // the page is shown inside the chat app's share page
};

void openAppDetail(const AppDetailRequest& request);
void openSearch();

}  // namespace market_seam
