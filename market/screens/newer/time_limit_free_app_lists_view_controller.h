#pragma once
// The whole limited-free list of the newer market in one table: the seven pages of the
// limited-free index, then, seamlessly, the pages of the second limited-free list, which the model
// appends to the same list. One page counter walks both: 1 to 7 ask index pages, 8 and on ask
// second-list page counter - 7. The load-more row shows until the second list reaches the total
// its first page announced, or its last page (20) has been asked. Rows report position "1002".
// Main thread.

#include <memory>
#include <optional>
#include <string>

#include "market/screens/newer/new_market_app_list_view_controller.h"

class TimeLimitFreeAppListsViewController final : public NewMarketAppListViewController {
 public:
  static constexpr const char* kPageClass = "TimeLimitFreeAppListsViewController";
  static constexpr int kIndexType = 22;
  static constexpr int kSecondListType = 25;
  // Counter values above the index's pages address the second list.
  static constexpr int kIndexPages = 7;
  static constexpr int kSecondListPages = 20;

  static std::shared_ptr<TimeLimitFreeAppListsViewController> create();
  TimeLimitFreeAppListsViewController();

  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView& header) override;

 private:
  void buildLists() override;
  void requestPage(int list, int page) override;
  int appCount(int list, int section) const override;
  platform::Value appAt(int list, int section, int row) const override;
  bool canLoadMore(int list) const override;
  std::optional<std::string> reportPos() const override { return "1002"; }
  void onReply(const AppInfoReply& reply) override;
};
