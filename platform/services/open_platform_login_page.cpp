/*
 * Builds the authorise address, shows it in a web view under a bar with a cancel button, and
 * watches the web view's requests for the redirect that ends the login. show completes the address
 * and attaches the view, viewDidLoad starts loading, and shouldStartLoadWithRequest hands a
 * matching redirect to endWithRedirect. That checks the state value before it reports a token or a
 * cancel to the platform, which in turn closes this page.
 */
#include "platform/services/open_platform_login_page.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"
#include "platform/services/open_platform.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

// The longest login a platform grants: a lifetime from the redirect is cut to it, and one that is no
// number of seconds ahead (negative, zero, not a number) is none.
constexpr double kLongestOpenPlatformLogin = 10 * 365 * 86400.0;

// Text that is no number reads as 0 and gives 0. "7776000" stays as it is, "90.7" becomes 90, and
// "1e12" is cut to 315360000, the ten-year limit.
double openPlatformLoginLifetime(const std::string& text) {
  const double seconds = std::atof(text.c_str());
  // NaN needs its own test, since every ordered comparison with it is false and it would slip past
  // the second one.
  if (std::isnan(seconds) || seconds <= 0) return 0;
  return std::trunc(std::min(seconds, kLongestOpenPlatformLogin));
}

int redirectHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes form-style text: "tk%2B1" becomes "tk+1" and "a+b" becomes "a b". A "%" without two hex
// digits after it is kept literally, so "50%" and "%zz" come out unchanged.
std::string redirectPercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The length test comes first, so neither digit is read past the end. A failed first digit
    // gives -1 and spares the second lookup.
    const int high = i + 2 < text.size() && text[i] == '%' ? redirectHexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? redirectHexDigit(text[i + 2]) : -1;
    if (low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i] == '+' ? ' ' : text[i];
    }
  }
  return decoded;
}

std::string authorizePercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  // unsigned char matters here: isalnum is undefined for negative values, and a negative c would
  // make c >> 4 a wrong index. A comma, 0x2C, becomes "%2C".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

// The address up to its query or fragment, without a final "/".
std::string_view redirectAddressBase(std::string_view address) {
  // npos is the largest value, so min picks whichever mark comes first, and with neither present
  // the whole address is kept.
  std::string_view base = address.substr(0, std::min(address.find('?'), address.find('#')));
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return base;
}

constexpr double kLoginScreenBarHeight = 64;

// The SDK's own bar over the page: the platform's name and a way out that cancels the login.
void addLoginScreenBar(View& root, OpenPlatform& platform) {
  const double width = root.bounds().size.width;
  auto bar = std::make_shared<View>(Rect(0, 0, width, kLoginScreenBarHeight));
  bar->setBackgroundColor(Color::fromRGB255(18, 183, 245));
  bar->setAutoresizingMask(Autoresizing::kFlexibleWidth);
  root.addSubview(bar);
  auto title = std::make_shared<Label>(Rect(80, 20, width - 160, 44));
  title->setText("QQ");
  title->setFont(Font::boldSystemFont(18));
  title->setTextColor(Color::whiteColor());
  title->setTextAlignment(TextAlignment::Center);
  title->setBackgroundColor(Color::clearColor());
  bar->addSubview(title);
  auto cancel = std::make_shared<Button>(Rect(4, 20, 76, 44));
  cancel->setTitle(localizedString("cancel"), ControlState::kNormal);
  cancel->setTitleColor(Color::whiteColor(), ControlState::kNormal);
  cancel->titleLabel().setFont(Font::systemFont(16));
  // The handler keeps a reference to the platform, so the platform has to outlive the button. The
  // objects from OpenPlatform::shared are never deleted.
  cancel->addTarget(ActionTarget(&platform), "cancelLogin", [&platform](Control&) { platform.cancelLogin(); },
                    ControlEvent::kTouchUpInside);
  bar->addSubview(cancel);
}

std::string joinedPermissions(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

}  // namespace

