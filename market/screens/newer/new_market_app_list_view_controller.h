#pragma once
// The pattern of the newer market's list screens: a screen owns its model, asks the newer market's
// data source for pages of one or more lists with it, hears every reply through the source's
// notification (taking only those for its own model) and shows each list in a table of its own.
//
// A list shows its apps (in one or more sections), then, in its last section, a load-more row
// while the screen says the list can grow; the row asks the list's next page unless a request of
// that list is out, so a page is asked once however often the row shows, and a failed page is asked
// again the next time it shows. An empty list has no rows at all. Each table carries a
// pull-to-refresh header that asks page 1 and closes 1.5 s later whatever the answer. A table made
// without data source stays empty and inert until the screen wires it on its first reply (wired
// once: the table reloads on every change of its data source). A failed reply shows one toast; the
// list's next page stays. The loading view spins while the shown list is empty.
//
// Screens with segments keep one list a segment, one table each at the same place under a segment
// bar, and show the table of the chosen segment. A row tap opens the app detail page with the
// screen's report position; screens that serve the chat app's share page turn their rows into
// share rows while they are inside it. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/widgets/loading_view.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "market/data/hub/medal_network.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/screens/widgets/market_segment_bar.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class NewMarketAppListViewController : public platform::ViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate,
                                       public PleoRefreshTableHeaderDelegate,
                                       public MarketSegmentBarDelegate {
 public:
  static constexpr double kRowHeight = 96;
  static constexpr double kPullDoneDelay = 1.5;
  static constexpr double kSwipeDuration = 0.3;
  // The detail page opened from the newer market's lists knows them by this parent type.
  static constexpr int kNewMarketParentType = 5;

  // One list: its table with its pull header, the page its load-more row asks next, and whether a
  // request of the list is out.
  struct PagedList {
    std::shared_ptr<platform::TableView> table;
    std::shared_ptr<PleoRefreshTableHeaderView> header;
    int nextPage = 1;
    bool refreshing = false;
  };

  ~NewMarketAppListViewController() override;

  // Makes a list screen that follows the data source's replies from its creation on.
  template <class Page, class... Args>
  static std::shared_ptr<Page> createObserving(Args&&... args) {
    auto page = std::make_shared<Page>(std::forward<Args>(args)...);
    page->observeItemDataSourceReturn();
    return page;
  }

  void loadView() override;
  void viewDidLoad() override;

  // A list's page, flag and table (the table once the view is loaded); by default the first.
  int nPage(int list = 0) const { return lists_.at(static_cast<std::size_t>(list)).nextPage; }
  bool bRefreshing(int list = 0) const { return lists_.at(static_cast<std::size_t>(list)).refreshing; }
  platform::TableView& tableView(int list = 0) const { return *lists_.at(static_cast<std::size_t>(list)).table; }
  // Reloads the first list's table; nothing in the program asks yet.
  void reloadTableView() { tableView().reloadData(); }
  PleoRefreshTableHeaderView& refreshHeader(int list = 0) const { return *lists_.at(static_cast<std::size_t>(list)).header; }
  int listCount() const { return static_cast<int>(lists_.size()); }
  LoadingView& loadingView() const { return *loadingView_; }
  const DataCollectionRef& infoCollection() const { return infoCollection_; }
  void setInfoCollection(DataCollectionRef model) { infoCollection_ = std::move(model); }
  int currentSegment() const { return currentSegment_; }
  MarketSegmentBar* segmentBar() const { return segmentBar_.get(); }
  bool shareMode() const { return shareMode_; }
  // The album layout's message area, on the screens laid out from it (none elsewhere): a plain
  // view holding an icon and a label in the album's loading colours, hidden with its icon from the
  // view's load on. Nothing puts a text or a picture in it.
  platform::View* albumLoadingView() const { return albumLoadingView_.get(); }
  platform::ImageView* loadingIconView() const { return loadingIconView_.get(); }
  platform::Label* loadingViewLabel() const { return loadingViewLabel_.get(); }

  // Shows the list of the segment and hides the others; an index without a list changes nothing.
  virtual void setTableAppear(int index);
  // Starts the loading view while the shown list is empty, else stops and hides it.
  virtual void configLoadingView();
  // Clears the list's flag and closes its pull header.
  void doneLoadingTableViewData(int list = 0);

  int numberOfSectionsInTableView(platform::TableView& table) override;
  int numberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void scrollViewDidScroll(platform::ScrollView&) override;
  void scrollViewDidEndDragging(platform::ScrollView&, bool decelerate) override;

  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) override;
  bool pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView&) override;
  std::optional<platform::Date> pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) override;
  void segmentBarDidSelectIndex(MarketSegmentBar&, int index) override { setTableAppear(index); }

 protected:
  // The model (a new one when none) and the number of lists, each at page 1 with no request out.
  explicit NewMarketAppListViewController(DataCollectionRef model, int lists = 1);

  // --- What each screen says about its lists --------------------------------------------------------
  // Asks the data source for that page of the list (a screen whose one table shows two lists in
  // sequence maps its page counter to the request here).
  virtual void requestPage(int list, int page) = 0;
  virtual int sectionCount(int /*list*/) const { return 1; }
  virtual int appCount(int list, int section) const = 0;
  virtual platform::Value appAt(int list, int section, int row) const = 0;
  // Whether the list's last section ends with the load-more row (asked only when it has apps).
  virtual bool canLoadMore(int list) const = 0;
  // The download report's position of the rows and the detail page; none for a category.
  virtual std::optional<std::string> reportPos() const { return std::nullopt; }
  // The number a row shows before the app's name; -1 for none.
  virtual int cellIndex(int /*list*/, const platform::IndexPath& /*path*/) const { return -1; }
  // Screens that serve the chat app's share page: share rows inside it, and "album.app" on a tap.
  virtual bool servesSharePage() const { return false; }
  // A reply for the screen's own model (the one filter, ownAppInfoReply, passed it).
  virtual void onReply(const AppInfoReply& reply) = 0;
  // Before the first table is laid: the custom list sends its first request here.
  virtual void afterLoadingViewAdded() {}
  // The tables, headers, bar and swipes; by default one list, its table under the navigation bar
  // and inert until the first reply, and a right swipe that leaves.
  virtual void buildLists();

  // --- Building blocks -----------------------------------------------------------------------------
  void observeItemDataSourceReturn();
  // The list's table at the frame (wired now, or on its first reply) and its pull header; the
  // table goes into the view behind the loading view and the bar.
  PagedList& layList(int list, const platform::Rect& frame, bool wired);
  // The segment bar, 40 points high across the top, the first segment chosen: with the titles, or
  // a bar made already (setupSegmentedControl1). The screen hears its choices.
  MarketSegmentBar& addSegmentBar(const std::vector<std::string>& titles);
  MarketSegmentBar& addSegmentBar(std::shared_ptr<MarketSegmentBar> bar);
  // A right swipe on the view leaves the screen.
  void addSwipeBack();
  // A swipe in the direction on the list's table runs the action.
  void addTableSwipe(int list, platform::SwipeDirections direction,
                     std::function<void(NewMarketAppListViewController&)> action);
  // Leaves the screen, animated.
  void goBack();
  // The market back button in the left bar position.
  void addBackButton();
  // The album layout's message area, hidden, over the lists.
  void addAlbumLoadingArea();
  // The album layout's reload: the list's table shown and the message area hidden; its icon shows
  // only when the reload was given an object.
  void showAlbumLayoutTable(int list, bool withObject);
  // Moves `from` to fromX and `to` (first placed at toStart and shown) to x 0 over 0.3 s, then
  // chooses the segment on the bar.
  void slide(int fromList, double fromX, int toList, double toStart, int segment);
  void showTable(int list = 0);
  void stopLoading();
  static void showFailureToast(int status);
  static int nextPageAfter(int repliedPage, int step = 1) { return repliedPage <= 0 ? repliedPage : repliedPage + step; }
  // The common steps of a reply for a list: its flag cleared, its table wired; with status 0 its
  // next page = page + step and the table reloaded, else the toast. Answers the status.
  int takeListReply(int list, const AppInfoReply& reply, int step = 1);
  int listOfTable(const platform::ScrollView& table) const;
  int listOfHeader(const PleoRefreshTableHeaderView& header) const;
  int appTotal(int list) const;
  PagedList& pagedList(int list) { return lists_.at(static_cast<std::size_t>(list)); }

  DataCollectionRef infoCollection_;
  std::vector<PagedList> lists_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<MarketSegmentBar> segmentBar_;
  std::shared_ptr<platform::View> albumLoadingView_;
  std::shared_ptr<platform::ImageView> loadingIconView_;
  std::shared_ptr<platform::Label> loadingViewLabel_;
  int currentSegment_ = 0;
  bool shareMode_ = false;

 private:
  std::shared_ptr<platform::TableViewCell> loadMoreCell(platform::TableView& table, int list);
  std::vector<platform::ScopedObservation> observations_;
};
