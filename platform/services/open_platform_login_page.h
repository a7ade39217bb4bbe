#pragma once
// The login screen a platform SDK shows: the platform's authorise page in a web view over the key
// window. The page is asked for a token ("response_type=token") for the permissions, in the
// application's language ("lang": the web engine's own requests name no language of the person's),
// with a state value of its own; the platform's redirect to the registered address ends the login: a token
// (with "openid" and "expires_in") and this page's state log in, a redirect without a token (the
// person cancelled or refused) cancels, and a redirect without this page's state is ignored.
// Neither the token nor the redirect's query reaches the log.
//
// Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

namespace platform {

class OpenPlatform;

class OpenPlatformLoginPage : public ViewController, public WebViewDelegate {
 public:
  // The page over the key window (or the first window); null when there is no window.
  static std::shared_ptr<OpenPlatformLoginPage> show(OpenPlatform& platform, const std::string& authorizeAddress,
                                                     const std::vector<std::string>& permissions);
  OpenPlatformLoginPage(OpenPlatform& platform, std::string authorizeAddress);

  // The address the page loads.
  const std::string& address() const { return address_; }
  const std::string& state() const { return state_; }
  const std::shared_ptr<WebView>& webView() const { return webView_; }
  void close();

  void viewDidLoad() override;
  bool shouldStartLoadWithRequest(WebView& view, const URLRequest& request, WebViewNavigationType type) override;

 private:
  void endWithRedirect(std::string_view address);

  OpenPlatform& platform_;
  std::string state_;
  std::string address_;
  std::shared_ptr<WebView> webView_;
};

// The decoded value of a parameter of an address's query or fragment; empty when it does not occur.
std::string openPlatformRedirectParameter(std::string_view address, std::string_view name);

}  // namespace platform
