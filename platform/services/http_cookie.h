#pragma once
// One HTTP cookie, read from a Set-Cookie field or made in code, and the rules for which requests
// it goes with. A domain with a leading dot also covers the domain's sub-domains; a domain
// without one is its host only, as the phone keeps them.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct HttpCookie {
  std::string name;
  std::string value;
  std::string domain;  // lower case
  std::string path = "/";
  std::optional<double> expiresSince1970;  // none for a cookie of this session only
  bool secure = false;
  bool httpOnly = false;

  // Parses one Set-Cookie field value received from the URL. Expires and Max-Age (which wins)
  // set the expiry; a Domain that does not cover the URL's host refuses the cookie. Nothing for a
  // field without a name, or a URL without a host.
  static std::optional<HttpCookie> fromSetCookie(std::string_view field, std::string_view url);

  bool isSessionOnly() const { return !expiresSince1970; }
  bool isExpired(double nowSince1970) const { return expiresSince1970 && *expiresSince1970 <= nowSince1970; }
  // Whether a request to the URL carries it (expiry aside): host, path and, for secure cookies, https.
  bool matchesURL(std::string_view url) const;
  // Same name, domain and path: the one replaces the other.
  bool sameIdentity(const HttpCookie& other) const;
};

// A cookie date in any of the forms servers send (RFC 1123, RFC 850, asctime), read as RFC 6265
// says; nothing when it holds no valid date.
std::optional<double> parseCookieDate(std::string_view text);

}  // namespace platform
