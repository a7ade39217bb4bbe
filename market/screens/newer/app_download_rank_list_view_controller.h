#pragma once
// The market's download ranking in three segments under a segment bar: overall, games and apps.
// The three first pages are asked together when the view loads; each segment pages on by its own
// load-more row until its rank reaches the total its first page announced, or its last page (10)
// has been asked. Rows show their rank number before the name. Horizontal swipes slide between
// neighbouring segments; a right swipe on the overall table leaves. Rows report position "1003".
// Main thread.

#include <memory>
#include <optional>
#include <string>

#include "market/screens/newer/new_market_app_list_view_controller.h"

class AppDownloadRankListViewController final : public NewMarketAppListViewController {
 public:
  static constexpr const char* kPageClass = "AppDownloadRankListViewController";
  static constexpr int kOverallType = 26;  // then games 27 and apps 28
  static constexpr int kRankPages = 10;
  static constexpr int kSegments = 3;

  static std::shared_ptr<AppDownloadRankListViewController> create();
  AppDownloadRankListViewController();

  // The swipes of the tables: a left swipe shows the next segment, a right one the previous (the
  // overall table's leaves the screen).
  void swipeTable(int segment, bool left);

 private:
  void buildLists() override;
  void initSegmentControl();
  void requestPage(int list, int page) override;
  int appCount(int list, int section) const override;
  platform::Value appAt(int list, int section, int row) const override;
  bool canLoadMore(int list) const override;
  int cellIndex(int, const platform::IndexPath& path) const override { return path.row + 1; }
  std::optional<std::string> reportPos() const override { return "1003"; }
  void onReply(const AppInfoReply& reply) override;
  platform::Value rankList(int list) const;
};
