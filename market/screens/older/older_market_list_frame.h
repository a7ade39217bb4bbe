#pragma once
// The frame both lists under the older market root load: a 320 × 367 view holding a clear table
// without separators that resizes with it, the pull-to-refresh header as high as the table just
// above its top, and the no-network panel over the table.

#include <memory>

#include "common/widgets/loading_view.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace older_market_list {

// Sets the page's view and answers the table in it.
std::shared_ptr<platform::TableView> loadView(platform::ViewController& page, double rowHeight);
std::shared_ptr<PleoRefreshTableHeaderView> addRefreshHeader(platform::TableView& table, double width,
                                                              std::weak_ptr<PleoRefreshTableHeaderDelegate> delegate);
std::shared_ptr<WifiFailView> addWifiFailView(platform::View& view, const platform::Rect& over,
                                              WifiFailViewDelegate* delegate);

}  // namespace older_market_list
