// The detail page's life: creation, configuration by its opener, the data source's replies, and
// opening and closing over the tab bar interface.

#include "market/screens/detail/new_application_detail_view_controller.h"

#include <cmath>

#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_app_toast_view.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/label.h"
#include "platform/ui/view_animation.h"
#include "platform/ui/window.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

using platform::Rect;
using platform::Value;

namespace {

// Set while a detail page slides in; a second opening then does nothing.
bool detailOpeningGuard = false;

// Runs once during static initialisation and registers a reset that drops the guard; the returned
// true only gives the constant something to hold.
const bool detailOpeningGuardReset = [] {
  platform::registerReset("NewApplicationDetailViewController.openingGuard", [] { detailOpeningGuard = false; });
  return true;
}();

// Shared wait before the detail, update and guessed-apps requests made when the page is filled.
constexpr double kDetailRequestDelay = 0.2;

}  // namespace

void NewApplicationDetailViewController::clearOpeningGuard() { detailOpeningGuard = false; }
bool NewApplicationDetailViewController::isOpeningGuardSet() { return detailOpeningGuard; }

// The constructor is private, so make_shared cannot be used here. The view is loaded only after
// the shared pointer exists, because viewDidLoad calls shared_from_this(), which would fail inside
// the constructor.
std::shared_ptr<NewApplicationDetailViewController> NewApplicationDetailViewController::create() {
  auto page = std::shared_ptr<NewApplicationDetailViewController>(new NewApplicationDetailViewController());
  DataSource::sharedSingleton().addToDelegates(page);
  page->view();
  return page;
}

// Also covers a page that was created but never closed through gobackButton(), which otherwise
// leaves the data source's delegates itself.
NewApplicationDetailViewController::~NewApplicationDetailViewController() {
  platform::cancelPerformRequests(this);
  // The confirmation lies on the application window, which outlives the page.
  if (favoriteOverlay_) favoriteOverlay_->removeFromSuperview();
  DataSource::sharedSingleton().removeFromDelegates(this);
}

void NewApplicationDetailViewController::loadView() {
  auto root = std::make_shared<platform::View>(Rect(0, 0, 320, common::screenHeight()));
  root->setBackgroundColor(platform::Color::fromRGB(0.188, 0.196, 0.227));
  setView(root);
}

void NewApplicationDetailViewController::viewDidLoad() {
  // Starts one screen width to the right, so the opening animation has a place to slide in from.
  view()->setFrame(Rect(320, 0, 320, common::screenHeight()));
  initSubViews();
  buildToolbar();
  buildFavoriteOverlay();
  if (auto window = platform::Window::keyWindow()) window->addSubview(favoriteOverlay_);
  std::weak_ptr<NewApplicationDetailViewController> weakSelf =
      std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
  // The recogniser is attached to the page's own view, so it holds the page weakly; a strong
  // capture would form a cycle.
  platform::addGestureRecognizer(*view(), UtilityHelper::swipLeft(shared_from_this(), "swipeRight", [weakSelf](platform::GestureRecognizer&) {
                                   if (auto self = weakSelf.lock()) self->swipeRight();
                                 }));
  // Touches wait until the page has slid in.
  baseScrollView_->setUserInteractionEnabled(false);
  gallery_->view()->setUserInteractionEnabled(false);
  // The 0.5 s counts from the loading of the view, which create() forces, not from the opening. It
  // outlasts the 0.3 s slide when the opener shows the page straight away.
  platform::performAfterDelay(weakSelf, "enabledSubView", Value(), kOpeningGuardSeconds, [this] {
    baseScrollView_->setUserInteractionEnabled(true);
    gallery_->view()->setUserInteractionEnabled(true);
  });
}

std::string NewApplicationDetailViewController::appId() const { return dicAppDetail_["id"].stringValue(); }

// --- Configuration ------------------------------------------------------------------------------------------

void NewApplicationDetailViewController::setAppInfoModel(const Value& model, int parentType, const std::string& reportPos) {
  strReportPos_ = reportPos;
  setAppInfoModel(model, parentType);
}

// Three cases: a first model is simply taken, the same app again only rewinds the page, and a
// different app replaces the record and clears what the old one left. A model that is not a
// dictionary changes nothing.
void NewApplicationDetailViewController::setAppInfoModel(const Value& model, int) {
  if (!model.isDictionary()) return;
  const std::string modelId = model["id"].stringValue();
  // The data source's stored record wins over the opener's model, since it may already hold the
  // full detail; the model serves when nothing is stored.
  auto recordFor = [&] {
    Value stored = DataSource::sharedSingleton().getAppInfoWithAppID(modelId);
    return stored.isDictionary() ? stored : model;
  };
  if (dicAppDetail_.isNil()) {
    dicAppDetail_ = recordFor();
    return;
  }
  // Same app: the record already held is kept, because it may be fuller than the model passed in.
  // Only the scroll position and an unfolded description go back to their starting state.
  if (appId() == modelId) {
    baseScrollView_->setContentOffset({0, 0});
    if (bIsPick_) foldAtOnce();
    return;
  }
  dicAppDetail_ = recordFor();
  clearForAnotherApp();
}

