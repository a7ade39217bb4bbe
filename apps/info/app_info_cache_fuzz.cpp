// Per-app records arrive from the market host; whatever the cache accepts must go into its
// property-list file, or one record would keep every later save from being written.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "apps/info/app_info_cache.h"
#include "platform/foundation/json.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"({"id":"1","ti":"","en":"WeChat","Cn":"微信","tw":"微信","p":"WeChat","u":"","ou":"weixin","gn":"","l":"5","ph":"4.2","lo":"http://img/1.png"})",
      R"({"id":"1","ti":"","en":"","Cn":"","tw":"","p":"","u":"","ou":"","gn":"","l":"","ph":"","lo":"","empty":"1","x":null})",
      R"({"id":1})",
      "[]",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Value record = platform::parseJSON(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!record.isDictionary() || !AppInfoCache::checkAppInfo(record)) return 0;
  platform::Value stored = AppInfoCache::storableRecord(record);
  stored.set("time", platform::Value(1.0));
  platform::Value file = platform::Value::dictionary({{"a.json", stored}});
  if (!platform::serializePropertyList(file, platform::PropertyListFormat::XML)) __builtin_trap();
  return 0;
}
