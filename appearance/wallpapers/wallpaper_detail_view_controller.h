#pragma once
// The full-screen wallpaper pager over a list of wallpaper items, opened by the wallpaper screen's
// grids and by the market home page's strip with their list, the tapped index, their next page
// and whether more pages exist. Sideways paging shows one wallpaper a page (20-point gaps); each
// full picture is downloaded once into Library/Caches/wallpaperCaches (named by the MD5 of its
// URL) with a progress ring, only for the page shown; the pages next to it show their cached
// picture or their thumbnail. A page after the last loads the next page of the new list when more
// exist. The tool bar offers back, save to the photo album, a lock- or home-screen preview and
// share; a tap on a page hides or shows it. A share opened before the picture is downloaded gets
// the picture when it arrives, while the share panel is open. Saves are counted towards a rating prompt that is
// announced when the pager is left.
//
// The pager fetches with a tag of its own and takes only its own replies. Save and share are
// enabled again whenever the page shown is a wallpaper, also after a load-more put new wallpapers
// where the load-more page was.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "appearance/wallpapers/wallpaper_detail_delegate.h"
#include "appearance/wallpapers/wallpaper_download_views.h"
#include "appearance/wallpapers/wallpaper_preview_views.h"
#include "appearance/wallpapers/wallpaper_url_request.h"
#include "messages/share/share_data.h"
#include "platform/foundation/shared_work.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

