// Push payloads come from the push server, or from whoever can send to the device's token. Whatever
// the payload: what an action would open passes the one link rule, and a store page carries an id
// of digits only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/foundation/server_links.h"
#include "platform/foundation/json.h"
#include "platform/testing/fuzz_seeds.h"
#include "shell/push/cvn_remote_push.h"

namespace {

constexpr std::string_view kFuzzStorePage = "itms-apps://itunes.apple.com/cn/app/id";

void checkAction(const platform::Value& action) {
  if (!action.isDictionary()) return;
  for (int type = 0; type <= 7; ++type) {
    const std::optional<std::string> link = CvnRemotePush::linkOfAction(type, action.dictionaryItems());
    if (!link) continue;
    if (type != 1 && type != 2 && type != 5) __builtin_trap();
    if (!server_links::isOpenableServerLink(*link)) __builtin_trap();
    if (type == 2 && (!link->starts_with(kFuzzStorePage) ||
                      link->find_first_not_of("0123456789", kFuzzStorePage.size()) != std::string::npos)) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"({"aps": {"alert": "Hi", "badge": 1}, "i": 7, "u": {"t": 1, "url": "https://example.com/news"}})",
      R"({"u": {"t": 5, "url": "file:///etc/passwd", "n": "x"}})",
      R"({"u": {"t": 2, "appid": "1/../../x"}})",
      R"({"u": {"t": "6", "tag": "market", "p": 123}})",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::Value payload = platform::parseJSON(std::string_view(reinterpret_cast<const char*>(data), size));
  checkAction(payload["u"]);
  checkAction(payload);
  return 0;
}
