/*
 * Supplies what the share logins stand on: settings read from the application's info values, the
 * stored tokens of the open platforms, the parsing of redirect addresses and the paths of cached
 * share pictures. Tokens live in the shared platform object of their kind, and ShareLogins reads,
 * writes and judges them there without a copy of its own. The login page takes its addresses and
 * keys from share_settings, checks a redirect with comesFromRedirect before it trusts a token or
 * code that parameter finds, then stores the result. moveStoredLoginsToKeychain carries over
 * logins that still sit in the user defaults.
 */
#include "messages/share/share_logins.h"

#include <cmath>

#include "common/foundation/string_extensions.h"
#include "common/foundation/string_my_extension.h"
#include "net/config/commom_url.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"
#include "shell/context/server_url.h"

namespace share_settings {

using platform::OpenPlatformKind;

std::string infoText(std::string_view key) {
  const platform::Value value = CvnApp::currentApp().infoValue(key);
  // A missing or non-text value becomes an empty text, so callers get no error for a setting that
  // isn't there. Keys and ids pass through resolveServerUrl just as addresses do.
  return resolveServerUrl(value.isText() ? value.stringValue() : std::string());
}

std::string appKey(OpenPlatformKind kind) {
  if (kind == OpenPlatformKind::SinaWeibo) return infoText("sinaweiboappkey");
  if (kind == OpenPlatformKind::TencentWeibo) return infoText("tencentweiboappkey");
  return infoText("qqconnectappid");
}

std::string appSecret(OpenPlatformKind kind) {
  if (kind == OpenPlatformKind::SinaWeibo) return infoText("sinaweiboappsecret");
  if (kind == OpenPlatformKind::TencentWeibo) return infoText("tencentweiboappsecret");
  // QQ Space has no secret here; its login is set up with the app id and web address alone.
  return {};
}

std::string redirectAddress(OpenPlatformKind kind) {
  if (kind == OpenPlatformKind::SinaWeibo) return CommomURL::sharedMyURL().get_URL_WEIBO_SINA_APPREDIRECTURI();
  if (kind == OpenPlatformKind::TencentWeibo) return infoText("tencentweiboredirect");
  return qqWebAddress();
}

std::string sinaWeiboApiHost() { return infoText("sinaweiboapi"); }
std::string tencentWeiboApiHost() { return infoText("tencentweiboapi"); }
std::string qqWebAddress() { return infoText("qqweb"); }
std::string qqAuthorizeAddress() { return qqWebAddress() + "/oauth2.0/authorize"; }
std::string qqShareAddress() { return qqWebAddress() + "/share/add_share"; }
std::string sinaOfficialAccountId() { return infoText("sinaweibouid"); }
std::string qqConnectAppId() { return infoText("qqconnectappid"); }
std::string productHomePage() { return infoText("producthomepage"); }
std::string facebookWebHost() { return infoText("facebookweb"); }
std::string twitterWebHost() { return infoText("twitterweb"); }

}  // namespace share_settings

namespace {

using platform::OpenPlatformKind;

// Seconds since 1970 from what the design stored as an expiry: a decimal text, a number or a date.
double storedLoginExpiry(const platform::Value& value) {
  // Text that doesn't start with a number gives 0, which counts as long expired.
  if (value.isText()) return std::atof(value.stringValue().c_str());
  if (value.isNumber()) return value.doubleValue();
  if (value.isDate()) return value.date().since1970();
  return 0;
}

// Moves one login at most once: the old entries go whether or not they were usable, so a second
// run finds nothing. Storing comes before removing, so the login isn't dropped before it has been
// handed over.
void moveStoredLogin(OpenPlatformKind kind, const char* tokenKey, const char* userKey, const char* expiryKey) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const std::optional<std::string> token = defaults.stringForKey(tokenKey);
  const std::optional<std::string> user = defaults.stringForKey(userKey);
  // A token already in the store wins over the old one. The user id need only exist; an empty one
  // is moved too, and isBound then reports no login.
  if (token && !token->empty() && user && !ShareLogins::token(kind)) {
    ShareLogins::store(kind, {*token, *user, storedLoginExpiry(defaults.objectForKey(expiryKey))});
  }
  for (const char* key : {tokenKey, userKey, expiryKey}) {
    if (!defaults.objectForKey(key).isNil()) defaults.removeObjectForKey(key);
  }
}

double shareLoginNow() { return platform::nowSince1970(); }

}  // namespace

