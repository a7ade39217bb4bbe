#include "messages/share/share_login_page.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "appearance/skin/skin_manager.h"
#include "common/foundation/string_extensions.h"
#include "messages/share/share_logins.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/random.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/net/http_request.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "shell/outside/cvn_share_callbacks.h"

using platform::OpenPlatformKind;

namespace {

// The code the platform puts into the redirect when the person declines.
constexpr const char* kSinaDeclinedCode = "21330";

// The person declined: a code of 21330, or no code and an error code of 21330.
bool isSinaRefusal(const std::string& address, const std::optional<std::string>& code) {
  if (code) return *code == kSinaDeclinedCode;
  return login_redirect::parameter(address, "error_code") == kSinaDeclinedCode;
}

struct SharedLoginPage {
  std::shared_ptr<kAppConnectViewController> page;
};

SharedLoginPage& sharedLoginPage() { return platform::Singleton<SharedLoginPage>::get("share.SharedLoginPage"); }

void showLoginMessageBox(const std::string& message) {
  auto alert = std::make_shared<platform::AlertView>("提示", message, platform::DelegateRef<platform::AlertViewDelegate>{},
                                                     std::string("确定"));
  alert->show();
}

// The longest login a platform grants. A lifetime from a server is cut to it, and one that is no
// number of seconds ahead (negative, zero, not a number) is none, so that what is stored stays a time
// within reason and whole seconds of it stay a whole number.
constexpr double kLongestLoginSeconds = 10 * 365 * 86400.0;

double loginLifetime(double seconds) {
  if (std::isnan(seconds) || seconds <= 0) return 0;
  return std::trunc(std::min(seconds, kLongestLoginSeconds));
}

std::string loginStateValue() {
  return std::to_string(platform::random::arc4random()) + std::to_string(platform::random::arc4random());
}

// A login answer: a dictionary with "access_token" and "uid", "expires_in" as an integer.
bool storeSinaLoginAnswer(const std::optional<std::string>& body) {
  if (!body) return false;
  const platform::Value answer = platform::parseJSON(*body);
  if (!answer.isDictionary() || !answer["access_token"].isText() || answer["access_token"].stringValue().empty()) return false;
  const platform::Value uid = answer["uid"];
  if (!uid.isText() && !uid.isNumber()) return false;
  const std::string userId = uid.isText() ? uid.stringValue() : std::to_string(uid.integerValue());
  const double lifetime = loginLifetime(static_cast<double>(answer["expires_in"].integerValue()));
  ShareLogins::store(OpenPlatformKind::SinaWeibo,
                     {answer["access_token"].stringValue(), userId, platform::nowSince1970() + lifetime});
  return true;
}

// The bar over the authorise page: the platform's name on the application's bar picture. The page
// covers the whole screen and its title and back button begin below the status bar's band; the
// bar's picture reaches the screen's top, so that light band texts stay readable over it and a
// hidden status bar leaves no strip of another colour.
constexpr double kLoginBarTop = 20;
constexpr double kLoginBarHeight = 44;

void addLoginBar(platform::View& root, OpenPlatformKind kind) {
  const double width = root.bounds().size.width;
  auto bar = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("navigationviewbackground.png"));
  bar->setFrame(platform::Rect(0, 0, width, kLoginBarTop + kLoginBarHeight));
  bar->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  root.addSubview(bar);
  auto title = std::make_shared<platform::Label>(platform::Rect(70, kLoginBarTop, width - 140, kLoginBarHeight));
  title->setText(kind == OpenPlatformKind::SinaWeibo ? platform::localizedString("share_to_title2") : "腾讯微博");
  title->setFont(platform::Font::boldSystemFont(18));
  title->setTextColor(platform::Color::whiteColor());
  title->setTextAlignment(platform::TextAlignment::Center);
  title->setBackgroundColor(platform::Color::clearColor());
  root.addSubview(title);
}

}  // namespace

kAppConnectViewController::kAppConnectViewController(OpenPlatformKind kind) : kind_(kind), state_(loginStateValue()) {}

