// Battery scripts are files a person writes; a script is taken whole or refused, and what is taken
// keeps its promises: times never go back, levels are fractions or unknown.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/device/battery_script.h"
#include "platform/testing/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      "# a night of charging\n0 0.20 unplugged\n60 0.20 charging # plugged in\n3660 85% charging\n7200 1 full\n",
      "0 -1 0\n1.5 0.5 3\n\n",
      "",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto events = platform::parseBatteryScript(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!events) {
    if (error.empty()) __builtin_trap();  // a refused script says why
    return 0;
  }
  double last = 0;
  for (const platform::BatteryScriptEvent& event : *events) {
    if (!(event.at >= last)) __builtin_trap();
    last = event.at;
  }
  return 0;
}
