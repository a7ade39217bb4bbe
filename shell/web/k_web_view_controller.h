#pragma once
// The simple web page: one address under a title (the application's name when none is given), its
// navigation routed through the web script bridge. Pushed pages hide the tab bar. On a memory
// warning while off screen it lets its web view go; the page then stays empty if shown again.
// Made with std::make_shared; main thread only.

#include <memory>
#include <string>

#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

class kWebViewController : public platform::ViewController, public platform::WebViewDelegate {
 public:
  kWebViewController(std::string url, const std::string& title);

  void viewDidLoad() override;
  void didReceiveMemoryWarning() override;

  bool shouldStartLoadWithRequest(platform::WebView& view, const platform::URLRequest& request,
                                  platform::WebViewNavigationType type) override;

  const std::string& url() const { return url_; }
  const std::shared_ptr<platform::WebView>& theWebView() const { return theWebView_; }

 private:
  std::shared_ptr<platform::WebView> theWebView_;
  std::string url_;
};