void ShareLogins::moveStoredLoginsToKeychain() {
  moveStoredLogin(OpenPlatformKind::TencentWeibo, kTencentWeiboTokenKey, kTencentWeiboUserKey, kTencentWeiboExpiryKey);
  moveStoredLogin(OpenPlatformKind::QQSpace, kQQSpaceTokenKey, kQQSpaceUserKey, kQQSpaceExpiryKey);
}

std::optional<platform::OpenPlatformToken> ShareLogins::token(OpenPlatformKind kind) {
  return platform::OpenPlatform::shared(kind).token();
}

void ShareLogins::store(OpenPlatformKind kind, const platform::OpenPlatformToken& token) {
  platform::OpenPlatform::shared(kind).setToken(token);
}

void ShareLogins::clear(OpenPlatformKind kind) {
  if (token(kind)) platform::OpenPlatform::shared(kind).logOut();
}

// Tells whether a login can be used, without changing it. Both token and user id must be filled.
bool ShareLogins::isBound(OpenPlatformKind kind) {
  const std::optional<platform::OpenPlatformToken> stored = token(kind);
  if (!stored || stored->accessToken.empty() || stored->userId.empty()) return false;
  // The expiry isn't looked at for Tencent Weibo here, though clearIfExpired does apply it to this
  // kind.
  if (kind == OpenPlatformKind::TencentWeibo) return true;
  if (kind == OpenPlatformKind::SinaWeibo && stored->expirationSince1970 <= 0.001) return false;
  // Strictly later than now: a login stored with a lifetime of 0 expires at the moment of storing
  // and so never counts as bound.
  return stored->expirationSince1970 > shareLoginNow();
}

// True only when a login was there and has been removed; no login at all gives false.
bool ShareLogins::clearIfExpired(OpenPlatformKind kind) {
  const std::optional<platform::OpenPlatformToken> stored = token(kind);
  if (!stored || stored->expirationSince1970 >= shareLoginNow()) return false;
  clear(kind);
  return true;
}

namespace login_redirect {

namespace {

// The address up to its query or fragment.
std::string_view redirectBase(std::string_view address) {
  // A mark that isn't found gives npos, the largest value, so min picks whichever mark comes
  // first, and with neither the whole address stays.
  return address.substr(0, std::min(address.find('?'), address.find('#')));
}

std::string_view trimmedSlash(std::string_view text) {
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return text;
}

}  // namespace

// The bases must be equal, not merely begin alike: for the redirect "app/cb", "app/cb/?code=1"
// matches and "app/cbx?code=1" doesn't. An empty redirect is turned away first, since it would
// equal an address with nothing before its query.
bool comesFromRedirect(std::string_view address, std::string_view redirect) {
  if (redirect.empty()) return false;
  return trimmedSlash(redirectBase(address)) == trimmedSlash(redirectBase(redirect));
}

// Searches query and fragment in one pass, as a token may come in either: in
// "cb?state=5#openid=o1" the fields are "state=5" and "openid=o1". The first field of that name
// wins. No such field gives nullopt, while "code=" or a bare "code" gives an empty text, which
// callers treat differently.
std::optional<std::string> parameter(std::string_view address, std::string_view name) {
  const std::size_t start = std::min(address.find('?'), address.find('#'));
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view rest = address.substr(start + 1);
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of("&#?");
    const std::string_view field = rest.substr(0, end);
    const std::size_t equals = field.find('=');
    if (field.substr(0, equals) == name) {
      const std::string_view raw = equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1);
      // A value that can't be decoded is returned as it was written.
      return NSString_MyExtension::urlDecode(raw).value_or(std::string(raw));
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::string withoutQuery(std::string_view address) { return std::string(redirectBase(address)); }

}  // namespace login_redirect

std::string shareCacheFileName(std::string_view imageName) {
  // These names would point at the folder itself, its parent or a subfolder, or be cut short at
  // the zero byte; they are replaced by their MD5 text.
  const bool plain = !imageName.empty() && imageName != "." && imageName != ".." &&
                     imageName.find('/') == std::string_view::npos && imageName.find('\0') == std::string_view::npos;
  return plain ? std::string(imageName) : NSString_CvnExtension::md5(imageName, true);
}

namespace {

// The charging share's pictures are saved here as well.
std::string shareCacheFolder() { return platform::Sandbox::current().documentsPath() + "/localcache"; }
const platform::KeptPlace shareCacheKept(&shareCacheFolder);

}  // namespace

// Creates the folder on each call, so the caller can write to the path at once; the picture itself
// need not exist.
std::string shareCachePath(std::string_view imageName) {
  const std::string folder = shareCacheFolder();
  platform::files::createDirectories(folder);
  return folder + "/" + shareCacheFileName(imageName);
}
