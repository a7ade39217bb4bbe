#pragma once
// The shared cookie store: cookies set from responses or in code, the ones a request to an URL
// carries, and deletion one by one or all at once. Expiry is judged by platform::Clock. Cookies
// with an expiry are kept in Library/Cookies/Cookies.plist (replaced atomically on each change) and
// come back in the next run; session cookies live in memory only. A damaged file is moved aside to
// Cookies.plist.damaged, never overwritten. Changes are recorded (service "cookies"). Thread-safe.

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/http_cookie.h"

namespace platform {

class CookieStore {
 public:
  static CookieStore& shared();

  // Replaces a cookie of the same name, domain and path; an expired one only removes that cookie.
  void setCookie(const HttpCookie& cookie);
  // The Set-Cookie field values of a response from the URL; fields that do not parse are skipped.
  void setCookiesFromResponse(const std::vector<std::string>& setCookieFields, std::string_view url);

  // The cookies that have not expired, in the order they were set.
  std::vector<HttpCookie> cookies() const;
  // Those a request to the URL carries, longer paths first.
  std::vector<HttpCookie> cookiesForURL(std::string_view url) const;
  // The Cookie request field for them ("a=1; b=2"), empty when there are none.
  static std::string requestFieldValue(const std::vector<HttpCookie>& cookies);

  void deleteCookie(const HttpCookie& cookie);
  void deleteAll();

  CookieStore(const CookieStore&) = delete;
  CookieStore& operator=(const CookieStore&) = delete;

 private:
  CookieStore() = default;
};

}  // namespace platform
