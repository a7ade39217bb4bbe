/*
 * Keeps one process-wide jar of cookies and mirrors the lasting ones to a property list in the
 * current sandbox. An operation on the jar takes its mutex, calls loadIfNeeded, and only then
 * reads or changes the list; changes end in save. For a request, cookies() copies the live ones,
 * cookiesForURL narrows and orders that copy, and requestFieldValue joins it into one field.
 * Journal entries are written before the lock is taken.
 */
#include "platform/services/cookie_store.h"

#include <algorithm>
#include <mutex>

#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/sandbox.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

constexpr const char* kCookieStoreService = "cookies";

// The mutex guards both other fields; loadIfNeeded and save expect it to be held already.
struct Jar {
  std::mutex mutex;
  std::vector<HttpCookie> cookies;
  std::string loadedFrom;  // the file read into memory; another sandbox home reads its own
};

// Built once on first use and never freed, so it stays usable while other statics are destroyed.
// The reset also clears loadedFrom, which makes the next access read the file again instead of
// trusting the emptied list.
Jar& jar() {
  static Jar* instance = [] {
    auto* created = new Jar;
    registerReset("services.cookies", [created] {
      std::lock_guard lock(created->mutex);
      created->cookies.clear();
      created->loadedFrom.clear();
    });
    return created;
  }();
  return *instance;
}

std::string cookiesFolder() { return Sandbox::current().libraryPath() + "/Cookies"; }
std::string cookiesPath() { return cookiesFolder() + "/Cookies.plist"; }
const KeptPlace cookiesKept(&cookiesFolder);

// Needs a cookie with an expiry, since the optional is dereferenced unchecked; save filters out
// session cookies before calling it.
Value toValue(const HttpCookie& c) {
  return Value::dictionary({{"name", c.name},
                            {"value", c.value},
                            {"domain", c.domain},
                            {"path", c.path},
                            {"expires", *c.expiresSince1970},
                            {"secure", c.secure},
                            {"httpOnly", c.httpOnly}});
}

// Gives nothing when one of the four texts or the expiry has the wrong type. The two flags are not
// checked, so an entry is not refused on their account.
std::optional<HttpCookie> fromValue(const Value& v) {
  if (!v["name"].isText() || !v["value"].isText() || !v["domain"].isText() || !v["path"].isText() ||
      !v["expires"].isNumber()) {
    return std::nullopt;
  }
  return HttpCookie{v["name"].text(),   v["value"].text(),           v["domain"].text(),  v["path"].text(),
                    v["expires"].doubleValue(), v["secure"].boolValue(), v["httpOnly"].boolValue()};
}

void moveAside(const std::string& path, const std::string& why) {
  const std::string aside = files::moveAside(path);
  log("services", "cookies: " + why + "; moved to " + aside);
}

// Called with the jar locked: reads the current sandbox's file the first time it is needed.
void loadIfNeeded(Jar& j) {
  const std::string path = cookiesPath();
  if (j.loadedFrom == path) return;
  // Set before reading, so a missing or damaged file is tried once per path and not on each call.
  j.loadedFrom = path;
  j.cookies.clear();
  if (!files::exists(path)) return;
  const Value stored = readPropertyList(path, PropertyListRoot::Array);
  if (!stored.isArray()) return moveAside(path, "unreadable cookie file");
  // Filled separately so that one malformed entry refuses the whole file and leaves the jar empty,
  // not half loaded.
  std::vector<HttpCookie> loaded;
  for (const Value& entry : stored.arrayItems()) {
    std::optional<HttpCookie> cookie = fromValue(entry);
    if (!cookie) return moveAside(path, "malformed cookie in the cookie file");
    loaded.push_back(std::move(*cookie));
  }
  j.cookies = std::move(loaded);
}

// Called with the jar locked, after each change.
void save(const Jar& j) {
  Array stored;
  const double now = nowSince1970();
  for (const HttpCookie& cookie : j.cookies) {
    // Expired cookies are left out of the file but stay in memory: a jar with one session, one
    // expired and one lasting cookie writes a single entry.
    if (!cookie.isSessionOnly() && !cookie.isExpired(now)) stored.push_back(toValue(cookie));
  }
  std::string error;
  const std::string path = cookiesPath();
  files::createDirectories(path.substr(0, path.rfind('/')));
  // A failed write is only logged. Memory keeps the change, and the next save writes the full list
  // again.
  if (!writePropertyList(Value(std::move(stored)), path, &error)) log("services", "cookies: " + error);
}

