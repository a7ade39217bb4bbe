#pragma once
// Where the market's screens open the app detail page: every row tap, banner app and "show this
// app" link goes through openAppDetail, which makes a new detail page, configures it in the
// openers' order and lays it over the tab bar interface (nothing while another page is opening).
// Main thread.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

class NewApplicationDetailViewController;

namespace market_seam {

struct AppDetailRequest {
  platform::Value record;  // the market app record, or {"id": id}
  int parentType = 0;      // 0 limited free or a link, 1 must-have, 2 hot, 4 album, 5 newer market
  bool share = false;      // the page is shown inside the chat app's share page
  // The download report's position ("1001" to "1006", "1007_" and a list id); none for the
  // older market's lists.
  std::optional<std::string> reportPos = std::nullopt;
  // The opener hides the tab bar itself; by default only the older album list does.
  std::optional<bool> parentFullScreen = std::nullopt;
  // The header is filled only when the detail arrives: the older market's root, opening an app by
  // its id, asks this.
  bool refreshAllInfo = false;
};

// Answers the page made (null for a record that is no dictionary).
std::shared_ptr<NewApplicationDetailViewController> openAppDetail(const AppDetailRequest& request);

}  // namespace market_seam
