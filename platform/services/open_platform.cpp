/*
 * Runs the login of each open platform and keeps its token in the keychain. login stores the
 * completion and may show the authorise page; completeLogin, cancelLogin and failLogin then all go
 * through endLogin, which takes the completion, closes the page and posts the result to the main
 * loop. Token questions read the keychain afresh each time, so the objects hold no cached token
 * that could go stale.
 */
#include "platform/services/open_platform.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/keychain.h"
#include "platform/services/open_platform_login_page.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

constexpr const char* kOpenPlatformService = "openplatform";
constexpr const char* kOpenPlatformKeychainService = "platform.openplatform";

const char* kindName(OpenPlatformKind kind) {
  switch (kind) {
    case OpenPlatformKind::SinaWeibo: return "SinaWeibo";
    case OpenPlatformKind::TencentWeibo: return "TencentWeibo";
    case OpenPlatformKind::QQSpace: return "QQSpace";
  }
  return "";
}

}  // namespace

// The objects are created once and never deleted, so references to them stay good for the whole
// process. The array follows the enum's numbers, which start at 1: QQSpace is 3 and sits at index
// 2. A new kind needs an entry at the matching place.
OpenPlatform& OpenPlatform::shared(OpenPlatformKind kind) {
  static OpenPlatform* platforms[] = {new OpenPlatform(OpenPlatformKind::SinaWeibo),
                                      new OpenPlatform(OpenPlatformKind::TencentWeibo),
                                      new OpenPlatform(OpenPlatformKind::QQSpace)};
  // A static initialiser runs once, so the reset is registered a single time however often shared
  // is called.
  static const bool registered = [] {
    registerReset("services.openplatform", [] {
      for (OpenPlatform* platform : platforms) platform->reset();
    });
    return true;
  }();
  (void)registered;
  return *platforms[static_cast<int>(kind) - 1];
}

// Drops a waiting completion without calling it, unlike endLogin. The keychain token is not
// touched here.
void OpenPlatform::reset() {
  appKey_.clear();
  appSecret_.clear();
  redirectURI_.clear();
  authorizeAddress_.clear();
  pendingLogin_ = nullptr;
  closeLoginPage();
}

std::string OpenPlatform::account() const { return kindName(kind_); }

void OpenPlatform::setAppCredentials(std::string appKey, std::string appSecret, std::string redirectURI) {
  // Recorded before the moves below, which would leave the strings in an unspecified state.
  recordServiceCall(kOpenPlatformService, "setAppCredentials",
                    {{"platform", account()}, {"appKey", appKey}, {"redirectURI", redirectURI}});
  appKey_ = std::move(appKey);
  appSecret_ = std::move(appSecret);
  redirectURI_ = std::move(redirectURI);
}

void OpenPlatform::login(std::vector<std::string> permissions, LoginCompletion completion) {
  recordServiceCall(kOpenPlatformService, "login", {{"platform", account()}, {"permissions", textArray(permissions)}});
  // The old login has to end before the new completion is stored, because endLogin takes whatever
  // pendingLogin_ holds. Its cancelled result is posted first and so queued ahead of the new
  // login's.
  if (pendingLogin_) endLogin({OpenPlatformLoginResult::Outcome::Cancelled, 0, {}});
  pendingLogin_ = std::move(completion);
  showLoginPage(permissions);
}

void OpenPlatform::showLoginPage(const std::vector<std::string>& permissions) {
  // Returning here leaves the login pending with no page. The same state results when show finds
  // no window and returns null.
  if (authorizeAddress_.empty()) return;
  loginPage_ = OpenPlatformLoginPage::show(*this, authorizeAddress_, permissions);
}

void OpenPlatform::closeLoginPage() {
  // The member is emptied before close runs, so anything that asks for the page meanwhile already
  // finds none.
  std::shared_ptr<OpenPlatformLoginPage> page = std::move(loginPage_);
  loginPage_.reset();
  if (page) page->close();
}

