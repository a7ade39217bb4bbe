#pragma once
// One album of the older market: a table of the album's apps (request kind 4), pushed by the
// market root for a message's album link and by the limited-free list's banner. It acts only on
// replies for its own album (a failure, which names no album, only while its own request is out);
// a failed, rejected or empty reply shows the failure icon and keeps the rows it had, with the
// no-network toast at most once in 2.2 s for failures. The loading area (a view with its label)
// stays hidden. The album click is reported once, the first time the screen shows. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "common/widgets/loading_view.h"
#include "market/data/older/data_source.h"
#include "market/screens/widgets/market_segment_control.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class AlbumListDetailViewController final : public platform::ViewController,
                                            public platform::TableViewDataSource,
                                            public platform::TableViewDelegate,
                                            public DataSourceDelegate,
                                            public MarketSegmentControlDelegate {
 public:
  static constexpr double kRowHeight = 96;
  static constexpr double kReloadDelay = 0.3;
  static constexpr double kToastGapSeconds = 2.2;

  static std::shared_ptr<AlbumListDetailViewController> create(int albumId, std::string albumName, std::string albumSource);
  // The same with a segment bar ("最新", "最热", "装机必备") over the list when showSegment is set;
  // no page opens an album so.
  static std::shared_ptr<AlbumListDetailViewController> create(int albumId, std::string albumName, std::string albumSource,
                                                               bool showSegment);
  // A list over handed-in apps: album 0, no title, no source, the segment bar as above.
  static std::shared_ptr<AlbumListDetailViewController> initWithAppArray(const platform::Value& apps, bool showSegment);
  AlbumListDetailViewController(int albumId, std::string albumName, std::string albumSource);
  ~AlbumListDetailViewController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidUnload() override;

  void beginLoadWithAlbumId(int albumId);
  void reloadAlbumView(bool failed);
  void reloadTableView();
  void backClicked();
  // A touch on the segment bar: the album stays as it is.
  void MarketSegmentControlClicked(MarketSegmentControl&) override {}

  int albumId() const { return albumId_; }
  const std::string& albumSource() const { return albumSource_; }
  const platform::Array& appData() const { return appData_; }
  bool isReported() const { return isReported_; }
  platform::TableView* tableView() const { return tableView_.get(); }
  platform::View* loadingView() const { return loadingView_.get(); }
  platform::ImageView* loadingIconView() const { return loadingIconView_.get(); }
  platform::Label* loadingViewLabel() const { return loadingViewLabel_.get(); }
  LoadingView* batteryLoadingView() const { return batteryLoadingView_.get(); }
  MarketSegmentControl* segControl() const { return segControl_.get(); }
  platform::ImageView* tableViewBorderBotton() const { return tableViewBorderBotton_.get(); }

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(appData_.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

  void dataSource(DataSource& source, int identify, int error, const platform::Value& data, int dataClass,
                  int subInfo) override;

 private:
  void showNoNetworkTip();
  void scheduleReload(bool failed);
  void addBorders();

  int albumId_;
  std::string albumName_;
  std::string albumSource_;
  platform::Array appData_;
  bool isReported_ = false;
  bool inWeixinShare_ = false;
  std::optional<double> tipShownAt_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::View> loadingView_;
  std::shared_ptr<platform::ImageView> loadingIconView_;
  std::shared_ptr<platform::Label> loadingViewLabel_;
  std::shared_ptr<LoadingView> batteryLoadingView_;
  std::shared_ptr<platform::ImageView> tableViewBorderTop_;
  std::shared_ptr<platform::ImageView> tableViewBorderBotton_;
  std::shared_ptr<MarketSegmentControl> segControl_;
  bool bShowSegmentControl_ = false;
  bool albumRequestOut_ = false;
};
