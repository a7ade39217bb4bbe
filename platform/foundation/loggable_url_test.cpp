#include "platform/foundation/loggable_url.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(LoggableUrlTest, KeepsTheSchemeHostPortAndPathOnly) {
  struct Case {
    const char* url;
    const char* logged;
  };
  const Case cases[] = {
      {"https://h.example:8080/a/b?token=x#f", "https://h.example:8080/a/b"},
      {"http://user:secret@h.example/a?d=device", "http://h.example/a"},
      {"http://h.example/a@b", "http://h.example/a@b"},
      {"user:secret@h.example/a", "h.example/a"},
      {"mailto:feedback@example.com?subject=Hello", "mailto:feedback@example.com"},
      {"tel:10086", "tel:10086"},
      {"SMS:10086?body=code", "SMS:10086"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(loggableUrl(c.url), c.logged) << c.url;
}

}  // namespace
}  // namespace platform