class WallpaperDetailViewController : public platform::ViewController,
                                      public platform::ScrollViewDelegate,
                                      public WallpaperDetailViewDelegate,
                                      public WallpaperDownloadViewDelegate,
                                      public WallpaperURLRequestDelegate,
                                      public platform::ActionSheetDelegate,
                                      public WallpaperLastViewDelegate {
 public:
  static constexpr const char* kCacheFolder = "wallpaperCaches";
  static constexpr const char* kSaveSuccessKey = "wp_save_success";
  static constexpr const char* kScoreAlertNotification = "notificationWallpaperScoreAlert";
  static constexpr double kPageGap = 10;
  static constexpr double kToolBarHeight = 50;
  static constexpr std::size_t kChatThumbnailLimit = 32768;
  // The most bytes of full pictures kept in the cache folder. A wallpaper is a few hundred kilobytes
  // (a JPEG of the screen's pixels), so this keeps some hundreds; each page shown adds its picture,
  // of up to WallpaperURLRequest::kLargestWallpaperBytes, and nothing else takes one away.
  static constexpr std::uint64_t kMostCachedBytes = std::uint64_t{64} << 20;

  // The maker the grids and the market's strip call.
  static std::shared_ptr<WallpaperDetailViewController> create(platform::Array items, std::int32_t index,
                                                               std::int32_t currentPage, bool hasMore);
  WallpaperDetailViewController(platform::Array items, std::int32_t index, std::int32_t currentPage, bool hasMore);
  ~WallpaperDetailViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override;

  void setWpDelegate(std::weak_ptr<WallpaperDetailViewControllerDelegate> delegate) { wpDelegate_ = std::move(delegate); }

  // --- The tool bar ---
  void goBack();
  void saveImage();
  void previewWallpaper();
  void shareWallpaper();

  // --- Pages ---
  void setCurrentIndex(std::int32_t index);
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void detailViewClick(WallpaperDetailView&) override { changeToolBarHide(); }
  void downloadViewClick(WallpaperDownloadView&) override { changeToolBarHide(); }
  void lastViewClick(WallpaperLastView&) override { changeToolBarHide(); }
  void downloadRetryButtonClick(WallpaperDownloadView& view) override;
  void lastViewRetryButtonClick(WallpaperLastView& view) override;
  void urlRequestDidReceiveDataLength(WallpaperURLRequest& request, std::int64_t received, std::int64_t total) override;
  void urlRequestDidFinishLoading(WallpaperURLRequest& request, const platform::Data& bytes) override;
  void urlRequestDidFailWithError(WallpaperURLRequest& request, const std::string& error) override;
  void clickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;

  // The share thumbnail: the middle strip of aspect 212 : 378, at most 212 × 378 points, as JPEG
  // at quality 0.3 under 32768 bytes (halved until it fits when re-encoding stops shrinking).
  static std::shared_ptr<platform::Image> compressImageTo32k(const platform::Image& image);
  // Where an item's full picture is kept.
  static std::string cachePathFor(const platform::Value& item);
  // Deletes the files of the cache folder written longest ago, until those left fit within
  // kMostCachedBytes; the maker runs it before a page is built, and each finished download while
  // the pager is open, which leaves alone the partial files downloads are still writing.
  static void trimCache(bool downloadsRunning = false);

  // --- State, for the screens that open it and for tests ---
  const platform::Array& dataArray() const { return dataArray_; }
  std::int32_t currentIndex() const { return currentIndex_; }
  std::int32_t currentPage() const { return currentPage_; }
  bool hasMore() const { return hasMore_; }
  bool isLoading() const { return isLoading_; }
  bool barHided() const { return barHided_; }
  bool showScoreAlert() const { return showScoreAlert_; }
  const std::set<std::int32_t>& saveImages() const { return saveImages_; }
  // The page view of an index: null for a page not built.
  std::shared_ptr<platform::View> photoView(std::int32_t index) const;
  const std::vector<std::shared_ptr<WallpaperURLRequest>>& requestArray() const { return requestArray_; }
  WallpaperLastView* lastView() const { return lastView_.get(); }
  platform::ScrollView* scrollView() const { return theScrollView_.get(); }
  platform::View* toolBar() const { return theToolBar_.get(); }
  platform::Button* saveButton() const { return saveButton_.get(); }
  platform::Button* shareButton() const { return shareButton_.get(); }
  WallpaperPreviewLock* lockView() const { return lockView_.get(); }
  WallpaperPreviewMain* mainView() const { return mainView_.get(); }
  // The data of the share panel on screen: null when none is open.
  const std::shared_ptr<CvnShareData>& shareData() const { return shareData_; }

 private:
  void buildScrollView();
  void buildToolBar();
  std::shared_ptr<platform::Button> toolButton(const char* title, const char* image, double x, void (WallpaperDetailViewController::*action)());
  platform::Rect pageFrame(std::int32_t index) const;
  bool isValidIndex(std::int32_t index) const;
  void loadPhoto(std::int32_t index);
  void unLoadPhoto(std::int32_t index);
  void downloadCurrentImageIfNeeded(std::int32_t index);
  WallpaperURLRequest* requestFor(std::int32_t index) const;
  void dropRequest(WallpaperURLRequest& request);
  void addRequest(std::int32_t index);
  // Decodes the page's cached file off the main thread and shows it; a cached file that does not
  // decode is downloaded again, a download that does not decode leaves its page as it is.
  void decodePage(std::int32_t index, bool cached);
  void showPicture(std::int32_t index, const std::shared_ptr<platform::Image>& image);
  void cachedPictureFailed(std::int32_t index);
  void setSaveAndShareEnabled(bool enabled);
  void startLoadMoreImage();
  void fetchWallpaperReturn(const platform::Dictionary& info);
  void reloadTheScrollView();
  void changeToolBarHide();
  void didSave(const platform::Value& context, int errorCode);
  void wallpaperSaveSuccess();
  // Fills the open share's data with the wallpaper in the file and its chat thumbnail, both made on
  // a worker; nothing when the share has ended meanwhile or the file is no picture.
  void fillShareImage(const std::string& path);
  void shareEnded(int statusCode);
  void releaseViews();
  std::shared_ptr<WallpaperDetailViewController> strongSelf();

  std::weak_ptr<WallpaperDetailViewControllerDelegate> wpDelegate_;
  std::shared_ptr<platform::ScrollView> theScrollView_;
  std::shared_ptr<platform::View> theToolBar_;
  std::shared_ptr<platform::View> toolBarMask_;
  std::shared_ptr<platform::Button> backButton_;
  std::shared_ptr<platform::Button> saveButton_;
  std::shared_ptr<platform::Button> previewButton_;
  std::shared_ptr<platform::Button> shareButton_;
  std::shared_ptr<WallpaperPreviewLock> lockView_;
  std::shared_ptr<WallpaperPreviewMain> mainView_;
  platform::Array dataArray_;
  std::vector<std::shared_ptr<platform::View>> photoViews_;
  std::int32_t currentIndex_;
  std::vector<std::shared_ptr<WallpaperURLRequest>> requestArray_;
  std::set<std::int32_t> saveImages_;
  bool barHided_ = false;
  std::shared_ptr<WallpaperLastView> lastView_;
  std::int32_t currentPage_;
  bool hasMore_;
  bool isLoading_ = false;
  std::shared_ptr<CvnShareData> shareData_;
  bool showScoreAlert_ = false;
  std::shared_ptr<platform::ActionSheet> previewSheet_;
  platform::SharedWork<std::shared_ptr<platform::Image>> pageDecodes_;  // the pages' pictures, a file at a time
  // The share's copy of a wallpaper: decoded whole, its thumbnail and the file as it is shared.
  struct SharePicture {
    std::shared_ptr<platform::Image> image;
    std::shared_ptr<platform::Image> thumbnail;
    platform::Data bytes;
  };
  platform::SharedWork<SharePicture> shareDecodes_;
  std::vector<platform::ScopedObservation> observations_;
};
