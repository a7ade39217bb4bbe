/*
 * Reads Set-Cookie fields into cookies and decides which requests a cookie goes with. Parsing
 * starts from what the URL gives, its host and the folder of its path, and lets the attributes
 * overwrite that in turn; the Max-Age expiry and a refusal are carried beside the cookie until the
 * last attribute is read. Matching splits the request's URL with the same helper, so both sides
 * work on lower-case hosts and on paths cut the same way. No state is kept between calls, and the
 * clock is read only for a positive Max-Age.
 */
#include "platform/services/http_cookie.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <vector>

#include "platform/foundation/ascii.h"
#include "platform/foundation/clock.h"

namespace platform {

namespace {

struct UrlParts {
  std::string scheme;
  std::string host;
  std::string path;
};

// Enough of an URL for cookies: scheme, host (lower case, no user or port) and path ("/" when
// empty), without query or fragment.
std::optional<UrlParts> splitUrl(std::string_view url) {
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  UrlParts parts{asciiLowercase(url.substr(0, schemeEnd)), {}, {}};
  std::string_view rest = url.substr(schemeEnd + 3);
  const auto authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  // The user part has to go before the port is looked for, since it may hold a colon of its own.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  const auto portColon = authority.rfind(':');
  // A "]" after the last colon means that the colon is inside a bracketed IPv6 host: "[::1]" stays
  // whole, while "[::1]:443" loses ":443".
  if (portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
    authority = authority.substr(0, portColon);
  }
  parts.host = asciiLowercase(authority);
  if (parts.host.empty()) return std::nullopt;
  std::string_view path = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  path = path.substr(0, path.find_first_of("?#"));
  parts.path = path.empty() ? "/" : std::string(path);
  return parts;
}

// The folder of the request path: up to its last "/" but not including it, or "/".
std::string defaultPath(const std::string& requestPath) {
  // "/a/b" gives "/a", "/a/" also gives "/a", and "/a", whose only slash is the first character,
  // gives "/".
  const auto slash = requestPath.rfind('/');
  if (requestPath.empty() || requestPath[0] != '/' || slash == 0) return "/";
  return requestPath.substr(0, slash);
}

bool domainCovers(const std::string& domain, const std::string& host) {
  if (host == domain) return true;
  return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

// A prefix counts only at a folder boundary: "/a" matches "/a" and "/a/b" but not "/ab". A cookie
// path that ends in "/" already stops at such a boundary.
bool pathMatches(const std::string& cookiePath, const std::string& requestPath) {
  if (!requestPath.starts_with(cookiePath)) return false;
  return requestPath.size() == cookiePath.size() || cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

// Max-Age: an optional "-" and digits, else the attribute is ignored. Zero or less expires the
// cookie at once; a number too long to hold is simply far away.
std::optional<double> maxAgeSeconds(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // This also drops a lone "-", which is empty once its sign is removed.
  if (text.empty() || !std::ranges::all_of(text, [](unsigned char c) { return std::isdigit(c); })) return std::nullopt;
  if (negative) return 0.0;
  long long seconds = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), seconds).ec == std::errc::result_out_of_range) return 1e18;
  return double(seconds);
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at the very end. For 1970-01-01 this gives year 1969, era 4, year of era 369 and day
  // of year 306; the day of era is then 135080, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Counts the whole run of digits before judging it, so "2026" fails a maximum of 2 instead of
// being read as 20. The number is left alone on failure, which lets callers keep their "not found
// yet" value.
bool leadingDigits(std::string_view token, std::size_t minimum, std::size_t maximum, int& number) {
  std::size_t n = 0;
  while (n < token.size() && std::isdigit(static_cast<unsigned char>(token[n]))) ++n;
  if (n < minimum || n > maximum) return false;
  std::from_chars(token.data(), token.data() + n, number);
  return true;
}

// A time token "h:m:s", each part one or two digits (more text may follow the seconds).
bool readTime(std::string_view token, int& hour, int& minute, int& second) {
  int fields[3] = {};
  for (int i = 0; i < 3; ++i) {
    const auto colon = token.find(':');
    // The first two parts need a colon after them and the third must have none, so both "7:28" and
    // "1:2:3:4" are refused.
    if ((i < 2) != (colon != std::string_view::npos)) return false;
    if (!leadingDigits(token.substr(0, colon), 1, 2, fields[i])) return false;
    if (i < 2) token.remove_prefix(colon + 1);
  }
  hour = fields[0];
  minute = fields[1];
  second = fields[2];
  return true;
}

// The month from 1 to 12 by its first three letters in any case, so "October" gives 10; 0 means
// that the token is no month.
int monthOf(std::string_view token) {
  static constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
  if (token.size() < 3) return 0;
  const std::string prefix = asciiLowercase(token.substr(0, 3));
  for (int i = 0; i < 12; ++i) {
    if (kMonths[i] == prefix) return i + 1;
  }
  return 0;
}

void applyAttribute(HttpCookie& cookie, std::string_view name, std::string_view value, const UrlParts& url,
                    std::optional<double>& maxAgeExpiry, bool& refused) {
  const std::string key = asciiLowercase(name);
  if (key == "expires") {
    // An Expires after a Max-Age is ignored here, and one before it is overwritten below, so
    // Max-Age wins in either order. A date that cannot be read leaves the expiry as it was.
    if (auto date = parseCookieDate(value); date && !maxAgeExpiry) cookie.expiresSince1970 = date;
  } else if (key == "max-age") {
    if (auto seconds = maxAgeSeconds(value)) {
      // Zero stands for 1970, which isExpired counts as past for any present time.
      maxAgeExpiry = *seconds <= 0 ? 0.0 : nowSince1970() + *seconds;
      cookie.expiresSince1970 = maxAgeExpiry;
    }
  } else if (key == "domain" && !value.empty()) {
    std::string domain = asciiLowercase(value);
    if (domain.front() == '.') domain.erase(0, 1);
    // The refusal is only noted here; fromSetCookie drops the cookie after the loop, and no later
    // Domain can take the refusal back.
    if (!domainCovers(domain, url.host)) refused = true;
    // The leading dot is what makes matchesURL cover sub-domains too, whether or not the server
    // sent one.
    cookie.domain = "." + domain;
  } else if (key == "path") {
    if (!value.empty() && value.front() == '/') cookie.path = std::string(value);
  } else if (key == "secure") {
    cookie.secure = true;
  } else if (key == "httponly") {
    cookie.httpOnly = true;
  }
}

}  // namespace

std::optional<double> parseCookieDate(std::string_view text) {
  // Each field starts at a value no token can give it, and the first token that fits fills it. In
  // "Wed, 21 Oct 2026 07:28:00 GMT", "21" becomes the day, "Oct" the month, and "2026", too long
  // for a day, the year; "Wed" and "GMT" fit nothing and are skipped, so the time is taken as UTC.
  int hour = -1, minute = 0, second = 0, day = -1, month = 0, year = -1;
  std::size_t at = 0;
  // The colon (0x3A) is left out on purpose of the ranges, which keeps "07:28:00" one token; the
  // "-" is in them, so "06-Nov-94" falls into three.
  auto isDelimiter = [](char c) {
    return c == '\t' || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
  };
  while (at < text.size()) {
    while (at < text.size() && isDelimiter(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !isDelimiter(text[end])) ++end;
    const std::string_view token = text.substr(at, end - at);
    at = end;
    if (token.empty()) continue;
    // The time is tried before the day, because "07:28:00" also begins with two digits and would
    // be taken as day 7.
    if (hour < 0 && readTime(token, hour, minute, second)) continue;
    if (day < 0 && leadingDigits(token, 1, 2, day)) continue;
    if (month == 0 && (month = monthOf(token))) continue;
    if (year < 0) leadingDigits(token, 2, 4, year);
  }
  // Two-digit years: 94 becomes 1994 and 26 becomes 2026.
  if (year >= 70 && year <= 99) year += 1900;
  if (year >= 0 && year <= 69) year += 2000;
  if (hour < 0 || day < 1 || day > 31 || month == 0 || year < 1601 || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  const long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return double(days) * 86400.0 + hour * 3600 + minute * 60 + second;
}

std::optional<HttpCookie> HttpCookie::fromSetCookie(std::string_view field, std::string_view url) {
  const std::optional<UrlParts> parts = splitUrl(url);
  if (!parts) return std::nullopt;
  const auto firstSemicolon = field.find(';');
  const std::string_view pair = field.substr(0, firstSemicolon);
  // Only the first "=" splits the pair, so a value may contain more of them.
  const auto equals = pair.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  HttpCookie cookie;
  cookie.name = std::string(trimAsciiSpace(pair.substr(0, equals)));
  cookie.value = std::string(trimAsciiSpace(pair.substr(equals + 1)));
  if (cookie.name.empty()) return std::nullopt;
  // Without a Domain attribute the host stays without a leading dot, which makes the cookie match
  // that host alone.
  cookie.domain = parts->host;
  cookie.path = defaultPath(parts->path);
  std::optional<double> maxAgeExpiry;
  bool refused = false;
  std::string_view attributes = firstSemicolon == std::string_view::npos ? std::string_view() : field.substr(firstSemicolon + 1);
  while (!attributes.empty()) {
    const auto end = attributes.find(';');
    const std::string_view attribute = attributes.substr(0, end);
    attributes = end == std::string_view::npos ? std::string_view() : attributes.substr(end + 1);
    const auto eq = attribute.find('=');
    // Flags such as Secure have no "="; they need this case because npos + 1 is 0 and would make
    // the whole attribute its own value.
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : trimAsciiSpace(attribute.substr(eq + 1));
    applyAttribute(cookie, trimAsciiSpace(attribute.substr(0, eq)), value, *parts, maxAgeExpiry, refused);
  }
  if (refused) return std::nullopt;
  return cookie;
}

bool HttpCookie::matchesURL(std::string_view url) const {
  const std::optional<UrlParts> parts = splitUrl(url);
  if (!parts || (secure && parts->scheme != "https")) return false;
  const std::string cookieDomain = asciiLowercase(domain);
  const bool covered = cookieDomain.starts_with('.') ? domainCovers(cookieDomain.substr(1), parts->host)
                                                     : cookieDomain == parts->host;
  return covered && pathMatches(path, parts->path);
}

bool HttpCookie::sameIdentity(const HttpCookie& other) const {
  return name == other.name && asciiLowercase(domain) == asciiLowercase(other.domain) && path == other.path;
}

}  // namespace platform
