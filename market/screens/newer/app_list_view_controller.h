#pragma once
// A plain market list screen (page class "AppListViewController"), pushed with the tab bar hidden:
// the market's frame of a list (background, border images, back button) with its loading
// indicator. Made from an array of apps it shows them as market rows and stops the indicator once
// there are any; made from a list type it shows no rows and its indicator turns until
// reloadAlbumView. Made from a type it observes the market data notification from its making to
// its end, and the notification changes nothing. A row tap does nothing. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/widgets/loading_view.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class AppListViewController final : public platform::ViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
 public:
  static constexpr const char* kPageClass = "AppListViewController";
  static constexpr double kRowHeight = 96;

  static std::shared_ptr<AppListViewController> initWithType(int listType);
  static std::shared_ptr<AppListViewController> initWithAppArray(const platform::Value& apps, const std::string& title,
                                                                 bool showSegment);
  static std::shared_ptr<AppListViewController> initWithAppArray(const platform::Value& apps, bool showSegment);
  AppListViewController();
  ~AppListViewController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidUnload() override;

  void reloadTableView();
  // Shows the list and stops the indicator; with an object the loading icon shows, without one the
  // icon hides and the list reloads.
  void reloadAlbumView(const std::optional<platform::Value>& object);
  void backClicked();
  // The market data source's broadcast: a list made from a type hears it and shows nothing of it.
  void onAppItemDataSourceReturn(const platform::Notification& notification);

  platform::TableView* tableView() const { return tableView_.get(); }
  platform::View* loadingView() const { return loadingView_.get(); }
  platform::ImageView* loadingIconView() const { return loadingIconView_.get(); }
  platform::Label* loadingViewLabel() const { return loadingViewLabel_.get(); }
  LoadingView* batteryLoadingView() const { return batteryLoadingView_.get(); }
  const platform::Array& appData() const { return appData_; }
  bool isLoadFromDataSource() const { return bLoadFromDataSource_; }
  bool showsSegmentControl() const { return bShowSegmentControl_; }
  int listType() const { return rtListType_; }
  int listPage() const { return nListPage_; }

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(appData_.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }

 private:
  void addBorders();
  // The indicator is the battery loading view alone; there is no other loading view to set up.
  void configLoadingView() {}

  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::View> loadingView_;
  std::shared_ptr<platform::ImageView> loadingIconView_;
  std::shared_ptr<platform::Label> loadingViewLabel_;
  std::shared_ptr<LoadingView> batteryLoadingView_;
  std::shared_ptr<platform::ImageView> tableViewBorderBotton_;
  std::shared_ptr<platform::ImageView> tableViewBorderTop_;
  platform::Array appData_;
  bool bLoadFromDataSource_ = false;
  bool bShowSegmentControl_ = false;
  int rtListType_ = 0;
  int nListPage_ = 0;
  platform::ScopedObservation dataSourceReturn_;
};
