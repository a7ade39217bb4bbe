#pragma once
// The logins of the three open platforms (Sina Weibo 1, Tencent Weibo 2, QQ Space 3): their client
// identities and addresses, which are values of the information file, the stored tokens, kept in
// the keychain through platform::OpenPlatform and never in the user defaults, and the reading of
// the login page's redirects.
//
// Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/services/open_platform.h"

namespace share_settings {

// The information file's text for the key, with a "$(server:NAME)" address resolved.
std::string infoText(std::string_view key);

std::string appKey(platform::OpenPlatformKind kind);
std::string appSecret(platform::OpenPlatformKind kind);
// Sina Weibo: the application's registered redirect; Tencent Weibo: the maker's page; QQ Space:
// the QQ web address.
std::string redirectAddress(platform::OpenPlatformKind kind);
std::string sinaWeiboApiHost();
std::string tencentWeiboApiHost();
std::string qqWebAddress();
// The QQ Connect authorise page and share interface, on the QQ web host.
std::string qqAuthorizeAddress();
std::string qqShareAddress();
std::string sinaOfficialAccountId();
std::string qqConnectAppId();
std::string productHomePage();
std::string facebookWebHost();
std::string twitterWebHost();

}  // namespace share_settings

class ShareLogins {
 public:
  // The user-default keys the design kept the logins under.
  static constexpr const char* kTencentWeiboTokenKey = "token_tencent_weibo";
  static constexpr const char* kTencentWeiboUserKey = "open_id_tencent_weibo";
  static constexpr const char* kTencentWeiboExpiryKey = "expire_date_tencent_weibo";
  static constexpr const char* kQQSpaceTokenKey = "token_tencent_kongjian";
  static constexpr const char* kQQSpaceUserKey = "open_id_tencent_kongjian";
  static constexpr const char* kQQSpaceExpiryKey = "expire_date_tencent_kongjian";

  // Moves logins found under the six user-default keys into the keychain, once, and removes the
  // keys, so that no token stays in the clear.
  static void moveStoredLoginsToKeychain();

  static std::optional<platform::OpenPlatformToken> token(platform::OpenPlatformKind kind);
  static void store(platform::OpenPlatformKind kind, const platform::OpenPlatformToken& token);
  static void clear(platform::OpenPlatformKind kind);
  // Sina Weibo: user id, token and an expiry above 0.001 not yet reached. Tencent Weibo: a token
  // that is not empty and a user id. QQ Space: a token, a user id and an expiry not yet reached.
  static bool isBound(platform::OpenPlatformKind kind);
  // The expiry check run before a Tencent Weibo post: an expired login is cleared (true).
  static bool clearIfExpired(platform::OpenPlatformKind kind);
};

namespace login_redirect {

// Whether the address begins with the redirect address: the same scheme, host (and port) and
// path; the query and fragment may differ.
bool comesFromRedirect(std::string_view address, std::string_view redirect);
// The decoded value of a parameter of the query or the fragment; nothing when it does not occur.
std::optional<std::string> parameter(std::string_view address, std::string_view name);
// The address without its query and fragment, for the log.
std::string withoutQuery(std::string_view address);

}  // namespace login_redirect

// The file name of a picture in the composer's local cache: a plain name as it is, anything with a
// folder part, "." or ".." (or empty) by the MD5 of the name.
std::string shareCacheFileName(std::string_view imageName);
// "<home>/Documents/localcache/<file name>"; the folder is made when missing.
std::string shareCachePath(std::string_view imageName);
