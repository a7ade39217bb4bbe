#pragma once
// The open platforms the application shares to: two microblog services and a social network. Each
// has an app key, a login that yields a token (access token, user id, expiry), a stored token
// with its validity, and posts of a text, a text with an image, or a parameter set, each answered
// by a completion on the main loop.
//
// No platform is reached: a login waits until a test or the host completes, cancels or fails it;
// a post by a valid session succeeds unless a test sets an error code. Tokens are kept in the
// keychain, so they outlive the process. Calls are recorded (service "openplatform", tokens left
// out). Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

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

struct OpenPlatformPost {
  std::string text;
  std::optional<Data> image;  // encoded image bytes
  Dictionary parameters;      // further fields of a share request, passed through
};

struct OpenPlatformPostResult {
  bool succeeded = false;
  int errorCode = 0;
  std::string errorText;
};

// The code of a post refused because there is no valid session.
inline constexpr int kOpenPlatformErrorNoSession = -1;

class OpenPlatform {
 public:
  using LoginCompletion = std::function<void(const OpenPlatformLoginResult&)>;
  using PostCompletion = std::function<void(const OpenPlatformPostResult&)>;

  static OpenPlatform& shared(OpenPlatformKind kind);
  OpenPlatformKind kind() const { return kind_; }

  void setAppCredentials(std::string appKey, std::string appSecret, std::string redirectURI);
  const std::string& appKey() const { return appKey_; }
  const std::string& redirectURI() const { return redirectURI_; }

  // Starts a login asking for the permissions; a login still waiting is cancelled first.
  void login(std::vector<std::string> permissions, LoginCompletion completion);
  bool isLoginPending() const { return static_cast<bool>(pendingLogin_); }

  // The stored token, if any; storing one replaces the last, clearing removes it.
  std::optional<OpenPlatformToken> token() const;
  void setToken(const OpenPlatformToken& token);
  void logOut();
  // A token with an access token, a user id and an expiry.
  bool isLoggedIn() const;
  bool isExpired() const;
  bool isSessionValid() const { return isLoggedIn() && !isExpired(); }

  void post(OpenPlatformPost post, PostCompletion completion);

  // What tests and the host do in the platform's place. Each completion runs on a later turn of
  // the main loop; completing stores the token, lifetime counted from now.
  void completeLogin(std::string accessToken, std::string userId, double lifetimeSeconds);
  void cancelLogin();
  void failLogin(int errorCode);
  // The answer to later posts: 0 succeeds, anything else fails with that code.
  void setPostErrorCode(int errorCode, std::string errorText = {});

  OpenPlatform(const OpenPlatform&) = delete;
  OpenPlatform& operator=(const OpenPlatform&) = delete;

 private:
  explicit OpenPlatform(OpenPlatformKind kind) : kind_(kind) {}
  void reset();
  void endLogin(OpenPlatformLoginResult result);
  std::string account() const;

  const OpenPlatformKind kind_;
  std::string appKey_;
  std::string appSecret_;
  std::string redirectURI_;
  LoginCompletion pendingLogin_;
  OpenPlatformPostResult nextPost_{true, 0, {}};
};

}  // namespace platform
