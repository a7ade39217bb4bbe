/*
 * Loads an ad into a view, decides whether it may show, and turns taps on it into reports and
 * opened pages. InitViewWithStyle must run first: it creates the web view or the banner, and the
 * close button that showContent adds later. For a web ad, webViewDidFinishLoad reads the
 * attributes out of the page and adPasses judges them; from then on jump_ makes
 * shouldStartLoadWithRequest refuse each load and hand it to openClick. The banner's callbacks
 * need none of this and go straight to showContent or to the host.
 */
#include "market/data/ads/k_ad_view.h"

#include "appearance/wallpapers/wallpaper_service.h"
#include "common/foundation/server_links.h"
#include "common/foundation/server_store_ids.h"
#include "common/helpers/common.h"
#include "common/helpers/predicate_utility.h"
#include "market/data/ads/k_ad_mgr_helper.h"
#include "net/config/commom_url.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/web/k_web_view_controller.h"

using platform::Rect;
using platform::Value;

kADView::kADView(const Rect& frame) : platform::View(frame) { setBackgroundColor(platform::Color::clearColor()); }

// The banner holds a plain pointer to this view as its delegate, and other owners may keep the
// banner or the web view alive longer, so both are detached before the view goes.
kADView::~kADView() {
  if (bannerView_) bannerView_->setDelegate(nullptr);
  if (adWebView_) adWebView_->setDelegate({});
}

// Locks the weak host for the length of the call, so it cannot be destroyed halfway. With no host
// set, or one already gone, the call is skipped.
template <class Call>
void kADView::tellHost(Call call) {
  if (std::shared_ptr<kADViewDelegate> host = delegate_.lock()) call(*host);
}

// The view must already be owned by a shared_ptr, because shared_from_this() supplies the web
// view's delegate and the button's target; the constructor could not do this work. A mode of
// neither kind creates nothing.
void kADView::InitViewWithStyle(int mode, const void* hostController) {
  if (mode == KAdMgrHelper::kWebAd) {
    adWebView_ = std::make_shared<platform::WebView>(Rect(0, 0, 320, kWebAdHeight));
    adWebView_->setDelegate(std::static_pointer_cast<kADView>(shared_from_this()));
    adViewHeight_ = kWebAdHeight;
    const CvnApp& app = CvnApp::currentApp();
    platform::URLRequest request;
    // The values fill the placeholders by position, so their order has to match the text that
    // get_StrAd_Url() returns.
    request.url = platform::format(
        CommomURL::sharedMyURL().get_StrAd_Url(),
        {Value(app.currentLanguage()), Value(app.currentLocale()), Value(app.timeTick()), Value(app.udid()),
         Value(app.pureWifiMacAddress()), Value(app.systemVersion()), Value(app.advertisingIdentifier())});
    request.cachePolicy = platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    request.timeoutInterval = 30;
    adWebView_->scrollView().setScrollEnabled(false);
    adWebView_->loadRequest(request);
  } else if (mode == KAdMgrHelper::kBanner) {
    bannerView_ = platform::AdBanner::create(KAdMgrHelper::adUnitId());
    bannerView_->setRootViewController(hostController);
    bannerView_->setDelegate(this);
    // The banner draws in the strip the ad network fills; its place is this view.
    bannerPlaceholder_ = std::make_shared<platform::View>(Rect(0, -10, 320, kBannerHeight));
    addSubview(bannerPlaceholder_);
    adViewHeight_ = kBannerHeight;
    // Loading starts last, when the delegate and the root controller are in place to take the
    // answer.
    bannerView_->loadRequest(platform::AdRequest{});
  } else {
    return;
  }
  // Placed from the frame's width at this moment: in a view 320 wide, x is 320 - 25 = 295 and the
  // button ends at 315, 5 short of the edge. It stays out of the view until showContent adds it.
  closeButton_ = std::make_shared<platform::Button>(Rect(frame().size.width - 25, 5, 20, 20), platform::ButtonType::Custom);
  closeButton_->setAlpha(0.8);
  closeButton_->setImage(platform::Image::named("help_info_close_btn.png"), platform::ControlState::kNormal);
  closeButton_->addTarget(
      shared_from_this(), "closeButtonDidClicked:", [this](platform::Control&) { closeButtonDidClicked(); },
      platform::ControlEvent::kTouchUpInside);
}

// The close button is added after the content so that it lies on top and gets the touches. The
// banner passes null, having no further view to add.
void kADView::showContent(const std::shared_ptr<platform::View>& content) {
  if (content) addSubview(content);
  addSubview(closeButton_);
  tellHost([this](kADViewDelegate& host) { host.adViewWillShow(*this); });
}

// --- The web ad ------------------------------------------------------------------------------------------

void kADView::readAdAttributes(const std::string& answer) {
  const Value attributes = platform::parseJSON(answer);
  // Any other answer leaves the fields as webViewDidFinishLoad cleared them. The script leaves out
  // attributes that are missing or empty, so single keys may be absent too.
  if (!attributes.isDictionary()) return;
  strAdId_ = attributes["adid"].stringValue();
  strURLScheme_ = attributes["adurlscheme"].stringValue();
  strAppId_ = attributes["appid"].stringValue();
  strPredicate_ = attributes["predicate"].stringValue();
  inside_ = attributes["inside"].boolValue();
}

