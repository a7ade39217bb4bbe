/*
 * Checks cookies from the parsed field to the saved file. The HttpCookie tests run tables through
 * the parser, the date reader and the URL matching, with no store involved. The CookieStore tests
 * then go through the shared store, moving the run loop's clock to expire cookies and switching
 * the sandbox home to imitate a new run. They share that one store, so each relies on starting
 * with an empty jar.
 */
#include "platform/services/cookie_store.h"

#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

constexpr double kNow = 1700000000;  // the test clock's start: 2023-11-14 22:13:20 UTC

TEST(HttpCookie, ParsesSetCookieFields) {
  const std::string url = "https://www.example.test/account/login?next=1";
  // Expected cookies list name, value, domain, path, expiry, secure and httpOnly. With no usable
  // Path, "/account/login" yields "/account", and a relative path counts as unusable. A Domain is
  // lowercased and gains a leading dot if it lacks one. Max-Age wins over Expires in either order,
  // zero gives an expiry of 0.0, and "abc" is ignored.
  const struct {
    const char* field;
    HttpCookie expected;
  } cases[] = {
      {"sid=abc", {"sid", "abc", "www.example.test", "/account", std::nullopt, false, false}},
      {" a = b ; Path=/; Secure; HttpOnly", {"a", "b", "www.example.test", "/", std::nullopt, true, true}},
      {"a=b; Domain=.Example.TEST; Path=/x", {"a", "b", ".example.test", "/x", std::nullopt, false, false}},
      {"a=b; domain=example.test; path=relative", {"a", "b", ".example.test", "/account", std::nullopt, false, false}},
      {"a=b; Expires=Wed, 21 Oct 2026 07:28:00 GMT", {"a", "b", "www.example.test", "/account", 1792567680.0, false, false}},
      {"a=b; Max-Age=60; Expires=Wed, 21 Oct 2026 07:28:00 GMT",
       {"a", "b", "www.example.test", "/account", kNow + 60, false, false}},
      {"a=b; Expires=Wed, 21 Oct 2026 07:28:00 GMT; Max-Age=0", {"a", "b", "www.example.test", "/account", 0.0, false, false}},
      {"a=; Max-Age=abc", {"a", "", "www.example.test", "/account", std::nullopt, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const std::optional<HttpCookie> cookie = HttpCookie::fromSetCookie(c.field, url);
    // Stops the test before the optional is dereferenced below.
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->name, c.expected.name);
    EXPECT_EQ(cookie->value, c.expected.value);
    EXPECT_EQ(cookie->domain, c.expected.domain);
    EXPECT_EQ(cookie->path, c.expected.path);
    EXPECT_EQ(cookie->expiresSince1970, c.expected.expiresSince1970);
    EXPECT_EQ(cookie->secure, c.expected.secure);
    EXPECT_EQ(cookie->httpOnly, c.expected.httpOnly);
  }
  for (const char* refused : {"novalue", "=value", "a=b; Domain=other.test", "a=b; Domain=ww.example.test"}) {
    EXPECT_FALSE(HttpCookie::fromSetCookie(refused, url)) << refused;
  }
  // Without a host in the URL there is no domain to give the cookie.
  EXPECT_FALSE(HttpCookie::fromSetCookie("a=b", "not an url"));
}

TEST(HttpCookie, DatesInTheFormsServersSend) {
  // The first three rows are one instant in three notations, with the two-digit year 94 read as
  // 1994. The 2070 row goes beyond a signed 32-bit count of seconds (2147483647). A date with no
  // time, day 32 and hour 24 are refused and not rolled over.
  const struct {
    const char* text;
    std::optional<double> expected;
  } cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
      {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
      {"Sun Nov  6 08:49:37 1994", 784111777},
      {"Thu, 01 Jan 2070 00:00:00 GMT", 3155760000},
      {"06 Nov 1994", std::nullopt},
      {"Sun, 32 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
      {"garbage", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseCookieDate(c.text), c.expected) << c.text;
}

TEST(HttpCookie, MatchesByHostPathAndScheme) {
  // A domain without a leading dot matches that host alone; with the dot, as in the next cookie,
  // it matches the host and its subdomains.
  const HttpCookie hostOnly{"a", "1", "example.test", "/docs", std::nullopt, false, false};
  const HttpCookie wide{"b", "2", ".example.test", "/", std::nullopt, true, false};
  // The path must end at a segment boundary, so "/docs" covers "/docs/page" but not "/docsearch".
  // Letter case, port and user name in the URL do not affect the host match. The secure cookie
  // needs https, and "badexample.test" fails because the character before "example.test" is not a
  // dot.
  const struct {
    const HttpCookie& cookie;
    const char* url;
    bool matches;
  } cases[] = {
      {hostOnly, "http://example.test/docs", true},
      {hostOnly, "http://EXAMPLE.test:8080/docs/page", true},
      {hostOnly, "http://example.test/docsearch", false},
      {hostOnly, "http://example.test/", false},
      {hostOnly, "http://www.example.test/docs", false},
      {wide, "https://www.example.test/any", true},
      {wide, "https://user@example.test/", true},
      {wide, "http://www.example.test/any", false},
      {wide, "https://badexample.test/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.cookie.matchesURL(c.url), c.matches) << c.cookie.name << " " << c.url;
}

TEST(CookieStore, CookiesForAnUrlFollowTheClock) {
  CookieStore& store = CookieStore::shared();
  const std::string url = "https://m.example.test/share/qq";
  store.setCookiesFromResponse({"short=1; Max-Age=60; Path=/", "deep=2; Path=/share/qq", "site=3; Domain=example.test",
                                "not a cookie"},
                               url);
  // Never matches the URL under test, yet stays in the store, which the count near the end relies
  // on.
  store.setCookie({"other", "4", "other.test", "/", std::nullopt, false, false});
  // Longer paths first: "site" took the folder of the request path, "/share".
  EXPECT_EQ(CookieStore::requestFieldValue(store.cookiesForURL(url)), "deep=2; site=3; short=1");

  // Lands exactly on the expiry of "short", start plus 60 seconds, so a cookie already counts as
  // expired at that moment.
  RunLoop::main().advanceBy(60);
  EXPECT_EQ(CookieStore::requestFieldValue(store.cookiesForURL(url)), "deep=2; site=3");
  // Same name, domain and path as before, so the value is replaced and no second "deep" is added.
  store.setCookiesFromResponse({"deep=changed; Path=/share/qq"}, url);
  // Max-Age=0 removes "site" only because its domain and default path "/share" equal those it was
  // set with.
  store.setCookiesFromResponse({"site=; Domain=example.test; Max-Age=0"}, url);
  EXPECT_EQ(CookieStore::requestFieldValue(store.cookiesForURL(url)), "deep=changed");

  store.deleteCookie(store.cookiesForURL(url)[0]);
  EXPECT_TRUE(store.cookiesForURL(url).empty());
  // Just "other" is left: the expired "short" may remain in memory but is not returned.
  EXPECT_EQ(store.cookies().size(), 1u);
  store.deleteAll();
  EXPECT_TRUE(store.cookies().empty());
}

TEST(CookieStore, LastingCookiesComeBackInTheNextRun) {
  CookieStore& store = CookieStore::shared();
  // Only "kept" has an expiry, so it alone reaches the file, and one restored cookie is expected
  // below.
  store.setCookiesFromResponse({"session=1", "kept=2; Max-Age=3600; Secure; HttpOnly; Domain=qq.test"},
                               "https://qq.test/");
  const std::string saved = Sandbox::current().libraryPath() + "/Cookies";
  // The next run: a home holding the same saved file.
  const std::string nextHome = testing::homePath() + "/next-run";
  ASSERT_TRUE(files::createDirectories(nextHome + "/Library"));
  ASSERT_TRUE(files::copy(saved, nextHome + "/Library/Cookies"));
  // The store compares the file path with the one it loaded, so a new home makes it drop the
  // cookies in memory and read the copy.
  Sandbox::setHome(nextHome);
  const std::vector<HttpCookie> restored = store.cookies();
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored[0].name, "kept");
  EXPECT_EQ(restored[0].domain, ".qq.test");
  // The expiry is saved as an absolute time, so loading does not start the hour again.
  EXPECT_EQ(restored[0].expiresSince1970, kNow + 3600);
  EXPECT_TRUE(restored[0].secure);
  EXPECT_TRUE(restored[0].httpOnly);
  // Puts the home back so that later code does not work in the next-run folder.
  Sandbox::setHome(testing::homePath());
}

TEST(CookieStore, DamagedFileIsMovedAsideNotOverwritten) {
  const std::string path = Sandbox::current().libraryPath() + "/Cookies/Cookies.plist";
  ASSERT_TRUE(files::createDirectories(Sandbox::current().libraryPath() + "/Cookies"));
  // Written before the store is first used, because a path is read only once.
  ASSERT_TRUE(files::writeFile(path, "<plist>broken"));
  CookieStore& store = CookieStore::shared();
  // This call triggers the load, which moves the broken file aside and leaves the jar empty.
  EXPECT_TRUE(store.cookies().empty());
  EXPECT_EQ(files::readText(path + ".damaged"), "<plist>broken");
  // Saving now creates a new file at the original path, next to the damaged copy.
  store.setCookiesFromResponse({"fresh=1; Max-Age=10"}, "http://example.test/");
  EXPECT_EQ(store.cookies().size(), 1u);
  EXPECT_TRUE(files::exists(path));
}

}  // namespace
}  // namespace platform