// Clears the old contents, then fills from the record at hand unless the opener asked for a full
// refresh. The data requests follow later, so the page can show something before any reply
// arrives.
void NewApplicationDetailViewController::updateUIDataRefreshCommend(bool refreshCommend) {
  clearData();
  if (!bIsRefreshAllInfo_) updateUIDataInMainThread();
  getDetailInfoWithAppID();
  if (!refreshCommend) return;
  std::weak_ptr<NewApplicationDetailViewController> weakSelf =
      std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
  platform::performAfterDelay(weakSelf, "getCommendAppsInfo", Value(), kDetailRequestDelay, [this] { getCommendAppsInfo(); });
}

void NewApplicationDetailViewController::getDetailInfoWithAppID() {
  const std::string id = appId();
  if (id.empty()) return;
  const Value stored = DataSource::sharedSingleton().getAppInfoWithAppID(id);
  // "dts" marks a record holding the full detail. With it the page is filled and enabled at once
  // and only the update is requested; without it the full detail is requested and enabling waits
  // for onDetailReply().
  const bool known = stored.isDictionary() && !stored["dts"].isNil();
  if (known) {
    bIsEnable_ = true;
    refreshData();
  }
  std::weak_ptr<NewApplicationDetailViewController> weakSelf =
      std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
  // The id and the choice of request are captured by value, so a switch to another app during the
  // delay does not alter this request. Its reply is then dropped by the id checks below.
  platform::performAfterDelay(weakSelf, known ? "getAppInfoUpdate" : "getAppDetail", Value(id), kDetailRequestDelay,
                              [id, known] {
                                if (known) {
                                  DataSource::sharedSingleton().getAppInfoUpdateWithAppID(id);
                                } else {
                                  DataSource::sharedSingleton().getAppDetailWithAppID(id);
                                }
                              });
}

// --- Replies ----------------------------------------------------------------------------------------------

void NewApplicationDetailViewController::dataSource(DataSource&, int identify, int error, const Value& data,
                                                    int dataClass, int) {
  switch (identify) {
    case DataSource::kIdentify_AppDetail:
      return onDetailReply(error, data, dataClass);
    case DataSource::kIdentify_AppInfoUpdate:
      // A failed update stays silent, because the page already shows a stored record.
      if (error == DataSource::kErrorNone) onUpdateReply(data, dataClass);
      return;
    case DataSource::kIdentify_AppRecommand:
      if (dataClass == 2 && data.isArray()) {
        arrCommendApps_ = data;
        refreshCommendApps();
      }
      // Reached for failed or malformed replies too, so the refresh control comes back and the
      // spinner stops whatever the outcome.
      refreshRecommendAppsButton_->setHidden(false);
      refreshWaitActivityView_->stopAnimating();
      refreshWaitActivityView_->setHidden(true);
      return;
    default:
      return;
  }
}

void NewApplicationDetailViewController::onDetailReply(int error, const Value& data, int dataClass) {
  if (error == DataSource::kErrorNoNetwork) return showThrottledToast("appMarketNoNetTip");
  if (error == DataSource::kErrorFailed) return showThrottledToast("appMarketHttpRequestErrorTip");
  if (error != DataSource::kErrorNone || dataClass != 1 || !data.isDictionary()) return;
  if (!data["id"].isNumber() && !data["id"].isText()) return;
  // The id may come as a number or as text, so both sides are compared as integers.
  if (data["id"].integerValue() != dicAppDetail_["id"].integerValue()) return;
  dicAppDetail_ = data;
  bIsEnable_ = true;
  refreshData();
  refreshPriceView();
}

// Accepts only a record for the app now shown. The price is refreshed at once, while a changed
// "dts" also requests the full detail, whose reply refreshes the rest.
void NewApplicationDetailViewController::onUpdateReply(const Value& data, int dataClass) {
  if (dataClass != 1 || !data.isDictionary() || data["id"].stringValue() != appId()) return;
  // Must come before the record is replaced below; afterwards both values would be the same and a
  // change would go unnoticed.
  if (data["dts"].stringValue() != dicAppDetail_["dts"].stringValue()) {
    DataSource::sharedSingleton().getAppDetailWithAppID(appId());
  }
  dicAppDetail_ = data;
  refreshPriceView();
}

