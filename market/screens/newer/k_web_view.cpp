#include "market/screens/newer/k_web_view.h"

#include "common/helpers/utility_helper.h"
#include "market/screens/newer/free_app_root_view_controller.h"
#include "shell/web/web_view_utility.h"

std::shared_ptr<kWebView> kWebView::create(const platform::Rect& frame) {
  auto view = std::make_shared<kWebView>(frame);
  view->setDelegate(std::static_pointer_cast<platform::WebViewDelegate>(view));
  return view;
}

kWebView::kWebView(const platform::Rect& frame) : platform::WebView(frame) {
  setBackgroundColor(UtilityHelper::marketBgColor());
  setScalesPageToFit(true);
  setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
}

void kWebView::startLoadWithURL(const std::string& url) {
  platform::URLRequest request;
  request.url = url;
  loadRequest(std::move(request));
}

bool kWebView::handleWebViewClose() {
  if (std::shared_ptr<kWebViewDelegate> delegate = webDelegate()) delegate->kWebViewWillClose(*this);
  return false;
}

bool kWebView::shouldStartLoadWithRequest(platform::WebView& view, const platform::URLRequest& request,
                                          platform::WebViewNavigationType) {
  if (request.url.starts_with(kCloseLink)) return handleWebViewClose();
  // The newer market's root is the controller of the page's jumps (its stack goes back to the
  // root) and shares (presented over it). The root made this view's switch, so it exists already.
  const std::shared_ptr<FreeAppRootViewController> root = FreeAppRootViewController::sharedSingleton();
  return WebViewUtility::webViewControllerHandleOpenURL(root.get(), view, request.url);
}
