/*
 * Fills the controller's view with a web view and sends it to the stored address; each load the
 * web view asks about goes to the script bridge, whose false answer keeps a command URL from
 * loading.
 */
#include "shell/web/k_web_view_controller.h"

#include <utility>

#include "platform/foundation/string_table.h"
#include "platform/ui/view.h"
#include "shell/web/web_view_utility.h"

kWebViewController::kWebViewController(std::string url, const std::string& title) : url_(std::move(url)) {
  setTitle(title.empty() ? platform::localizedString("software_name") : title);
  setHidesBottomBarWhenPushed(true);
}

void kWebViewController::viewDidLoad() {
  theWebView_ = std::make_shared<platform::WebView>(view()->bounds());
  theWebView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  theWebView_->setBackgroundColor(platform::Color::clearColor());
  theWebView_->setScalesPageToFit(true);
  // The cast from shared_from_this() needs a shared_ptr that already owns the controller. The
  // delegate is set before loadRequest, so it is in place for the first load.
  theWebView_->setDelegate(std::static_pointer_cast<kWebViewController>(shared_from_this()));
  view()->addSubview(theWebView_);
  platform::URLRequest request;
  request.url = url_;
  theWebView_->loadRequest(std::move(request));
}

void kWebViewController::didReceiveMemoryWarning() {
  // isViewLoaded() comes first because view() would otherwise build the view just to look for its
  // window.
  if (isViewLoaded() && !view()->window() && theWebView_) {
    theWebView_->setDelegate({});
    theWebView_->removeFromSuperview();
    theWebView_.reset();
  }
  ViewController::didReceiveMemoryWarning();
}

bool kWebViewController::shouldStartLoadWithRequest(platform::WebView& view, const platform::URLRequest& request,
                                                    platform::WebViewNavigationType /*type*/) {
  return WebViewUtility::webViewControllerHandleOpenURL(this, view, request.url);
}
