#pragma once
// The detail page of one market app, opened by every app list of both market generations. It lies
// over the whole tab bar interface (tag 401), slides in from the right and keeps itself alive while
// shown, letting go 3 s after it closed. It shows the header (icon with a limited-free countdown,
// name, genre, rating, size, downloads, price), the screenshot strip behind the header (pulled down
// or tapped it goes full screen), the description folded to three lines, and four guess-you-like
// apps, one of which the page can switch to. The download opens the store page (or a web or store
// link, nothing else) and sends the download report with the opener's position; the share button
// hands the app to the share kit; in the chat app's return mode the download button answers the
// chat app instead.
//
// Its data comes from the older market's data source: the stored record when it holds the full
// detail ("dts"), then only the update; otherwise the full detail. Replies for other apps are
// ignored; failures show one toast at most every 2.2 s. Openings within 0.5 s of another are
// ignored, process-wide. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/screens/big_image_view_controller.h"
#include "market/data/older/data_source.h"
#include "market/screens/detail/full_app_detail_view.h"
#include "market/screens/detail/new_big_image_view_controller.h"
#include "market/screens/detail/price_view.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/value.h"
#include "platform/services/store_product_page.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

struct CvnShareData;

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

class NewApplicationDetailViewController : public platform::ViewController,
                                           public PriceViewDelegate,
                                           public TipViewDelegate,
                                           public BigImageViewControllerDelegate,
                                           public platform::ScrollViewDelegate,
                                           public DataSourceDelegate,
                                           public FullAppDetailViewDelegate,
                                           public platform::StoreProductPageDelegate {
 public:
  static constexpr int kViewTag = 401;
  static constexpr double kOpeningGuardSeconds = 0.5;
  static constexpr double kToastInterval = 2.2;
  static constexpr double kReleaseDelay = 3;
  static constexpr const char* kClosedNotification = "n.tl.rct";
  static constexpr const char* kDownloadNotification = "notify_medal_downloadapp";
  static constexpr const char* kShareNotification = "notify_charging_share";
  static constexpr double kFoldedTextHeight = 54;
  // A guessed app's page moves in from the right over the page it replaces.
  static constexpr double kSwitchSeconds = 0.3;
  static constexpr const char* kSwitchTransitionKey = "switch";
  static constexpr double kToolbarSwapSeconds = 0.5;
  static constexpr const char* kShowCommonToolbarKey = "showCommonToolbar";
  static constexpr double kPullToFullScreen = -70;

  static std::shared_ptr<NewApplicationDetailViewController> create();
  ~NewApplicationDetailViewController() override;

  // --- Configuration, in the openers' order ------------------------------------------------------------
  // The chat app's return mode: the download shares the app with the chat app, and a "cancel"
  // item takes the user back to it.
  void setWeixinShare(bool share);
  void setBIsRefreshAllInfo(bool refreshAll) { bIsRefreshAllInfo_ = refreshAll; }
  void setAppInfoModel(const platform::Value& model, int parentType);
  void setAppInfoModel(const platform::Value& model, int parentType, const std::string& reportPos);
  void updateUIDataRefreshCommend(bool refreshCommend);
  void setStrNotificationKey(std::optional<std::string> key) { strNotificationKey_ = std::move(key); }
  void setParentFullScreen(bool fullScreen) { parentFullScreen_ = fullScreen; }
  // Lays the page over the tab bar interface; nothing while another page is opening.
  void showAppDetailViewAnination();
  // The same over a given view (the tab bar controller's, or a test's window).
  void showAppDetailViewAninationOver(const std::shared_ptr<platform::View>& host);
  // A way in with a bounce: past its place to x 15, then back to 0. No opener uses it.
  void showAppDetailViewAninationWithBounce1();
  void showAppDetailViewAninationWithBounce4();

  // --- Closing -------------------------------------------------------------------------------------------
  void gobackButton();
  void swipeRight() { gobackButton(); }
  void appDetailViewTouchMoved() override { gobackButton(); }
  // Ask the tab bar controller for the tab bar: hidden (animated; nothing asks) or shown (not
  // animated; the closing asks when the opener keeps the tab bar).
  void hiddenTabbar();
  void showTabbar();

  // --- Data ------------------------------------------------------------------------------------------
  void dataSource(DataSource& source, int identify, int error, const platform::Value& data, int dataClass,
                  int subInfo) override;
  void refreshData();
  void refreshPriceView();
  void getCommendAppsInfo();
  // The refresh control's label darkens while a finger is down on it and lightens when the finger
  // leaves it.
  void getCommendAppsDown();
  void getCommendAppsUpOutSide();
  void refreshCommendApps();

  // --- Views ---------------------------------------------------------------------------------------
  void loadView() override;
  void viewDidLoad() override;
  void showDetailTextView();
  void refreshCountDownTimeLabel();
  void tipViewWasTouched(TipView& tip) override;

  // --- Actions -----------------------------------------------------------------------------------------
  void userSelectedDownloadApp() override;
  void productPageDidFinish(platform::StoreProductPage& page) override;
  // A download of the app with that id, reported as the detail page's without a position.
  void postDownloadCountByAppId(const std::string& appId);
  void showShareMenu();
  // What the share button hands the share kit for the app shown.
  std::shared_ptr<CvnShareData> shareData() const;
  void cancelButtonClick();
  // The favourite confirmation over the application window; the page does not close while it moves.
  void showFavoriteAnimation();
  void hiddenFavoriteAppAnimation();
  // The common tool bar turns to the front over the share bar.
  void showToolbar();
  bool isFavoriteAnimating() const { return bIsAnimation_; }
  platform::View& favoriteOverlay() const { return *favoriteOverlay_; }
  platform::View& toolbarView() const { return *toolbarView_; }
  platform::View& commonToolbar() const { return *commonToolbar_; }
  // Whether the internet can be reached now.
  static bool checkNetEnable();

  // --- Gallery ---------------------------------------------------------------------------------------
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
  void BigImageViewControllerDisappearAtIndex(int index, bool isBigImage, bool imageIsHorizontal) override;
  void showBigAnimation();
  void hideBigAnimation();
  void resetuserInteractionEnabled();

  // --- The older full-screen viewer (new_application_detail_older_viewer.cpp) ------------------------
  // A black full screen fades in from the screenshot's place, then the older screenshot gallery is
  // made at that screenshot. Nothing in the program starts this way; the newer strip above serves.
  void showBigImageAnimation();
  void hiddenBigImageAnimation();
  void startupBigView();
  // A touch on the older gallery's picture (or on the strip's, told with its flags above): nothing
  // follows.
  void BigImageViewControllerDisappearAtIndex(int) override {}
  platform::View* showBigImageView() const { return showBigImageView_.get(); }
  platform::Rect bigImageAnimationedRect() const { return bigImageAnimationedRect_; }
  BigImageViewController* olderGallery() const { return uiBigImageView_.get(); }

  // --- What the page shows, worked out apart ---------------------------------------------------------
  // The star picture for a rating text; nothing for "0" (no rating).
  static std::optional<std::string> ratingImageName(const platform::Value& rating);
  static std::string downloadsText(std::int64_t downloads, bool chinese);
  // "HH:MM:SS" with whole hours.
  static std::string countdownText(std::int64_t secondsLeft);
  // How long the description takes to unfold or fold for a text of that height.
  static double foldDuration(double textHeight);
  // The share body and the intro it carries.
  static std::string shareBody(const platform::Value& record);
  static platform::Value downloadReport(const platform::Value& record, const std::string& reportPos);
  // Clears the process-wide opening guard (a page's opening, or a test's reset).
  static void clearOpeningGuard();
  static bool isOpeningGuardSet();

  // --- For the pages' owners and tests -----------------------------------------------------------
  const platform::Value& record() const { return dicAppDetail_; }
  const std::string& reportPos() const { return strReportPos_; }
  bool isEnabled() const { return bIsEnable_; }
  bool isPicked() const { return bIsPick_; }
  bool needsPull() const { return bIsNeedPull_; }
  bool isShown() const { return keepAlive_ != nullptr; }
  bool isCountingDown() const { return countdownTimer_.isRunning(); }
  bool isShareWeixin() const { return bIsShareWeixin_; }
  bool isFullScreen() const { return isFullScreen_; }
  PriceView& priceView() const { return *priceView_; }
  platform::Label& nameLabel() const { return *nameLabel_; }
  platform::Label& sizeLabel() const { return *sizeLabel_; }
  platform::Label& genreLabel() const { return *appType_; }
  platform::Label& downloadsLabel() const { return *updateLabel_; }
  platform::Label& scoreLabel() const { return *myScoreLabel_; }
  platform::ImageView& starImageView() const { return *startImageView_; }
  platform::Label& countdownLabel() const { return *labelCountDown_; }
  platform::View& countdownStrip() const { return *viewShowCountDown_; }
  platform::View& plugInBar() const { return *viewPlugIn_; }
  platform::Label& textLabel() const { return *textLabel_; }
  platform::Button& showMoreButton() const { return *showMoreButton_; }
  platform::Button& refreshRecommendButton() const { return *refreshRecommendAppsButton_; }
  platform::Label& refreshRecommendLabel() const { return *recommendLabel_; }
  platform::Label& recommendTitle(int slot) const { return *recommendTitles_[static_cast<std::size_t>(slot)]; }
  TipView& recommendIcon(int slot) const { return *recommendIcons_[static_cast<std::size_t>(slot)]; }
  FullAppDetailView& baseScrollView() const { return *baseScrollView_; }
  platform::View& navigationStrip() const { return *navTopView_; }
  platform::View& topView() const { return *topView_; }
  platform::View& downView() const { return *downView_; }
  NewBigImageViewController& gallery() const { return *gallery_; }
  double foldedContentHeight() const;

 private:
  NewApplicationDetailViewController() = default;

  // Layout (new_application_detail_layout.cpp).
  void initSubViews();
  void buildDownView();
  void buildInfoBlock();
  void buildCountdownStrip();
  void buildPlugInBar();
  void showGenre(const std::string& genre);
  void buildDescriptionBlock();
  void buildRecommendBlock();
  void buildNavigationStrip();

  // Filling (new_application_detail_fill.cpp).
  void clearData();
  void updateUIDataInMainThread();
  void refreshDataOnMainThread();
  void showRating();
  void showHeaderIcon();
  void showDetailIcon();
  void showPrice();
  void showSize();
  void startCountdownIfAny();
  void hiddenCountDown();
  void measureDescription();
  void foldAtOnce();
  // The plug-in bar is never raised here (the design's bar height stays 0), so showing and hiding
  // it change nothing; the fill and the closing ask all the same.
  void showPlugInInfoBarAnimation() {}
  void HiddenPlugInInfoBarAnimation() {}
  void resetTextLabelFrame();
  void clearForAnotherApp();
  void refreshCommendAppsUIInMainThread();
  void switchToGuessedApp(const platform::Value& guessed);

  // Favourite and tool bar (new_application_detail_favorite.cpp).
  void buildFavoriteOverlay();
  void restFavoriteOverlay();
  void buildToolbar();

  // Data (new_application_detail_view_controller.cpp).
  void getDetailInfoWithAppID();
  void onDetailReply(int error, const platform::Value& data, int dataClass);
  void onUpdateReply(const platform::Value& data, int dataClass);
  void showThrottledToast(const char* key);
  std::string appId() const;

  // Actions (new_application_detail_actions.cpp).
  void answerChatApp();
  void postDownloaded(const std::string& appId);

  platform::Value dicAppDetail_;
  std::string strAppDownloadURL_;
  std::string strReportPos_;
  std::optional<std::string> strNotificationKey_;
  std::string currentShowAppStoreViewWithAppId_;
  platform::Value arrCommendApps_{platform::Array{}};
  bool bIsFree_ = false;
  bool bIsEnable_ = false;
  bool bIsPick_ = false;
  bool bIsNeedPull_ = false;
  bool bIsShareWeixin_ = false;
  bool bIsAnimation_ = false;
  bool bIsShowShareBar_ = false;
  bool bIsRefreshAllInfo_ = false;
  bool parentFullScreen_ = false;
  bool isCanMoved_ = true;
  bool isShowAnimationByPull_ = false;
  bool isShowingAnimation_ = false;
  bool isFullScreen_ = false;
  double fullTextHeight_ = 0;
  std::optional<double> dateShowTip_;
  std::shared_ptr<NewApplicationDetailViewController> keepAlive_;
  platform::MemberTimer countdownTimer_;

  std::shared_ptr<platform::View> container_;
  std::shared_ptr<FullAppDetailView> baseScrollView_;
  std::shared_ptr<platform::View> topView_;
  std::shared_ptr<platform::View> downView_;
  std::shared_ptr<platform::View> detailInfoView_;
  std::shared_ptr<platform::View> detailTextView_;
  std::shared_ptr<platform::View> recommendView_;
  std::shared_ptr<platform::View> navTopView_;
  std::shared_ptr<platform::View> favoriteOverlay_, favoriteSquare_;
  std::shared_ptr<platform::ImageView> favoriteImage_;
  std::shared_ptr<platform::Label> favoriteLabel_;
  std::shared_ptr<platform::View> toolbarView_, commonToolbar_, shareToolbar_;
  std::shared_ptr<platform::Button> hideShareButton_;
  std::shared_ptr<platform::ImageView> iconImageView_;
  std::shared_ptr<platform::ImageView> appTypeBadge_;
  std::shared_ptr<platform::Label> appType_;
  std::shared_ptr<platform::Label> nameLabel_;
  std::shared_ptr<platform::Label> sizeLabel_;
  std::shared_ptr<platform::Label> updateLabel_;
  std::shared_ptr<platform::ImageView> startImageView_;
  std::shared_ptr<platform::Label> myScoreLabel_;
  std::shared_ptr<PriceView> priceView_;
  std::shared_ptr<platform::View> viewPlugIn_;
  std::shared_ptr<platform::View> viewShowCountDown_;
  std::shared_ptr<platform::Label> labelCountDown_;
  std::shared_ptr<platform::Button> showMoreButton_;
  std::shared_ptr<platform::Label> moreLabel_;
  std::shared_ptr<platform::Label> textLabel_;
  std::shared_ptr<platform::Button> showTextButton_;
  std::shared_ptr<platform::Button> refreshRecommendAppsButton_;
  std::shared_ptr<platform::Label> recommendLabel_;
  std::shared_ptr<platform::ActivityIndicatorView> refreshWaitActivityView_;
  std::vector<std::shared_ptr<TipView>> recommendIcons_;
  std::vector<std::shared_ptr<platform::Label>> recommendTitles_;
  std::shared_ptr<NewBigImageViewController> gallery_;

  // The older full-screen viewer.
  std::shared_ptr<BigImageViewController> uiBigImageView_;
  std::shared_ptr<platform::View> showBigImageView_;
  std::shared_ptr<platform::View> animationView_;
  std::shared_ptr<platform::ImageView> animationImageView_;
  platform::Rect bigImageAnimationedRect_;
  int clickIndex_ = 0;
};