// All three tests must hold: the id is not in the list that closeButtonDidClicked adds to, the
// helper accepts the scheme, and the predicate is true. An ad without a predicate passes that last
// test.
bool kADView::adPasses() const {
  const bool predicatePasses = strPredicate_.empty() || PredicateUtility::predicateCheck(Value(strPredicate_));
  return !KAdMgrHelper::Instance().smadIsAdidInCloseList(strAdId_) &&
         KAdMgrHelper::smadShouldShowAdViewBySchemeURLStr(strURLScheme_) && predicatePasses;
}

void kADView::webViewDidFinishLoad(platform::WebView& view) {
  // Cleared before reading, so that a page without some attribute cannot inherit it from an
  // earlier one.
  strAdId_.clear();
  strURLScheme_.clear();
  strAppId_.clear();
  strPredicate_.clear();
  inside_ = false;
  const std::string answer = view.stringByEvaluatingJavaScriptFromString(kMetaScript);
  // kMetaScript gives an empty string when the page has no ad element, and the host hears of that
  // as a failed load.
  if (answer.empty() || answer == "null") {
    tellHost([this](kADViewDelegate& host) { host.adViewLoadingFail(*this); });
    jump_ = true;
    return;
  }
  readAdAttributes(answer);
  // An ad that adPasses turns down is simply not shown; the host gets no call for it.
  if (adPasses()) showContent(adWebView_);
  // Set only now, so that the loads the page needed to get this far went through. The next one is
  // taken for a click.
  jump_ = true;
}

void kADView::didFailLoadWithError(platform::WebView&, const platform::WebError& error) {
  platform::log("market", "the ad page did not load: error " + std::to_string(error.code));
  tellHost([this](kADViewDelegate& host) { host.adViewLoadingFail(*this); });
}

void kADView::countClick() {
  CvnApp::currentApp().logEvent("ADView.adViewDidClicked");
  kGATracker::sharedTracker().trackEvent("Operation", "体检页.广告条点击数", "1", 1);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5("ADView.adViewDidClicked");
}

bool kADView::shouldStartLoadWithRequest(platform::WebView&, const platform::URLRequest& request,
                                         platform::WebViewNavigationType) {
  // Every load counts in the statistics, the page's own first load too; only later ones open anything.
  countClick();
  // Once jump_ is set the answer is false whatever openClick does, so the strip keeps its ad page
  // instead of moving to the link.
  if (!jump_) return true;
  if (!strAdId_.empty()) {
    tellHost([this](kADViewDelegate& host) { host.adViewPostClickMedalEvent(*this); });
    CvnApp::currentApp().logEvent("ad.click");
  } else {
    CvnApp::currentApp().logEvent("ad.click", platform::Dictionary{{"adid", "0"}});
  }
  openClick(request.url);
  return false;
}

void kADView::openClick(const std::string& url) {
  const CvnApp& app = CvnApp::currentApp();
  // The report and the system get this longer address; the page opened inside the application gets
  // the plain url.
  const std::string clickUrl = platform::format("%@&m=%@&d=%@&dv=%@&idfa=%@",
                                                {Value(url), Value(app.pureWifiMacAddress()), Value(app.udid()),
                                                 Value(app.systemVersion()), Value(app.advertisingIdentifier())});
  // Before iOS 6 the app id is passed over and the click goes on to the link below.
  if (!strAppId_.empty() && common::isIos6Later()) {
    // The click is the ad's either way; an app id that names no app opens nothing, not even the link.
    kService::instance().reportCPAClick(clickUrl);
    if (const std::optional<std::uint64_t> storeId = server_store_ids::storeIdToOpen(strAppId_, "market")) {
      common::ShowAppStoreViewWithAppId(*storeId);
    }
    return;
  }
  if (!server_links::isWebOrStoreLink(url)) {
    platform::log("market", "ad click to a link that is not a web link dropped: " + platform::loggableUrl(url));
    return;
  }
  if (inside_) {
    std::shared_ptr<CvnTabBarController> tabs = AppTabBar::controller();
    std::shared_ptr<platform::NavigationController> navigation = tabs ? tabs->currentSelectedNavigationController() : nullptr;
    // Without a tab controller or a selected navigation controller the click ends here; it does
    // not fall back to the system.
    if (navigation) navigation->pushViewController(std::make_shared<kWebViewController>(url, ""), true);
    return;
  }
  platform::UrlOpener::shared().openURL(clickUrl);
}

void kADView::closeButtonDidClicked() {
  CvnApp::currentApp().logEvent("ADView.closeButtonDidClicked");
  kGATracker::sharedTracker().trackEvent("Operation", "体检页.广告条关闭数", "1", 1);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5("ADView.closeButtonDidClicked");
  if (!strAdId_.empty()) KAdMgrHelper::Instance().smadAddAdidToCloseList(strAdId_);
  // The host may drop its last reference to this view in adViewWillHide; this one keeps the object
  // alive until removeFromSuperview has run.
  std::shared_ptr<platform::View> keep = shared_from_this();
  tellHost([this](kADViewDelegate& host) { host.adViewWillHide(*this); });
  removeFromSuperview();
}

// --- The banner ------------------------------------------------------------------------------------------

void kADView::adBannerDidReceiveAd(platform::AdBanner&) { showContent(nullptr); }

void kADView::adBannerDidFailToReceiveAd(platform::AdBanner&, const std::string&) {
  tellHost([this](kADViewDelegate& host) { host.adViewLoadingFail(*this); });
}
