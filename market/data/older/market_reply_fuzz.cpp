// Feeds arbitrary bytes to the market's reply checks as a reply of every request kind and type:
// the checks must answer, never crash, whatever a server sends. The first byte picks the kind; the
// rest is the reply. Run by hand (BC_FUZZERS=ON with clang), not in CI.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "market/data/hub/medal_network_helper.h"
#include "market/data/older/data_source.h"
#include "market/data/older/foreign_market_data_source_helper.h"
#include "platform/foundation/json.h"
#include "platform/testing/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      std::string(1, '\x06') + R"({"errno":"0","data_nav":{"data":[]},"data_hot":{"data":[],"data_replace":""},)"
                               R"("data_lf":{"data":[],"data_replace":""},"data_app":{"data":[],"data_replace":""},)"
                               R"("data_game":{"data":[],"data_replace":""},"data_rec":{"data":[]},"data_define":[]})",
      std::string(1, '\x0f') + R"({"data":[{"id":1}],"count":"1","total":"5"})",
      std::string(1, '\x02') + R"([{"t":"app","id":3,"data":[{"id":3,"n":"Tide"}]}])",
      std::string(1, '\x14') + R"({"data":[{"kw":"rain"}]})",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int kind = data[0] % 32;
  const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)MedalNetworkHelper::checkReturnData(reply, kind);
  (void)ForeignMarketDataSourceHelper::checkReturnData(reply, kind % 21);
  const platform::Value parsed = DataParser::parser(reply, kind % 21);
  if (!parsed.isNil()) (void)DataSource::getNewApplicationInfomation(parsed, parsed);
  return 0;
}
