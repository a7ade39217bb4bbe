/*
 * Builds the pieces of a list page in the order a caller needs them. loadView comes first, since
 * the other two are placed by its table; the refresh header then becomes a subview that scrolls
 * with the table, and the panel joins the page's view in front of what is already there. Nothing
 * is kept here.
 */
#include "market/screens/older/older_market_list_frame.h"

namespace older_market_list {

using platform::Rect;

std::shared_ptr<platform::TableView> loadView(platform::ViewController& page, double rowHeight) {
  auto view = std::make_shared<platform::View>(Rect(0, 0, 320, 367));
  auto table = std::make_shared<platform::TableView>(view->bounds(), platform::TableViewStyle::Plain);
  table->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  table->setBackgroundColor(platform::Color::clearColor());
  table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  table->setRowHeight(rowHeight);
  view->addSubview(table);
  page.setView(view);
  return table;
}

std::shared_ptr<PleoRefreshTableHeaderView> addRefreshHeader(platform::TableView& table, double width,
                                                              std::weak_ptr<PleoRefreshTableHeaderDelegate> delegate) {
  const double height = table.frame().size.height;
  // The negative y puts the header above the content: for a table 367 high it spans -367 to 0, out
  // of sight until a pull.
  auto header = std::make_shared<PleoRefreshTableHeaderView>(Rect(0, -height, width, height));
  header->setDelegate(std::move(delegate));
  header->setBackgroundColor(platform::Color::clearColor());
  table.addSubview(header);
  header->refreshLastUpdatedDate();
  return header;
}

std::shared_ptr<WifiFailView> addWifiFailView(platform::View& view, const platform::Rect& over,
                                              WifiFailViewDelegate* delegate) {
  auto panel = std::make_shared<WifiFailView>(over);
  panel->setDelegate(delegate);
  view.addSubview(panel);
  return panel;
}

}  // namespace older_market_list
