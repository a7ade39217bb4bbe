/*
 * Runs a table of links through both link rules, so that each row shows where the two agree and
 * where only the application's own scheme tells them apart.
 */
#include "common/foundation/server_links.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LinkCase {
  std::string url;
  bool openable;
  bool webOrStore;
};

TEST(ServerLinks, OnlyWebStoreAndOwnLinksPass) {
  // "http-evil" guards against a mere prefix comparison, and the leading space against trimming
  // before the scheme is read.
  const LinkCase cases[] = {
      {"http://example.com/a", true, true},
      {"HTTPS://example.com/a", true, true},
      {"itms-apps://itunes.apple.com/app/id123", true, true},
      {"itms://itunes.apple.com/app/id123", true, true},
      {"corvane://medal", true, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"weixin://dl", false, false},
      {"", false, false},
      {"//example.com/no-scheme", false, false},
      {"http-evil://x", false, false},
      {" http://leading.space", false, false},
  };
  for (const LinkCase& c : cases) {
    EXPECT_EQ(server_links::isOpenableServerLink(c.url), c.openable) << c.url;
    EXPECT_EQ(server_links::isWebOrStoreLink(c.url), c.webOrStore) << c.url;
  }
}

}  // namespace