std::shared_ptr<kAppConnectViewController> kAppConnectViewController::create(OpenPlatformKind kind) {
  return std::make_shared<kAppConnectViewController>(kind);
}

// The platform answers its page in the languages the web view's requests name.
std::string kAppConnectViewController::authorizeAddress() const {
  using NSString_CvnExtension::urlEncode;
  const std::string clientId = urlEncode(share_settings::appKey(kind_));
  const std::string redirect = urlEncode(share_settings::redirectAddress(kind_));
  if (kind_ == OpenPlatformKind::SinaWeibo) {
    return share_settings::sinaWeiboApiHost() + "/oauth2/authorize?client_id=" + clientId +
           "&response_type=code&redirect_uri=" + redirect + "&display=mobile&state=" + state_;
  }
  return share_settings::tencentWeiboApiHost() + "/cgi-bin/oauth2/authorize?client_id=" + clientId +
         "&response_type=token&wap=2&redirect_uri=" + redirect + "&appfrom=ios&state=" + state_;
}

void kAppConnectViewController::viewDidLoad() {
  std::shared_ptr<platform::View> root = view();
  root->setBackgroundColor(platform::Color::whiteColor());
  const platform::Rect bounds = root->bounds();
  const double webTop = kLoginBarTop + kLoginBarHeight;
  webView_ = std::make_shared<platform::WebView>(platform::Rect(0, webTop, bounds.size.width, bounds.size.height - webTop));
  webView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  webView_->setDelegate(std::static_pointer_cast<kAppConnectViewController>(shared_from_this()));
  root->addSubview(webView_);
  addLoginBar(*root, kind_);
  backwordButton_ = std::make_shared<platform::Button>(platform::Rect(-12, kLoginBarTop, 72, kLoginBarHeight));
  backwordButton_->setImage(platform::Image::namedOrPlaceholder("backBtnImg.png"), platform::ControlState::kNormal);
  backwordButton_->setImage(platform::Image::namedOrPlaceholder("backBtnImg_down.png"), platform::ControlState::kHighlighted);
  backwordButton_->addTarget(platform::ActionTarget(this), "backwordButtonAction",
                             [this](platform::Control&) { backwordButtonAction(); }, platform::ControlEvent::kTouchUpInside);
  root->addSubview(backwordButton_);
  activityView_ = std::make_shared<platform::ActivityIndicatorView>(platform::Rect(150, 220, 30, 30),
                                                                    platform::ActivityIndicatorStyle::Gray);
  root->addSubview(activityView_);
  activityView_->startAnimating();
  webView_->loadRequest({authorizeAddress(), {}, platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60});
}

void kAppConnectViewController::viewWillDisappear(bool) { webViewWillGo(); }

// The page's field gives up the keyboard and its focus, and the page's loads reach nobody.
void kAppConnectViewController::webViewWillGo() {
  if (!webView_) return;
  webView_->setDelegate({});
  webView_->stringByEvaluatingJavaScriptFromString("document.activeElement.blur()");
}

// The keyboard of a field of the page goes down.
void kAppConnectViewController::endWebViewEditing() {
  platform::TextInput* input = platform::Keyboard::shared().activeInput();
  const auto* editing = dynamic_cast<const platform::View*>(input);
  if (webView_ && editing && editing->isDescendantOf(*webView_)) platform::Keyboard::shared().inputDidEndEditing(*input);
}

bool kAppConnectViewController::shouldStartLoadWithRequest(platform::WebView&, const platform::URLRequest& request,
                                                           platform::WebViewNavigationType) {
  if (activityView_) activityView_->stopAnimating();
  // The address without its query: a code or token in it never reaches the log.
  platform::log("share", "response url is " + login_redirect::withoutQuery(request.url));
  if (kind_ == OpenPlatformKind::SinaWeibo) return handleSinaRedirect(request.url);
  if (kind_ == OpenPlatformKind::TencentWeibo) return handleTencentRedirect(request.url);
  return true;
}

