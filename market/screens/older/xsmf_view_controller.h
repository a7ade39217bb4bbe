#pragma once
// The older market's first segment: the apps free for a limited time, one section per day (today
// first) under a banner of album covers. The load-more row after the last loaded day asks for the
// day before it, back to six days ago. After today's list arrives a note fades in saying how many
// apps are new or updated, and new apps keep a mark until opened. A failed day keeps what was
// loaded, shows the failure placeholder only while nothing is, raises the root's network-bad tip,
// and leaves the market tab's badge and "Market.MarketHasNew" alone: those are cleared only when a
// day arrived. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/widgets/loading_view.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/data/older/data_source.h"
#include "market/screens/older/album_view.h"
#include "platform/codec/zip_reader.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Label;
}

class XSMFViewController final : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public DataSourceDelegate,
                                 public PleoRefreshTableHeaderDelegate,
                                 public WifiFailViewDelegate,
                                 public AlbumViewDataSource,
                                 public AlbumViewDelegate {
 public:
  static constexpr double kRowHeight = 96;
  static constexpr double kHeaderHeight = 25;
  static constexpr int kLastDay = 6;
  static constexpr int kBannerTag = 100011;
  static constexpr double kNoteFadeSeconds = 1;
  static constexpr double kNoteShownSeconds = 4;
  static constexpr double kFailureDoneSeconds = 0.3;
  static constexpr const char* kChangeNotification = "ChangeNotification";
  static constexpr const char* kMarketHasNewKey = "Market.MarketHasNew";
  static constexpr const char* kSkinChangeNotification = "skin.notification.didChange";
  static constexpr const char* kKeywordArchiveName = "newtop3000.zip";
  static constexpr const char* kSuggestionListName = "newtop3000.plist";
  static constexpr const char* kKeywordUnpackFolder = "market-keyword-archive";
  // The archive is the market's suggestion list, one property list ("newtop3000.plist"), unpacked no
  // larger than the newer market's refresh takes it.
  static constexpr platform::codec::UnzipLimits kKeywordArchiveUnzipLimits =
      AppItemDataSource::kSuggestionArchiveUnzipLimits;

  static std::shared_ptr<XSMFViewController> create();
  XSMFViewController();
  ~XSMFViewController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  // The list shows the status bar, whatever the screen before it did with it.
  void viewWillAppear(bool animated) override;
  // A skin change.
  void notificationHandler();

  void viewWillShow();
  void reloadTableViewDataSource();
  void beginLoadWithDate(int day);
  void beginLoadAlbumData();
  void judgeShowLoadingView(bool failed);
  // Reloads the table and shows the loading state while no day is in.
  void reloadTableView();
  // A download this list was told of: the keyword archive is unpacked once complete (flag 2), its
  // files into Documents but for the places the program keeps, the suggestion list only as its store
  // takes it. No download tells the list yet.
  void downloadManager(int flag);
  void showNoteLabelWithString(const std::string& text);
  void hideNoteLabel();

  void setParent(std::weak_ptr<platform::ViewController> parent) { parent_ = std::move(parent); }
  std::shared_ptr<platform::ViewController> parent() const { return parent_.lock(); }
  void setIsHasNewFreeLimited(bool hasNew) { isHasNewFreeLimited_ = hasNew; }
  bool isHasNewFreeLimited() const { return isHasNewFreeLimited_; }
  platform::TableView* tableView() const { return tableView_.get(); }
  WifiFailView* wifiFailView() const { return wifiFailView_.get(); }
  platform::Label* noteLabel() const { return noteLabel_.get(); }
  AlbumView* albumView() const { return albumView_.get(); }
  const std::vector<platform::Value>& days() const { return days_; }
  const std::vector<std::string>& newAppIds() const { return newAppIds_; }
  int date() const { return date_; }
  bool isReloading() const { return reloading_; }
  // The header's day text: "updatetoday" for today, else the "monthandday" form; nothing when the
  // day does not read as "yyyy-MM-dd".
  static std::string dayTitle(const std::string& day);
  // The note for the counts of new and updated apps; empty when both are 0.
  static std::string noteText(std::int64_t added, std::int64_t updated);

  // Table.
  int numberOfSectionsInTableView(platform::TableView&) override { return static_cast<int>(days_.size()); }
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
  double heightForHeaderInSection(platform::TableView&, int) override { return days_.empty() ? 0 : kHeaderHeight; }
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void scrollViewDidScroll(platform::ScrollView&) override;
  void scrollViewDidEndDragging(platform::ScrollView&, bool decelerate) override;

  // Replies, pull, retry and the banner.
  void dataSource(DataSource& source, int identify, int error, const platform::Value& data, int dataClass,
                  int subInfo) override;
  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) override { reloadTableViewDataSource(); }
  bool pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView&) override { return reloading_; }
  std::optional<platform::Date> pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) override;
  void WifiFailViewClicked(WifiFailView&) override;
  int albumViewCounts(AlbumView&) override { return static_cast<int>(banner_.size()); }
  std::string albumViewUrlAtIndex(AlbumView&, int index) override;
  std::string albumViewTitleAtIndex(AlbumView&, int index) override;
  void AlbumViewDidSelectedAtIndex(int index) override;

 private:
  void buildTable();
  void takeDay(const platform::Value& data, int day);
  void dayFailed(int error);
  void doneLoading(bool reload, bool dayArrived);
  void changeNotification(const platform::Notification& notification);
  bool inWeixinShare() const;

  std::vector<platform::Value> days_;
  std::vector<platform::Value> banner_;
  std::vector<std::string> newAppIds_;
  std::vector<std::string> updatedAppIds_;
  int date_ = 0;
  bool reloading_ = false;
  bool noteLock_ = false;
  bool isHasNewFreeLimited_ = false;
  std::weak_ptr<platform::ViewController> parent_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<PleoRefreshTableHeaderView> refreshHeaderView_;
  std::shared_ptr<WifiFailView> wifiFailView_;
  std::shared_ptr<platform::Label> noteLabel_;
  std::shared_ptr<AlbumView> albumView_;
};
