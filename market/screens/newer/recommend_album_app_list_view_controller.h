#pragma once
// One album of the market's editors: a header with the album's cover and, under its caption, its
// description (folded to at most 80 points and 4 lines; empty when the answer carries no text),
// and below it the album's apps, without pages or pull-to-refresh. Opened from an album cover of the market root, a
// message or the home tab ({"id", "ti"}), and from a topic tile of the categories screen. The
// album is reported as opened on the screen's first appearance only. A failed answer removes the
// spinner and shows one toast; the screen does not ask again. The layout ("AlbumListDetailViewController",
// the table under its shades) is built in code. Rows report position "1004".
// Main thread.

#include <memory>
#include <optional>
#include <string>

#include "market/data/newer/app_item_wrapper.h"
#include "market/screens/newer/new_market_app_list_view_controller.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class RecommendAlbumAppListViewController final : public NewMarketAppListViewController {
 public:
  static constexpr int kAlbumType = 16;
  static constexpr const char* kClickSource = "corvaneRec";
  static constexpr double kWireDelay = 0.3;
  static constexpr double kReloadDelay = 0.1;
  static constexpr double kHeaderFadeSeconds = 0.5;
  static constexpr double kCoverHeight = 150;
  static constexpr double kDescriptionWidth = 300;
  static constexpr double kDescriptionMaxHeight = 80;
  static constexpr int kDescriptionMaxLines = 4;

  // cover: the album's record ("id", "ti").
  static std::shared_ptr<RecommendAlbumAppListViewController> initWithNaviWrapper(const platform::Value& cover);
  explicit RecommendAlbumAppListViewController(NaviCoverItemWrapper album);

  void viewDidAppear(bool animated) override;
  void scrollViewDidScroll(platform::ScrollView&) override {}
  void scrollViewDidEndDragging(platform::ScrollView&, bool) override {}

  // Wires the table and shows it; without an object it reloads it a moment later, with one the
  // layout's loading icon shows instead.
  void reloadAlbumView(const std::optional<platform::Value>& object);
  // The header (once) and the rows.
  void reloadAll();
  // The description as shown: the answer's text, or empty.
  std::string descriptionText() const;
  // The description's height folded to the 80-point box.
  double descriptionHeight() const;

  const NaviCoverItemWrapper& album() const { return album_; }
  platform::View* headerView() const { return header_.get(); }
  platform::Label* descriptionLabel() const { return descriptionLabel_.get(); }
  platform::ImageView* coverView() const { return coverView_.get(); }
  LoadingView* batteryLoadingView() const { return batteryLoadingView_.get(); }
  bool hasReportedClick() const { return reported_; }

 private:
  void buildLists() override;
  void addDecoration();
  void configTableHeaderView();
  void requestPage(int list, int page) override;
  int appCount(int list, int section) const override;
  platform::Value appAt(int list, int section, int row) const override;
  bool canLoadMore(int) const override { return false; }
  std::optional<std::string> reportPos() const override { return "1004"; }
  bool servesSharePage() const override { return true; }
  void onReply(const AppInfoReply& reply) override;

  NaviCoverItemWrapper album_;
  std::shared_ptr<LoadingView> batteryLoadingView_;
  std::shared_ptr<platform::View> header_;
  std::shared_ptr<platform::ImageView> coverView_;
  std::shared_ptr<platform::Label> descriptionLabel_;
  bool reported_ = false;
};
