// URLs reach the application from other applications (its own scheme), and links from servers,
// pushes and pages are handed on to the system's opener. Whatever the text: the application takes
// it without harm, every link the one link rule lets leave the application is one the system's
// opener takes, and what the text puts in the log stays one clean line of bounded length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/foundation/server_links.h"
#include "platform/foundation/log.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/fuzz_folder.h"
#include "platform/testing/fuzz_seeds.h"
#include "platform/ui/url_opener.h"
#include "shell/outside/cvn_url_opening.h"

namespace {

// The log's own bound on a message, with room for the note of what was cut.
constexpr std::size_t kFuzzMostLogBytes = 4096 + 64;

void checkLogLine(std::string_view area, std::string_view message) {
  for (std::string_view part : {area, message}) {
    if (part.size() > kFuzzMostLogBytes) __builtin_trap();
    if (std::any_of(part.begin(), part.end(), [](char c) {
          const auto byte = static_cast<unsigned char>(c);
          return byte < 0x20 || byte == 0x7f;
        })) {
      __builtin_trap();  // a raw control character could forge a line or drive the terminal
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      "corvane://medal?id=3",
      "https://example.com/a?b=c#d",
      "itms-apps://itunes.apple.com/cn/app/id414478124?mt=8",
      "javascript:alert(1)\n[host] forged",
      "file:///etc/passwd",
      "\x1b[2Jhttp://x",
  });
  platform::Sandbox::setHome(platform::testing::fuzzFolder("bc-url-opening-fuzz"));
  platform::setLogSink(checkLogLine);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  if (!CvnUrlOpening::shared().openURL(url, "com.example.other")) __builtin_trap();
  const bool leaves = server_links::isWebOrStoreLink(url);
  if (leaves && !server_links::isOpenableServerLink(url)) __builtin_trap();
  // A web or store link the opener refused would make an update or a page's link fail silently.
  if (leaves && !platform::UrlOpener::shared().canOpenURL(url)) __builtin_trap();
  return 0;
}
