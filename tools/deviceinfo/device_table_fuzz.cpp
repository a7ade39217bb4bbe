// The device table for a model the application does not know comes from the configuration server
// and is merged over the stored one. Whatever the answer: one that is stored leaves a file that
// reads back as a table of the shape every reader expects.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/fuzz_folder.h"
#include "platform/testing/fuzz_seeds.h"
#include "tools/deviceinfo/device_info_data_source.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"({"iPhone5,2": {"name": "iPhone 5", "hardware": {"en": [["CPU", "A6"]]}, "BatteryTimeLimit": []}})",
      R"({"x": 1})",
      "{}",
  });
  platform::Sandbox::setHome(platform::testing::fuzzFolder("bc-device-fuzz"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DeviceInfoDataSource& source = DeviceInfoDataSource::sharedSingleton();
  source.deleteDeviceDataFileFromDocument();  // each answer alone, so the file does not grow without end
  const bool stored = source.storeServerAnswer(std::string(reinterpret_cast<const char*>(data), size));
  source.waitUntilAnswersStored();
  if (!stored) return 0;
  const std::string path = source.getPlistPath(DeviceInfoDataSource::kRemoteFileName);
  const platform::Value table = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  if (!DeviceInfoDataSource::isLegalAboutdeviceModelDic(table)) __builtin_trap();
  return 0;
}
