#pragma once
// The newer market's categories screen ("分类大全"), opened by the market root's categories button:
// three segments, the game categories, the app categories and the recommended topics, switched by
// the segmented control or by horizontal swipes. It asks the categories of its own model (request
// type 18) and takes only replies for that model; a category row opens the category's app list
// over the same model, a topic tile an app's detail page. Each segment has its pull-to-refresh
// header. Main thread.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "common/widgets/loading_view.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/screens/widgets/market_image_view.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class AppCategoriesViewController final : public platform::ViewController,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate,
                                          public RecommendCategoryItemViewDelegate,
                                          public PleoRefreshTableHeaderDelegate {
 public:
  static constexpr const char* kPageClass = "AppCategoriesViewController";
  static constexpr int kReplyType = 18;
  static constexpr double kRowHeight = 84;
  static constexpr double kTileStep = 156;
  static constexpr double kSwipeDuration = 0.3;
  static constexpr double kPullDoneDelay = 1.5;

  static std::shared_ptr<AppCategoriesViewController> create();
  AppCategoriesViewController();
  ~AppCategoriesViewController() override;

  void loadView() override;
  void viewDidLoad() override;

  // Shows segment n only, every segment view at x 0.
  void configWhichTableShowByIndex(int segment);
  void refreshLists();
  void configSubviewsOfScrollView();
  static void changeViewFrame(platform::View& view, double x);

  void onRecommendCategoryItemViewPressedForDic(const platform::Value& topic) override;

  int nCurrentSegment() const { return nCurrentSegment_; }
  bool bRefreshing() const { return bRefreshing_; }
  const DataCollectionRef& infoCollection() const { return infoCollection_; }
  platform::TableView& gameTable() const { return *tvGameCategories_; }
  platform::TableView& appTable() const { return *tvAppCategories_; }
  platform::ScrollView& topicsView() const { return *svRecommendCategories_; }
  platform::SegmentedControl& segmentedControl() const { return *scMain_; }
  LoadingView& loadingView() const { return *lvMain_; }
  PleoRefreshTableHeaderView& refreshHeader(int segment) const { return *headers_[static_cast<std::size_t>(segment)]; }

  // The swipes, as their recognizers call them.
  void swipeGameTable(bool left);
  void swipeAppTable(bool left);
  void swipeTopicsRight();

  int numberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void scrollViewDidScroll(platform::ScrollView&) override;
  void scrollViewDidEndDragging(platform::ScrollView&, bool decelerate) override;

  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) override;
  bool pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView&) override { return bRefreshing_; }
  std::optional<platform::Date> pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) override;
  void doneLoadingTableViewData();

 private:
  void buildSegments();
  void buildSwipes();
  void onReply(const platform::Dictionary& userInfo);
  // Selects from code; a different index runs configWhichTableShowByIndex, as a touch does.
  void selectSegment(int segment);
  // Moves `from` and `to` over 0.3 s after placing `to` at its start; selects `segment` at the end.
  void slide(platform::View& from, double fromX, platform::View& to, double toStart, int segment);
  int categoryKind(const platform::TableView& table) const;
  std::shared_ptr<platform::ScrollView> segmentView(int segment) const;

  int nCurrentSegment_ = 0;
  bool bRefreshing_ = true;
  DataCollectionRef infoCollection_ = AppInfoDataCollection::create();
  std::shared_ptr<platform::TableView> tvGameCategories_;
  std::shared_ptr<platform::TableView> tvAppCategories_;
  std::shared_ptr<platform::ScrollView> svRecommendCategories_;
  std::shared_ptr<platform::SegmentedControl> scMain_;
  std::array<std::shared_ptr<PleoRefreshTableHeaderView>, 3> headers_;
  std::shared_ptr<LoadingView> lvMain_;
  std::vector<platform::ScopedObservation> observations_;
};
