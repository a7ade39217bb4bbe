#pragma once
// The open platforms the application shares to: two microblog services and a social network. Each
// has an app key, a login that yields a token (access token, user id, expiry) and a stored token
// with its validity. This is what a phone's platform SDK does for the application: the login
// screen and the token store. Posts are the application's own requests to the platforms' hosts.
//
// A login of a platform with an authorise address shows the platform's authorise page in a web view
// over the key window; the page's redirect to the registered address ends it: a token with its
// lifetime logs in, anything else (the person cancelled, or refused) cancels. Without an authorise
// address or a window the login waits until completeLogin, cancelLogin or failLogin ends it.
// Tokens are kept in the keychain, so they outlive the process. Calls are recorded (service
// "openplatform", tokens left out). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

class OpenPlatformLoginPage;

// The numbers are the application's class numbers for the targets.
enum class OpenPlatformKind { SinaWeibo = 1, TencentWeibo = 2, QQSpace = 3 };

struct OpenPlatformToken {
  std::string accessToken;
  std::string userId;
  double expirationSince1970 = 0;
};

struct OpenPlatformLoginResult {
  enum class Outcome { LoggedIn, Cancelled, Failed };
  Outcome outcome = Outcome::Failed;
  int errorCode = 0;
  OpenPlatformToken token;  // set when logged in
};

class OpenPlatform {
 public:
  using LoginCompletion = std::function<void(const OpenPlatformLoginResult&)>;

  static OpenPlatform& shared(OpenPlatformKind kind);
  OpenPlatformKind kind() const { return kind_; }

  void setAppCredentials(std::string appKey, std::string appSecret, std::string redirectURI);
  const std::string& appKey() const { return appKey_; }
  const std::string& redirectURI() const { return redirectURI_; }
  // Where the platform's authorise page is; empty: no login page is shown.
  void setAuthorizeAddress(std::string address) { authorizeAddress_ = std::move(address); }

  // Starts a login asking for the permissions; a login still waiting is cancelled first.
  void login(std::vector<std::string> permissions, LoginCompletion completion);
  bool isLoginPending() const { return static_cast<bool>(pendingLogin_); }
  // The authorise page of the login under way, while it is shown.
  std::shared_ptr<OpenPlatformLoginPage> loginPage() const { return loginPage_; }

  // The stored token, if any; storing one replaces the last, clearing removes it.
  std::optional<OpenPlatformToken> token() const;
  void setToken(const OpenPlatformToken& token);
  void logOut();
  // A token with an access token, a user id and an expiry.
  bool isLoggedIn() const;
  bool isExpired() const;
  bool isSessionValid() const { return isLoggedIn() && !isExpired(); }

  // How a login ends: the login page's redirect, or the host in the page's place. Each completion
  // runs on a later turn of the main loop; completing stores the token, lifetime counted from now,
  // and every ending closes the login page.
  void completeLogin(std::string accessToken, std::string userId, double lifetimeSeconds);
  void cancelLogin();
  void failLogin(int errorCode);

  OpenPlatform(const OpenPlatform&) = delete;
  OpenPlatform& operator=(const OpenPlatform&) = delete;

 private:
  explicit OpenPlatform(OpenPlatformKind kind) : kind_(kind) {}
  void reset();
  void endLogin(OpenPlatformLoginResult result);
  void showLoginPage(const std::vector<std::string>& permissions);
  void closeLoginPage();
  std::string account() const;

  const OpenPlatformKind kind_;
  std::string appKey_;
  std::string appSecret_;
  std::string redirectURI_;
  std::string authorizeAddress_;
  LoginCompletion pendingLogin_;
  std::shared_ptr<OpenPlatformLoginPage> loginPage_;
};

}  // namespace platform