// An address that carries a code, also only as an error code, is never loaded. Only the redirect
// address with this page's state is read: a refusal leaves the page open and reports nothing (the
// person leaves by the back button), a code is exchanged, and a redirect with no code to exchange
// (an empty one, or another error) is a failed login, as its exchange would end.
bool kAppConnectViewController::handleSinaRedirect(const std::string& address) {
  if (address.find("code=") == std::string::npos) return true;
  if (!login_redirect::comesFromRedirect(address, share_settings::redirectAddress(kind_))) return false;
  const std::optional<std::string> code = login_redirect::parameter(address, "code");
  if (isSinaRefusal(address, code)) return false;
  if (login_redirect::parameter(address, "state") != state_) {
    platform::log("share", "a login redirect without this page's state is ignored");
    return false;
  }
  if (!code || code->empty()) {
    SDKUtility::authWeiboFailed();
    return false;
  }
  requestAccessTokenWithAuthorizeCode(*code);
  return false;
}

// An address without a token that reports the person's refusal ("code" 101, "checkType" error)
// shows the refusal box wherever it leads, and loads. A token counts only from the redirect address
// with this page's state.
bool kAppConnectViewController::handleTencentRedirect(const std::string& address) {
  const std::optional<std::string> token = login_redirect::parameter(address, "access_token");
  if (!token) {
    if (login_redirect::parameter(address, "code") == "101" && login_redirect::parameter(address, "checkType") == "error") {
      showLoginMessageBox("用户拒绝webView授权");
    }
    return true;
  }
  if (!login_redirect::comesFromRedirect(address, share_settings::redirectAddress(kind_))) return true;
  if (login_redirect::parameter(address, "state") != state_) {
    platform::log("share", "a login redirect without this page's state is ignored");
    return false;
  }
  const std::string userId = login_redirect::parameter(address, "openid").value_or("");
  if (token->empty()) {
    showLoginMessageBox("未获取到票据，授权失败，请认真检查keyWord是否正确");
    closePage();
    SDKUtility::authWeiboFailed();
    return false;
  }
  const double lifetime = loginLifetime(std::atof(login_redirect::parameter(address, "expires_in").value_or("0").c_str()));
  ShareLogins::store(kind_, {*token, userId, platform::nowSince1970() + lifetime});
  closePage();
  SDKUtility::authWeiboSucceeded();
  return false;
}

void kAppConnectViewController::requestAccessTokenWithAuthorizeCode(const std::string& code) {
  exchange_ = platform::HttpRequest::create(share_settings::sinaWeiboApiHost() + "/oauth2/access_token");
  platform::HttpRequestOptions& options = exchange_->options();
  options.method = "POST";
  options.addFormField("client_id", share_settings::appKey(kind_));
  options.addFormField("client_secret", share_settings::appSecret(kind_));
  options.addFormField("grant_type", "authorization_code");
  options.addFormField("redirect_uri", share_settings::redirectAddress(kind_));
  options.addFormField("code", code);
  exchange_->onFinished([](platform::HttpRequest& request) {
    const bool loggedIn = request.response().isSuccessStatus() && storeSinaLoginAnswer(request.response().text());
    if (loggedIn) SDKUtility::authWeiboSucceeded();
    else SDKUtility::authWeiboFailed();
  });
  exchange_->onFailed([](platform::HttpRequest&) { SDKUtility::authWeiboFailed(); });
  exchange_->start();
}

void kAppConnectViewController::webViewDidFinishLoad(platform::WebView&) {
  if (activityView_) activityView_->stopAnimating();
}

void kAppConnectViewController::didFailLoadWithError(platform::WebView&, const platform::WebError& error) {
  platform::log("share", "no network:errcode is " + std::to_string(error.code));
  // The load this page stopped itself (a redirect it read) is no failure.
  if (error.code == platform::WebError::kCancelled) return;
  if (kind_ == OpenPlatformKind::TencentWeibo) showLoginMessageBox("无网络连接，请设置网络");
  if (webView_) webView_->removeFromSuperview();
}

