#pragma once
// The open platforms' login page (kAppConnectViewController): a web view showing the platform's
// authorise page, which hands the redirect's code (Sina Weibo, exchanged for a token) or token
// (Tencent Weibo) to the token store. Only an address that begins with the configured redirect
// address and brings back the state value this page sent can log anybody in.
//
// SDKUtility opens one shared login page over the window and turns outcomes into the notification
// "kDailyAppSharePageNotificationForWeibo" {class 1 login or 2 post, success}; a post refused for
// its token also carries "kDailyAppSharePageUserInfoKeyForErrorCode" 10101 and
// "kDailyAppSharePageUserInfoKeyForErrorDomain" "AccessToken 失效".
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/services/open_platform.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class HttpRequest;
}  // namespace platform

inline constexpr const char* kShareErrorCodeKey = "kDailyAppSharePageUserInfoKeyForErrorCode";
inline constexpr const char* kShareErrorDomainKey = "kDailyAppSharePageUserInfoKeyForErrorDomain";
inline constexpr int kShareTokenRejectedCode = 10101;

class kAppConnectViewController : public platform::ViewController,
                                  public platform::WebViewDelegate {
 public:
  static std::shared_ptr<kAppConnectViewController> create(platform::OpenPlatformKind kind);

  platform::OpenPlatformKind nType() const { return kind_; }
  const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
  const std::shared_ptr<platform::Button>& backwordButton() const { return backwordButton_; }
  // The state value the authorise address carries.
  const std::string& state() const { return state_; }
  // The authorise address the page loads.
  std::string authorizeAddress() const;

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  bool shouldStartLoadWithRequest(platform::WebView& view, const platform::URLRequest& request,
                                  platform::WebViewNavigationType type) override;
  void webViewDidFinishLoad(platform::WebView& view) override;
  void didFailLoadWithError(platform::WebView& view, const platform::WebError& error) override;
  void backwordButtonAction();

  explicit kAppConnectViewController(platform::OpenPlatformKind kind);

 private:
  bool handleSinaRedirect(const std::string& address);
  bool handleTencentRedirect(const std::string& address);
  void requestAccessTokenWithAuthorizeCode(const std::string& code);
  void closePage();
  void endWebViewEditing();
  void webViewWillGo();

  platform::OpenPlatformKind kind_;
  std::string state_;
  std::shared_ptr<platform::WebView> webView_;
  std::shared_ptr<platform::Button> backwordButton_;
  std::shared_ptr<platform::ActivityIndicatorView> activityView_;
  std::shared_ptr<platform::HttpRequest> exchange_;
};

class SDKUtility {
 public:
  // Opens the shared login page for Sina Weibo or Tencent Weibo over the key window.
  static std::shared_ptr<kAppConnectViewController> connect2OpenPlatform(platform::OpenPlatformKind kind);
  static void closeOpenPlatform();
  static std::shared_ptr<kAppConnectViewController> openPage();
  // The QQ Connect login asking for the permissions (each way in asks for its own list): the
  // platform's login screen, which stores the token itself; success is reported as a login, a
  // cancelled or failed login changes nothing.
  static void loginQQSpace(const std::vector<std::string>& permissions);
  // The QQ web domain, with a leading dot, whose cookies an unbind of QQ Space deletes.
  static std::string qqCookieDomain();

  static void authWeiboSucceeded();
  static void authWeiboFailed();
  static void sendWeiboSucceeded();
  // errorCode 0: no error object.
  static void sendWeiboFailed(int errorCode = 0, const std::string& errorDomain = {});
};
