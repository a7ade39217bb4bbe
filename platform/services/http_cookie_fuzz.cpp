// Set-Cookie fields and their dates come from servers; whatever they send must parse or be
// refused without a crash, and a parsed cookie must go back with a request to the host and path it names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/services/http_cookie.h"
#include "platform/testing/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      "session=abc123; Path=/a; Domain=.example.test; Secure; HttpOnly",
      "id=7; Expires=Wed, 21 Oct 2026 07:28:00 GMT; Max-Age=3600",
      "name=\"quoted value\"; path=/",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view field(reinterpret_cast<const char*>(data), size);
  platform::parseCookieDate(field);
  const auto cookie = platform::HttpCookie::fromSetCookie(field, "https://www.example.test/a/b");
  const bool plainPath = cookie && cookie->path.find_first_of("?#") == std::string::npos;
  if (plainPath && !cookie->matchesURL("https://www.example.test" + cookie->path)) __builtin_trap();
  return 0;
}
