// The version manifest, the application-update message and the two switch sets are JSON answers of
// the configuration host. Whatever they hold: reading them does no harm, a newest version taken is
// one the application can compare, and what a switch set reads is a plain yes or no.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/foundation/version_string.h"
#include "net/config/app_check_versions_manage.h"
#include "net/config/real_time_switch_config.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/json.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

void checkManifest(const platform::Value& manifest) {
  const std::string* newest = manifest["a.v"].asText();
  if (!newest || !appUpdateCheckHelper::isVersionText(*newest)) return;
  if (newest->find_first_not_of("0123456789.") != std::string::npos) __builtin_trap();
  if (CompareVersionStrings(*newest, *newest) != 0) __builtin_trap();
  CompareVersionStrings(*newest, "1.0.2.0");
}

void checkUpdateMessage(const platform::Value& message) {
  appUpdateMessageItemHelper::titles(message);
  appUpdateMessageItemHelper::contents(message);
  appUpdateMessageItemHelper::languageIndexs(message);
}

void checkSwitches(const platform::Value& answer) {
  const RemoteSwitchConfig remote(answer);
  remote.isShowClearModule();
  remote.isShowAppMarketModule();
  const RealTimeSwitchConfig realTime(answer);
  realTime.isRecommendJDVersion();
  realTime.isCancelBackgroundRemind();
  realTime.isCancelBackgroundChargingAlert();
  if (!answer.isDictionary() && !remote.isEmpty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"({"a.v": "9.0.0", "p.v": 1})",
      R"({"a.v": "99.0; rm", "p.v": "3"})",
      R"({"a.t": {"en": "New"}, "a.c": {"en": "Faster"}, "l.i": ["en"]})",
      R"({"i.s.c": 1, "i.s.a": "0", "r.j.d": true, "c.b.r": "yes", "c.b.c": 1e400})",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::Value answer = platform::parseJSON(std::string_view(reinterpret_cast<const char*>(data), size));
  checkManifest(answer);
  checkUpdateMessage(answer);
  checkSwitches(answer);
  return 0;
}