// Leaves the cookie's value out of the journal.
Dictionary describe(const HttpCookie& cookie) {
  Dictionary d{{"name", cookie.name}, {"domain", cookie.domain}, {"path", cookie.path}};
  if (cookie.expiresSince1970) d["expires"] = *cookie.expiresSince1970;
  return d;
}

}  // namespace

CookieStore& CookieStore::shared() {
  static CookieStore store;
  // Creates the jar along with the store, so its reset is registered even if no cookie is touched.
  jar();
  return store;
}

void CookieStore::setCookie(const HttpCookie& cookie) {
  recordServiceCall(kCookieStoreService, "setCookie", describe(cookie));
  Jar& j = jar();
  std::lock_guard lock(j.mutex);
  loadIfNeeded(j);
  auto same = std::ranges::find_if(j.cookies, [&](const HttpCookie& c) { return c.sameIdentity(cookie); });
  const bool expired = cookie.isExpired(nowSince1970());
  // An expired cookie erases its match, or changes nothing without one. A live cookie overwrites
  // its match in place, keeping its position in the set order, or goes to the end.
  if (same != j.cookies.end() && expired) {
    j.cookies.erase(same);
  } else if (same != j.cookies.end()) {
    *same = cookie;
  } else if (!expired) {
    j.cookies.push_back(cookie);
  }
  save(j);
}

void CookieStore::setCookiesFromResponse(const std::vector<std::string>& setCookieFields, std::string_view url) {
  // Each cookie locks and saves on its own, so another thread may see part of a response's
  // cookies.
  for (const std::string& field : setCookieFields) {
    if (std::optional<HttpCookie> cookie = HttpCookie::fromSetCookie(field, url)) setCookie(*cookie);
  }
}

std::vector<HttpCookie> CookieStore::cookies() const {
  Jar& j = jar();
  std::lock_guard lock(j.mutex);
  loadIfNeeded(j);
  std::vector<HttpCookie> live;
  const double now = nowSince1970();
  for (const HttpCookie& cookie : j.cookies) {
    if (!cookie.isExpired(now)) live.push_back(cookie);
  }
  return live;
}

std::vector<HttpCookie> CookieStore::cookiesForURL(std::string_view url) const {
  std::vector<HttpCookie> matching = cookies();
  std::erase_if(matching, [&](const HttpCookie& cookie) { return !cookie.matchesURL(url); });
  // Stable, so paths of equal length keep the order they were set in. "/share/qq" (9 characters)
  // comes before "/share" (6), and that before "/" (1).
  std::ranges::stable_sort(matching, [](const HttpCookie& a, const HttpCookie& b) { return a.path.size() > b.path.size(); });
  return matching;
}

std::string CookieStore::requestFieldValue(const std::vector<HttpCookie>& cookies) {
  std::string field;
  for (const HttpCookie& cookie : cookies) {
    if (!field.empty()) field += "; ";
    field += cookie.name + "=" + cookie.value;
  }
  return field;
}

void CookieStore::deleteCookie(const HttpCookie& cookie) {
  recordServiceCall(kCookieStoreService, "deleteCookie", describe(cookie));
  Jar& j = jar();
  std::lock_guard lock(j.mutex);
  loadIfNeeded(j);
  // The file is rewritten only if something was removed.
  if (std::erase_if(j.cookies, [&](const HttpCookie& c) { return c.sameIdentity(cookie); }) > 0) save(j);
}

void CookieStore::deleteAll() {
  recordServiceCall(kCookieStoreService, "deleteAll");
  Jar& j = jar();
  std::lock_guard lock(j.mutex);
  // Loading first matters even though the list is cleared next: a damaged file is moved aside
  // before save writes to its path.
  loadIfNeeded(j);
  j.cookies.clear();
  save(j);
}

}  // namespace platform
