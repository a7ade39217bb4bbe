/*
 * Runs a web page inside the navigation stack and keeps its buttons in step with the load. The
 * factories store the opening data and subscribe to jump notices; loadView creates the web view,
 * and viewDidLoad connects the delegate, builds the buttons and requests the address. From then on
 * the web view's delegate calls drive the page: the bridge admits or refuses a load, while start,
 * finish, failure and stop each set the application's network indicator and call
 * updateToolbarItems. That method rereads the web view's state and lays out the buttons for phone
 * or iPad.
 */
#include "messages/screens/vorbo_web_view_controller.h"

#include <algorithm>
#include <utility>

#include "messages/share/cvn_share.h"
#include "messages/share/share_data.h"
#include "platform/device/device.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/toolbar.h"
#include "shell/web/web_view_utility.h"

using platform::BarButtonItem;
using platform::BarButtonSystemItem;

namespace {

// A missing key and a value of another type both read as empty text, so callers need no checks. A
// number under "url", for example, leaves the page with no address and viewDidLoad requests
// nothing.
std::string browserText(const platform::Dictionary& data, const char* key) {
  auto found = data.find(key);
  return found != data.end() && found->second.isText() ? found->second.text() : std::string();
}

// On the iPad the buttons stand in a toolbar at the right of the navigation bar, and the
// navigation controller's own toolbar is left alone.
bool browserOnPad() { return platform::Device::current().userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad; }
// The nine items with the share button get 250; the seven without it get 200. showPadToolbar
// chooses between them.
constexpr double kPadToolbarWidth = 250;
constexpr double kPadToolbarWidthWithoutActions = 200;

// Makes a new spacer at each call, while the real buttons are built once and reused between
// layouts. Only a fixed space needs a width; flexible ones divide what is left over.
std::shared_ptr<BarButtonItem> browserSpace(BarButtonSystemItem kind) {
  auto space = BarButtonItem::withSystemItem(kind);
  if (kind == BarButtonSystemItem::FixedSpace) space->setWidth(VorboWebViewController::kFixedSpaceWidth);
  return space;
}

}  // namespace

std::shared_ptr<VorboWebViewController> VorboWebViewController::initWithData(const platform::Dictionary& data) {
  // The constructor is private, which rules out make_shared here. The page must be owned by a
  // shared_ptr from the start, because viewDidLoad and buildBarItems call shared_from_this.
  std::shared_ptr<VorboWebViewController> page(new VorboWebViewController());
  page->data_ = data;
  page->url_ = browserText(data, "url");
  page->setTitle(browserText(data, "title"));
  // The page owns these observations, so the handlers hold it weakly: a strong pointer would form
  // a cycle and the page would never be destroyed.
  std::weak_ptr<VorboWebViewController> weak = page;
  for (const char* name : {"notificationWebviewWillJumpToOtherView", "onTabBarControllerWillJumpToViewController.notification",
                           "notificationDidReceiveRemotePush"}) {
    page->observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
        name, nullptr, [weak](const platform::Notification&) {
          if (auto alive = weak.lock()) alive->willJumpToOtherView();
        }));
  }
  return page;
}

std::shared_ptr<VorboWebViewController> VorboWebViewController::initWithAddress(const std::string& url) {
  return initWithData({{"url", platform::Value(url)}, {"title", platform::Value("")}, {"body", platform::Value("")}});
}

VorboWebViewController::~VorboWebViewController() {
  // The web view is shared and may outlive the page, so it must stop reporting here. It is null
  // when the view was never loaded.
  if (mainWebView_) mainWebView_->setDelegate({});
  // The indicator belongs to the whole application. A page destroyed in mid-load gets no finish or
  // failure call to turn it off.
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
}

bool VorboWebViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const {
  return browserOnPad() || orientation != platform::InterfaceOrientation::PortraitUpsideDown;
}

void VorboWebViewController::loadView() {
  mainWebView_ = std::make_shared<platform::WebView>(platform::Screen::main().bounds());
  mainWebView_->setScalesPageToFit(true);
  setView(mainWebView_);
}

void VorboWebViewController::viewDidLoad() {
  // The order matters: the delegate is set before the request so that the first load also passes
  // shouldStartLoadWithRequest, and the buttons exist before any load callback updates them.
  mainWebView_->setDelegate(std::static_pointer_cast<VorboWebViewController>(shared_from_this()));
  buildBarItems();
  if (!url_.empty()) {
    platform::URLRequest request;
    request.url = url_;
    mainWebView_->loadRequest(std::move(request));
  }
  updateToolbarItems();
}

