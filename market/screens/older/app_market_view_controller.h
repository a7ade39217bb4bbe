#pragma once
// The older market's tab page ("AppMarketViewController", page "market"): the limited-free, hot
// and must-have lists under one three-button segment bar, the search button, the network-bad tip
// any list can raise, the tab item with its new-apps badge, and the entry points other subsystems
// use to open an app or an album inside the market. The chat app's share page pushes a second
// instance; its lists then show share buttons. The instance made last is the current root.
// Main thread.

#include <memory>
#include <string>
#include <vector>

#include "market/screens/widgets/market_segment_control.h"
#include "market/screens/widgets/market_tab_page.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Label;
class ScrollView;
}  // namespace platform

class MarketPagedListViewController;
class NeskViewController;
class RankListViewController;
class XSMFViewController;

class AppMarketViewController final : public MarketTabPage,
                                      public MarketSegmentControlDelegate {
 public:
  static constexpr const char* kPageClass = "AppMarketViewController";
  static constexpr const char* kNewFreeLimitedNotification = "onNewFreeLimited.notification";
  static constexpr const char* kSkinChangedNotification = "skin.notification.didChange";
  static constexpr double kTipFadeSeconds = 0.4;
  static constexpr double kTipShownSeconds = 4;
  static constexpr double kTipUnlockSeconds = 1;

  static std::shared_ptr<AppMarketViewController> create();
  AppMarketViewController();
  ~AppMarketViewController() override;

  static std::shared_ptr<AppMarketViewController> currentAppMarketViewController();

  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  static std::string getRecordUsingName() { return "app_market"; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void showAppDetailWithAppID(const std::string& appId);
  void showAppListWithListID(const std::string& albumId, const std::string& albumSource = "corvaneMsg");
  void searchAction();
  void updateFreeLimitedStatus();
  void showAlertNetWorkBadTips();

  // The page's observers.
  void applicationDidBecomeActive(const platform::Notification&) {}
  void showAlertNetWorkBadTipsNotify(const platform::Notification&) { showAlertNetWorkBadTips(); }
  void notificationHandler(const platform::Notification&);
  void onNewFreeLimited(const platform::Notification&) { updateFreeLimitedStatus(); }

  void MarketSegmentControlClicked(MarketSegmentControl& bar) override;
  void MarketSegmentControlDoubleClicked(MarketSegmentControl& bar) override;

  int currentTag() const { return currentTag_; }
  MarketSegmentControl* segView() const { return segView_.get(); }
  XSMFViewController* xsmfViewController() const { return xsmf_.get(); }
  RankListViewController* rankListViewController() const { return rankList_.get(); }
  NeskViewController* neskViewController() const { return nesk_.get(); }
  platform::Label* alertNetworkBadTipsLabel() const { return tipLabel_.get(); }
  bool isHasNewFreeLimited() const { return isHasNewFreeLimited_; }
  bool viewIsAppear() const { return viewIsAppear_; }
  bool isShowBackButton() const { return isShowBackButton_; }
  void setIsShowBackButton(bool show) { isShowBackButton_ = show; }
  // The height every list gets before the limited-free list's own extra (H of the layout).
  double listBaseHeight() const;

 private:
  void buildLists();
  void observe();
  void setAppear(int selection);
  void placeLists(int selection);
  void setBackButton();

  std::shared_ptr<XSMFViewController> xsmf_;
  std::shared_ptr<RankListViewController> rankList_;
  std::shared_ptr<NeskViewController> nesk_;
  std::shared_ptr<MarketSegmentControl> segView_;
  std::shared_ptr<platform::Label> tipLabel_;
  int currentTag_ = 0;
  bool neskFirst_ = true;
  bool rankListFirst_ = true;
  bool tipLock_ = false;
  bool viewIsAppear_ = false;
  bool isHasNewFreeLimited_ = false;
  bool isShowBackButton_ = false;
  std::vector<platform::ScopedObservation> observations_;
};

// Whether a market page is shown inside the chat app's share page: the share page pushes a market
// root onto its own stack, so the stack's first page is the share page.
bool marketPageIsInWeixinShare(const platform::ViewController* page);

// Lends its whole area to a scroll view: every touch inside it lands on the scroll view.
class ARScrollViewEnhancer final : public platform::View {
 public:
  explicit ARScrollViewEnhancer(const platform::Rect& frame) : platform::View(frame) {}
  void setScrollView(std::weak_ptr<platform::ScrollView> scrollView) { scrollView_ = std::move(scrollView); }
  std::shared_ptr<platform::View> hitTest(platform::Point point, const platform::Event* event) override;

 private:
  std::weak_ptr<platform::ScrollView> scrollView_;
};
