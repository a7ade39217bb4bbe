#pragma once
// The market's must-have apps, grouped by the server into named sections in one table without
// pages: each group's name and app count head its section, its apps are its rows. The table stays
// empty and inert until the first must-have answer. A failure before any group arrived shows one
// toast; a failed refresh while groups are shown is silent and keeps them. Rows report position
// "1005". Main thread.

#include <memory>

#include "market/screens/newer/new_market_app_list_view_controller.h"

class NecessaryAppViewController final : public NewMarketAppListViewController {
 public:
  static constexpr int kNecessaryType = 19;
  static constexpr double kSectionHeaderHeight = 25;

  static std::shared_ptr<NecessaryAppViewController> create();
  NecessaryAppViewController();

  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
  double heightForHeaderInSection(platform::TableView&, int) override { return kSectionHeaderHeight; }
  // A pull asks the whole list again, the loading view turning while no group is shown.
  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView& header) override;

 private:
  void buildLists() override;
  void requestPage(int list, int page) override;
  int sectionCount(int list) const override;
  int appCount(int list, int section) const override;
  platform::Value appAt(int list, int section, int row) const override;
  bool canLoadMore(int) const override { return false; }
  std::optional<std::string> reportPos() const override { return "1005"; }
  void onReply(const AppInfoReply& reply) override;
};