void VorboWebViewController::buildBarItems() {
  std::weak_ptr<VorboWebViewController> weak = std::static_pointer_cast<VorboWebViewController>(shared_from_this());
  // Turns a member function into a button handler. The page owns the buttons, so the handler keeps
  // only a weak pointer and does nothing once the page is gone.
  auto call = [weak](void (VorboWebViewController::*action)()) {
    return [weak, action](BarButtonItem&) {
      if (auto alive = weak.lock()) ((*alive).*action)();
    };
  };
  // Opposite values at top and bottom move the arrow image down by 2 without changing its height.
  const platform::EdgeInsets insets{.top = 2, .left = 0, .bottom = -2, .right = 0};
  backBarButtonItem_ = BarButtonItem::withImage(platform::Image::named("VorboWebViewController.bundle/iPhone/back"),
                                                platform::BarButtonItemStyle::Plain, call(&VorboWebViewController::goBackClicked));
  forwardBarButtonItem_ = BarButtonItem::withImage(platform::Image::named("VorboWebViewController.bundle/iPhone/forward"),
                                                   platform::BarButtonItemStyle::Plain,
                                                   call(&VorboWebViewController::goForwardClicked));
  for (const auto& arrow : {backBarButtonItem_, forwardBarButtonItem_}) {
    arrow->setImageInsets(insets);
    arrow->setWidth(kArrowWidth);
  }
  refreshBarButtonItem_ = BarButtonItem::withSystemItem(BarButtonSystemItem::Refresh, call(&VorboWebViewController::reloadClicked));
  stopBarButtonItem_ = BarButtonItem::withSystemItem(BarButtonSystemItem::Stop, call(&VorboWebViewController::stopClicked));
  actionBarButtonItem_ =
      BarButtonItem::withSystemItem(BarButtonSystemItem::Action, call(&VorboWebViewController::actionButtonClicked));
}

void VorboWebViewController::updateToolbarItems() {
  // buildBarItems creates all five buttons together, so testing one covers the rest. An update
  // before viewDidLoad has nothing to lay out.
  if (!backBarButtonItem_) return;
  // Read once, so that the share button and the reload or stop choice agree: while loading, share
  // is disabled and stop is shown; otherwise share is enabled and reload is shown.
  const bool loading = mainWebView_->isLoading();
  backBarButtonItem_->setEnabled(mainWebView_->canGoBack());
  forwardBarButtonItem_->setEnabled(mainWebView_->canGoForward());
  actionBarButtonItem_->setEnabled(!loading);
  const std::shared_ptr<BarButtonItem>& reloadOrStop = loading ? stopBarButtonItem_ : refreshBarButtonItem_;
  if (browserOnPad()) {
    showPadToolbar(reloadOrStop);
    return;
  }
  using enum BarButtonSystemItem;
  if (availableActions_ != 0) {
    // Counting from 0, back is at 1, forward at 3, reload or stop at 5 and share at 7. The tests
    // rely on these places.
    toolbarButtons_ = {browserSpace(FixedSpace), backBarButtonItem_, browserSpace(FlexibleSpace), forwardBarButtonItem_,
                       browserSpace(FlexibleSpace), reloadOrStop, browserSpace(FlexibleSpace), actionBarButtonItem_,
                       browserSpace(FixedSpace)};
  } else {
    toolbarButtons_ = {browserSpace(FlexibleSpace), backBarButtonItem_, browserSpace(FlexibleSpace), forwardBarButtonItem_,
                       browserSpace(FlexibleSpace), reloadOrStop, browserSpace(FlexibleSpace)};
  }
  setToolbarItems(toolbarButtons_, false);
}

void VorboWebViewController::showPadToolbar(const std::shared_ptr<BarButtonItem>& reloadOrStop) {
  using enum BarButtonSystemItem;
  const bool actions = availableActions_ != 0;
  if (actions) {
    // Reload or stop comes first here, at 1, then back at 3, forward at 5 and share at 7.
    toolbarButtons_ = {browserSpace(FixedSpace), reloadOrStop, browserSpace(FlexibleSpace), backBarButtonItem_,
                       browserSpace(FlexibleSpace), forwardBarButtonItem_, browserSpace(FlexibleSpace), actionBarButtonItem_,
                       browserSpace(FixedSpace)};
  } else {
    toolbarButtons_ = {browserSpace(FixedSpace), reloadOrStop, browserSpace(FlexibleSpace), backBarButtonItem_,
                       browserSpace(FlexibleSpace), forwardBarButtonItem_, browserSpace(FixedSpace)};
  }
  // A new toolbar is built at every update and replaces the previous right-hand item, so callers
  // should not hold on to the old one.
  auto toolbar = std::make_shared<platform::Toolbar>(
      platform::Rect(0, 0, actions ? kPadToolbarWidth : kPadToolbarWidthWithoutActions, platform::Toolbar::kHeight));
  toolbar->setItems(toolbarButtons_);
  navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(toolbar));
}