// Nothing tells a page laid over the window that it disappears, so the back button does what its
// disappearing would.
void kAppConnectViewController::backwordButtonAction() {
  endWebViewEditing();
  webViewWillGo();
  std::shared_ptr<platform::View> root = view();
  platform::Rect frame = root->frame();
  frame.origin.x += 320;
  platform::View::animate(0.3, 0, {}, [root = root.get(), frame] {
    root->setFrame(frame);
    root->setAlpha(0);
  }, [weakRoot = std::weak_ptr<platform::View>(root)](bool) {
    if (auto view = weakRoot.lock()) view->removeFromSuperview();
  });
}

void kAppConnectViewController::closePage() {
  if (webView_) {
    webView_->setDelegate({});
    webView_->setHidden(true);
  }
  view()->removeFromSuperview();
}

// --- SDKUtility -----------------------------------------------------------------------------------

std::shared_ptr<kAppConnectViewController> SDKUtility::connect2OpenPlatform(OpenPlatformKind kind) {
  closeOpenPlatform();
  auto page = kAppConnectViewController::create(kind);
  sharedLoginPage().page = page;
  std::shared_ptr<platform::Window> window = platform::Window::keyWindow();
  if (!window && !platform::Window::windows().empty()) window = platform::Window::windows().front();
  if (window) {
    // Over the whole screen, as the composer that opens it.
    page->view()->setFrame(window->convertRectFromView(platform::Screen::main().bounds(), nullptr));
    window->addSubview(page->view());
  }
  return page;
}

void SDKUtility::closeOpenPlatform() {
  std::shared_ptr<kAppConnectViewController> page = std::move(sharedLoginPage().page);
  sharedLoginPage().page.reset();
  if (page) page->view()->removeFromSuperview();
}

std::shared_ptr<kAppConnectViewController> SDKUtility::openPage() { return sharedLoginPage().page; }

void SDKUtility::loginQQSpace(const std::vector<std::string>& permissions) {
  platform::OpenPlatform& qq = platform::OpenPlatform::shared(OpenPlatformKind::QQSpace);
  qq.setAppCredentials(share_settings::qqConnectAppId(), {}, share_settings::qqWebAddress());
  qq.setAuthorizeAddress(share_settings::qqAuthorizeAddress());
  qq.login(permissions, [](const platform::OpenPlatformLoginResult& result) {
    if (result.outcome == platform::OpenPlatformLoginResult::Outcome::LoggedIn) authWeiboSucceeded();
  });
}

std::string SDKUtility::qqCookieDomain() {
  std::string host = share_settings::qqWebAddress();
  const std::size_t scheme = host.find("://");
  if (scheme != std::string::npos) host.erase(0, scheme + 3);
  host = host.substr(0, host.find_first_of(":/"));
  return "." + host;
}

void SDKUtility::authWeiboSucceeded() { CvnShareCallbacks::shared().authWeiboSucceeded(); }
void SDKUtility::authWeiboFailed() { CvnShareCallbacks::shared().authWeiboFailed(); }
void SDKUtility::sendWeiboSucceeded() { CvnShareCallbacks::shared().sendWeiboSucceeded(); }

void SDKUtility::sendWeiboFailed(int errorCode, const std::string& errorDomain) {
  platform::log("share", "check error log error:" + std::to_string(errorCode));
  if (errorCode == 0) {
    CvnShareCallbacks::shared().sendWeiboFailed();
    return;
  }
  platform::NotificationCenter::defaultCenter().post(
      CvnShareCallbacks::kWeiboNotification, nullptr,
      {{CvnShareCallbacks::kWeiboClassKey, platform::Value(2)},
       {CvnShareCallbacks::kWeiboStatusKey, platform::Value(false)},
       {kShareErrorCodeKey, platform::Value(errorCode)},
       {kShareErrorDomainKey, platform::Value(errorDomain)}});
}
