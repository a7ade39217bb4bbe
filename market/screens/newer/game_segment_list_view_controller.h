#pragma once
// The market's games (type 4) or apps (type 5) in two segments: "最新", the limited-free games or
// apps, and "最热", their download ranking. Both lists load from the screen's opening on; the
// newest offers its load-more row up to its seventh page, the hottest while its ranking is not
// complete and its tenth page has not been asked (a later page never answers). Touching a segment
// shows its table and records the choice; a screen of any other type hides its loading view and
// takes no answer. Inside the chat app's share page its rows are share rows. The layout
// ("AlbumListDetailViewController", the first table under its shades) is built in code. Rows
// report position "1002". Main thread.

#include <memory>
#include <optional>

#include "market/screens/newer/new_market_app_list_view_controller.h"

class GameSegmentListViewController final : public NewMarketAppListViewController {
 public:
  static constexpr int kGames = 4;
  static constexpr int kApps = 5;
  static constexpr int kNewest = 0;
  static constexpr int kHottest = 1;
  static constexpr int kNewestPages = 7;
  static constexpr int kRankPages = 10;

  static std::shared_ptr<GameSegmentListViewController> initWithType(int type);
  explicit GameSegmentListViewController(int type);

  int listType() const { return type_; }
  void segmentBarDidSelectIndex(MarketSegmentBar& bar, int index) override;
  // The pattern's settling for games or apps; a screen of any other type has no list to wait for
  // and hides the loading view.
  void configLoadingView() override;
  // Shows the newest table and stops the loading view; without an object the table reloads, with
  // one the layout's loading icon shows instead.
  void reloadAlbumView(const std::optional<platform::Value>& object);
  // The reply types of the two segments' lists.
  int newestReplyType() const { return type_ == kGames ? 23 : 24; }
  int hottestReplyType() const { return type_ == kGames ? 27 : 28; }

 private:
  void buildLists() override;
  void addDecoration();
  void requestPage(int list, int page) override;
  int appCount(int list, int section) const override;
  platform::Value appAt(int list, int section, int row) const override;
  bool canLoadMore(int list) const override;
  std::optional<std::string> reportPos() const override { return "1002"; }
  bool servesSharePage() const override { return true; }
  void onReply(const AppInfoReply& reply) override;
  platform::Value listApps(int list) const;
  bool hasListType() const { return type_ == kGames || type_ == kApps; }

  int type_;
};
