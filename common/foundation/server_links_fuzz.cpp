// Links arrive from servers, pushes and pages; the one link rule decides which may be opened. Whatever
// the text, a link that passes begins with one of the allowed schemes and a colon, and a web or
// store link is always an openable one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/foundation/server_links.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

std::string lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool beginsWithScheme(std::string_view url, std::string_view scheme) {
  return url.size() > scheme.size() && lowered(url.substr(0, scheme.size())) == scheme && url[scheme.size()] == ':';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      "https://example.com/a?b=c#d",
      "itms-apps://itunes.apple.com/cn/app/id414478124?mt=8",
      "corvane://medal",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "HTTP://EXAMPLE.COM",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view url(reinterpret_cast<const char*>(data), size);
  const bool openable = server_links::isOpenableServerLink(url);
  const bool webOrStore = server_links::isWebOrStoreLink(url);
  if (webOrStore && !openable) __builtin_trap();
  if (webOrStore && !beginsWithScheme(url, "http") && !beginsWithScheme(url, "https") &&
      !beginsWithScheme(url, "itms") && !beginsWithScheme(url, "itms-apps")) {
    __builtin_trap();
  }
  if (openable && !webOrStore && !beginsWithScheme(url, server_links::kOwnUrlScheme)) __builtin_trap();
  return 0;
}