void VorboWebViewController::viewWillAppear(bool animated) {
  if (browserOnPad()) return;
  if (auto navigation = navigationController()) {
    // The toolbar is shared by the pages of the navigation controller and viewWillDisappear hides
    // it, so it has to be shown again at each appearance.
    navigation->setToolbarHidden(false, animated);
    navigation->toolbar().setTintColor(platform::Color::blackColor());
  }
}

void VorboWebViewController::viewWillDisappear(bool animated) {
  if (auto navigation = navigationController(); navigation && !browserOnPad()) navigation->setToolbarHidden(true, animated);
  // Runs on the iPad too, unlike the toolbar step above. Covering the page with another one also
  // ends a load in progress.
  if (mainWebView_) mainWebView_->stopLoading();
}

void VorboWebViewController::willJumpToOtherView() {
  // Hides without animation, so the toolbar is already gone when the jump takes place.
  if (auto navigation = navigationController(); navigation && !browserOnPad()) navigation->setToolbarHidden(true, false);
}

bool VorboWebViewController::shouldStartLoadWithRequest(platform::WebView& view, const platform::URLRequest& request,
                                                        platform::WebViewNavigationType) {
  // False means the web view must not load the address, as with the application's command links.
  return WebViewUtility::webViewControllerHandleOpenURL(this, view, request.url);
}

void VorboWebViewController::webViewDidStartLoad(platform::WebView&) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(true);
  updateToolbarItems();
}

void VorboWebViewController::webViewDidFinishLoad(platform::WebView& view) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  // The script is evaluated only now because the document's title is known once the page has
  // loaded. A page without one gives empty text, which replaces the opening title as well.
  showPageTitle(view.stringByEvaluatingJavaScriptFromString("document.title"));
  updateToolbarItems();
}

// The tab bar draws a page's title as a label of its own, made when the page was shown: the page's
// own title, known only once loaded, goes there too.
void VorboWebViewController::showPageTitle(const std::string& pageTitle) {
  setTitle(pageTitle);
  auto label = std::dynamic_pointer_cast<platform::Label>(navigationItem().titleView());
  if (!label) return;
  label->setText(pageTitle);
  // The label is as wide as its text, up to 200: text measuring 80 gives 80, text measuring 260
  // gives 200.
  const double width = std::min(label->sizeThatFits({1000, 44}).width, 200.0);
  label->setFrame({0, 0, width, 44});
  navigationItem().setTitleView(label);
}

void VorboWebViewController::didFailLoadWithError(platform::WebView&, const platform::WebError&) {
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  updateToolbarItems();
}

void VorboWebViewController::goBackClicked() { mainWebView_->goBack(); }
void VorboWebViewController::goForwardClicked() { mainWebView_->goForward(); }
void VorboWebViewController::reloadClicked() { mainWebView_->reload(); }

void VorboWebViewController::stopClicked() {
  // The indicator and the buttons are updated here directly, without depending on the web view to
  // report the stopped load as a failure.
  mainWebView_->stopLoading();
  platform::Application::shared().setNetworkActivityIndicatorVisible(false);
  updateToolbarItems();
}

void VorboWebViewController::doneButtonClicked() {
  if (presentingViewController()) dismissViewController(true);
}

void VorboWebViewController::mailComposerDidFinish(platform::MailComposer& composer, platform::MailComposeResult,
                                                   const std::string&) {
  composer.dismiss(true);
}

void VorboWebViewController::actionButtonClicked() {
  // The share uses what the page was opened with, not the title or address reached since. A body
  // of "Look" becomes "Look", two spaces and then the address.
  const std::string body = browserText(data_, "body") + "  " + url_;
  std::shared_ptr<CvnShareData> share = CvnShareData::dataWithTitle(browserText(data_, "title"), body, url_);
  share->siteName = platform::localizedString("qqspace_site_name");
  share->siteFromUrl = platform::localizedString("qqspace_site_from_url");
  // The handler captures nothing from the page, so it can still run after the page is gone. Any
  // status other than sent ends it without a notice; a sent share with no item posts an empty
  // "sharetype".
  CvnShare::exShowWithData(share, shared_from_this(), [](const CvnShareResult& result) {
    if (result.statusCode() != share_status::kSent) return;
    const std::string target = result.shareItem() ? result.shareItem()->opName : std::string();
    platform::NotificationCenter::defaultCenter().post("notify_charging_share", nullptr,
                                                       {{"wherebeshare", platform::Value(3)}, {"sharetype", platform::Value(target)}});
  });
}