// Walks the fields after the first "?" or "#" and returns the first whose name matches exactly. An
// absent parameter and one with an empty value both give an empty string.
std::string openPlatformRedirectParameter(std::string_view address, std::string_view name) {
  const std::size_t start = std::min(address.find('?'), address.find('#'));
  if (start == std::string_view::npos) return {};
  std::string_view rest = address.substr(start + 1);
  while (!rest.empty()) {
    // "#" and "?" separate fields as "&" does, so one pass covers query and fragment: in
    // "?a=1#state=5" the fields are "a=1" and "state=5".
    const std::size_t end = rest.find_first_of("&#?");
    const std::string_view field = rest.substr(0, end);
    const std::size_t equals = field.find('=');
    // Only the value is decoded; the name is compared as written in the address.
    if (equals != std::string_view::npos && field.substr(0, equals) == name) return redirectPercentDecoded(field.substr(equals + 1));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

// The state is two random numbers written one after the other as decimal digits. It is drawn anew
// for each page, so a redirect meant for an earlier page does not match.
OpenPlatformLoginPage::OpenPlatformLoginPage(OpenPlatform& platform, std::string authorizeAddress)
    : platform_(platform),
      state_(std::to_string(random::arc4random()) + std::to_string(random::arc4random())),
      address_(std::move(authorizeAddress)) {}

std::shared_ptr<OpenPlatformLoginPage> OpenPlatformLoginPage::show(OpenPlatform& platform,
                                                                   const std::string& authorizeAddress,
                                                                   const std::vector<std::string>& permissions) {
  std::shared_ptr<Window> window = Window::keyWindow();
  if (!window && !Window::windows().empty()) window = Window::windows().front();
  if (!window) return nullptr;
  auto page = std::make_shared<OpenPlatformLoginPage>(platform, authorizeAddress);
  // viewDidLoad loads address_, so the query must be complete before the view is first asked for
  // below. The "?" is appended unconditionally, which means the authorise address has to come
  // without a query of its own.
  page->address_ += "?response_type=token&client_id=" + authorizePercentEncoded(platform.appKey()) +
                    "&redirect_uri=" + authorizePercentEncoded(platform.redirectURI()) + "&scope=" + authorizePercentEncoded(joinedPermissions(permissions)) +
                    "&display=mobile&lang=" + Languages::current() + "&state=" + page->state_;
  page->view()->setFrame(window->bounds());
  window->addSubview(page->view());
  return page;
}

void OpenPlatformLoginPage::viewDidLoad() {
  std::shared_ptr<View> root = view();
  root->setBackgroundColor(Color::whiteColor());
  const Rect bounds = root->bounds();
  webView_ = std::make_shared<WebView>(Rect(0, kLoginScreenBarHeight, bounds.size.width, bounds.size.height - kLoginScreenBarHeight));
  webView_->setAutoresizingMask(Autoresizing::kFlexibleWidth | Autoresizing::kFlexibleHeight);
  webView_->setScalesPageToFit(true);
  // shared_from_this needs the page to be owned by a shared_ptr already, so the view must not be
  // loaded from the constructor.
  webView_->setDelegate(std::static_pointer_cast<OpenPlatformLoginPage>(shared_from_this()));
  root->addSubview(webView_);
  addLoginScreenBar(*root, platform_);
  webView_->loadRequest({address_, {}, URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60});
}

bool OpenPlatformLoginPage::shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType) {
  const std::string_view redirect = redirectAddressBase(platform_.redirectURI());
  if (redirect.empty() || redirectAddressBase(request.url) != redirect) return true;
  endWithRedirect(request.url);
  return false;
}

void OpenPlatformLoginPage::endWithRedirect(std::string_view address) {
  // Ending the login closes this page: it stays alive until it has answered.
  auto keepAlive = shared_from_this();
  // Tested before the token, so a redirect with a wrong or missing state cannot even cancel: the
  // login stays pending and the page stays open.
  if (openPlatformRedirectParameter(address, "state") != state_) {
    log("services", "openplatform: a login redirect without this page's state is ignored");
    return;
  }
  const std::string token = openPlatformRedirectParameter(address, "access_token");
  if (token.empty()) {
    platform_.cancelLogin();
    return;
  }
  platform_.completeLogin(token, openPlatformRedirectParameter(address, "openid"),
                          openPlatformLoginLifetime(openPlatformRedirectParameter(address, "expires_in")));
}

void OpenPlatformLoginPage::close() {
  if (webView_) {
    // The delegate goes first, so stopping the load cannot call back into a page that is closing.
    webView_->setDelegate({});
    webView_->stopLoading();
  }
  if (isViewLoaded()) view()->removeFromSuperview();
}

}  // namespace platform
