#pragma once
// The market's hot recommendations as dated sections, one a recommendation page of the server,
// continued, once the seven pages are loaded, by the overall download ranking as a last section
// titled "more" (the model adds it with the rank's first page and grows it with the later ones).
// One page counter walks both: 1 to 7 ask recommendation pages, 8 and on ask rank page counter - 7.
// The load-more row follows the last section while the rank is not complete and its last page (10)
// has not been asked. Inside the chat app's share page its rows are share rows. Rows report position
// "1001". Main thread.

#include <memory>
#include <optional>
#include <string>

#include "market/screens/newer/new_market_app_list_view_controller.h"

namespace platform {
class ImageView;
}

class HotRecommendAppListViewController final : public NewMarketAppListViewController, public WifiFailViewDelegate {
 public:
  static constexpr const char* kPageClass = "HotRecommendAppListViewController";
  static constexpr int kRecommendType = 8;
  static constexpr int kRankType = 26;
  static constexpr int kRecommendPages = 7;
  static constexpr int kRankPages = 10;
  static constexpr double kSectionHeaderHeight = 25;

  static std::shared_ptr<HotRecommendAppListViewController> create();
  HotRecommendAppListViewController();

  // Lets the screen's view take touches again.
  void setUseP();
  // Makes the failure view (as large as the screen) once; with a page in, the table shows and the
  // view hides, else the table hides and the view shows its failed or its loading state. Nothing in
  // the program asks for it.
  void configWifiFail(bool failed);
  // The failure view's retry: its loading state, and the first recommendation page asked again.
  void WifiFailViewClicked(WifiFailView& view) override;
  WifiFailView* wifiFailView() const { return wifiFailView_.get(); }

  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
  double heightForHeaderInSection(platform::TableView&, int) override { return kSectionHeaderHeight; }

 private:
  void buildLists() override;
  void addDecoration();
  void requestPage(int list, int page) override;
  int sectionCount(int list) const override;
  int appCount(int list, int section) const override;
  platform::Value appAt(int list, int section, int row) const override;
  bool canLoadMore(int list) const override;
  std::optional<std::string> reportPos() const override { return "1001"; }
  bool servesSharePage() const override { return true; }
  void onReply(const AppInfoReply& reply) override;
  platform::Value pageAt(int section) const;

  std::shared_ptr<WifiFailView> wifiFailView_;
};