void OpenPlatform::endLogin(OpenPlatformLoginResult result) {
  LoginCompletion completion = std::move(pendingLogin_);
  // A moved-from std::function may still hold a target, so it is cleared explicitly for
  // isLoginPending to turn false.
  pendingLogin_ = nullptr;
  closeLoginPage();
  // Without a waiting login there is nobody to tell, but the page has been closed all the same.
  if (!completion) return;
  RunLoop::main().post([completion = std::move(completion), result = std::move(result)] { completion(result); });
}

void OpenPlatform::completeLogin(std::string accessToken, std::string userId, double lifetimeSeconds) {
  recordServiceCall(kOpenPlatformService, "loginCompleted",
                    {{"platform", account()}, {"userId", userId}, {"lifetime", lifetimeSeconds}});
  // Turns the lifetime into a point in time: 3600 seconds granted at 1000 expire at 4600.
  OpenPlatformToken token{std::move(accessToken), std::move(userId), nowSince1970() + lifetimeSeconds};
  // Stored before the result is posted, so a completion can already read the token from the
  // keychain. It also has to precede the move in the next line.
  setToken(token);
  endLogin({OpenPlatformLoginResult::Outcome::LoggedIn, 0, std::move(token)});
}

void OpenPlatform::cancelLogin() {
  recordServiceCall(kOpenPlatformService, "loginCancelled", {{"platform", account()}});
  endLogin({OpenPlatformLoginResult::Outcome::Cancelled, 0, {}});
}

void OpenPlatform::failLogin(int errorCode) {
  recordServiceCall(kOpenPlatformService, "loginFailed", {{"platform", account()}, {"errorCode", errorCode}});
  endLogin({OpenPlatformLoginResult::Outcome::Failed, errorCode, {}});
}

std::optional<OpenPlatformToken> OpenPlatform::token() const {
  KeychainItem item;
  std::string error;
  const KeychainStatus status = Keychain::shared().find(kOpenPlatformKeychainService, account(), item, &error);
  // A damaged entry is logged, then treated like a missing one.
  if (status == KeychainStatus::Damaged) log("services", "openplatform: stored token unreadable: " + error);
  if (status != KeychainStatus::Success) return std::nullopt;
  return OpenPlatformToken{std::string(item.password.begin(), item.password.end()),
                           valueFor(item.attributes, "userId").stringValue(),
                           valueFor(item.attributes, "expiration").doubleValue()};
}

void OpenPlatform::setToken(const OpenPlatformToken& token) {
  KeychainItem item{kOpenPlatformKeychainService, account(), Data(token.accessToken.begin(), token.accessToken.end()),
                    {{"userId", token.userId}, {"expiration", token.expirationSince1970}}};
  std::string error;
  // Tries to replace the existing entry first and adds one only if there was none, which leaves
  // one token per account.
  KeychainStatus status = Keychain::shared().update(item, &error);
  if (status == KeychainStatus::ItemNotFound) status = Keychain::shared().add(item, &error);
  if (status != KeychainStatus::Success) log("services", "openplatform: token not stored: " + error);
}

void OpenPlatform::logOut() {
  recordServiceCall(kOpenPlatformService, "logOut", {{"platform", account()}});
  Keychain::shared().remove(kOpenPlatformKeychainService, account());
}

bool OpenPlatform::isLoggedIn() const {
  const std::optional<OpenPlatformToken> stored = token();
  // Checks that the token is complete, not that it is current: an expired token still counts as
  // logged in. isSessionValid combines both questions.
  return stored && !stored->accessToken.empty() && !stored->userId.empty() && stored->expirationSince1970 > 0;
}

bool OpenPlatform::isExpired() const {
  const std::optional<OpenPlatformToken> stored = token();
  // No token counts as expired, and so does one whose expiry is exactly now.
  return !stored || stored->expirationSince1970 <= nowSince1970();
}

}  // namespace platform