void NewApplicationDetailViewController::showThrottledToast(const char* key) {
  const double now = platform::Clock::current().now();
  // Both messages share one time. After a toast at 100.0, a failure at 101.5 is dropped without
  // moving that time, and one at 102.5 shows. The absolute difference keeps a clock set back by 10
  // s from silencing toasts until it catches up.
  if (dateShowTip_ && std::fabs(now - *dateShowTip_) < kToastInterval) return;
  dateShowTip_ = now;
  kAppToastView::showText(platform::localizedString(key));
}

// --- Opening and closing ----------------------------------------------------------------------------------

void NewApplicationDetailViewController::showAppDetailViewAnination() {
  CorvaneAppDelegate* app = CorvaneAppDelegate::sharedInstance();
  std::shared_ptr<CvnTabBarController> tabs = app ? app->appTabBarController() : nullptr;
  if (tabs) showAppDetailViewAninationOver(tabs->view());
}

void NewApplicationDetailViewController::showAppDetailViewAninationOver(const std::shared_ptr<platform::View>& host) {
  if (detailOpeningGuard || !host) return;
  detailOpeningGuard = true;
  view()->setTag(kViewTag);
  host->addSubview(view());
  platform::View::animate(0.3, 0, {}, [this] { view()->setFrame(Rect(0, 0, 320, common::screenHeight())); });
  // The page owns itself while shown, so the opener need not keep it. This deliberate cycle is
  // broken only by the delayed release in gobackButton().
  keepAlive_ = std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
  // Scheduled without a target, so the destructor's cancelling does not remove it and the guard
  // still falls if the page dies first.
  platform::performAfterDelay(static_cast<const void*>(nullptr), "setSuperViewEnable", Value(), kOpeningGuardSeconds,
                              [] { detailOpeningGuard = false; });
}

void NewApplicationDetailViewController::showAppDetailViewAninationWithBounce1() {
  std::weak_ptr<NewApplicationDetailViewController> weakSelf =
      std::static_pointer_cast<NewApplicationDetailViewController>(shared_from_this());
  platform::View::animate(
      0.1, [this] { view()->setFrame(Rect(15, 0, 320, common::screenHeight())); },
      [weakSelf](bool) {
        if (auto page = weakSelf.lock()) page->showAppDetailViewAninationWithBounce4();
      });
}

void NewApplicationDetailViewController::showAppDetailViewAninationWithBounce4() {
  platform::View::animate(0.1, [this] { view()->setFrame(Rect(0, 0, 320, common::screenHeight())); });
}

void NewApplicationDetailViewController::hiddenTabbar() {
  CorvaneAppDelegate* app = CorvaneAppDelegate::sharedInstance();
  if (auto tabs = app ? app->appTabBarController() : nullptr) tabs->hiddenTabBar(true, true);
}

void NewApplicationDetailViewController::showTabbar() {
  CorvaneAppDelegate* app = CorvaneAppDelegate::sharedInstance();
  if (auto tabs = app ? app->appTabBarController() : nullptr) tabs->hiddenTabBar(false, false);
}

// Shared by the swipe and the scroll view's touch callback. It does nothing while the favourite
// confirmation moves, and isCanMoved_ lets the closing run only once.
void NewApplicationDetailViewController::gobackButton() {
  if (bIsAnimation_ || !isCanMoved_) return;
  isCanMoved_ = false;
  if (strNotificationKey_) platform::NotificationCenter::defaultCenter().post(*strNotificationKey_);
  // The count stops; its strip stays on the icon and slides out with the page.
  countdownTimer_.stop();
  HiddenPlugInInfoBarAnimation();
  if (!parentFullScreen_) showTabbar();
  // The animation holds the view itself rather than the page, so sliding out and removal do not
  // depend on the page's lifetime.
  std::shared_ptr<platform::View> pageView = view();
  platform::View::animate(
      0.4, 0, {}, [pageView] { pageView->setFrame(Rect(320, 0, 320, pageView->frame().size.height)); },
      [pageView](bool) { pageView->removeFromSuperview(); });
  // Posted as the slide starts, so observers hear of the closing while the view is still on
  // screen.
  platform::NotificationCenter::defaultCenter().post(kClosedNotification);
  bIsShareWeixin_ = false;
  // Leaves at once rather than in the destructor, since the page lives on for about 3 s and late
  // replies should not reach it.
  DataSource::sharedSingleton().removeFromDelegates(this);
  // For a page that was never shown this is null, and the delayed block does nothing.
  auto self = keepAlive_;
  platform::performAfterDelay(static_cast<const void*>(nullptr), "releaseDetailPage", Value(), kReleaseDelay,
                              [self]() mutable {
                                // The member is cleared while the captured pointer still holds the
                                // page, so the page is not destroyed in the middle of resetting
                                // its own member. The captured pointer goes last, and the page
                                // with it if nobody else holds it.
                                if (self) self->keepAlive_.reset();
                                self.reset();
                              });
}
