// The simulated phone's storage as its pages show it: every shipped device profile has a capacity,
// and the storage tab, the home's storage row and the device page give one free figure of it (the
// machine's volume only lends the share of it that is free).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/device/device.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/label.h"
#include "shell/home/function_direction_data.h"
#include "tools/deviceinfo/device_info_process_state.h"
#include "tools/deviceinfo/device_information_view_controller.h"
#include "tools/deviceinfo/device_readings.h"
#include "tools/storage/storage_clean_view_controller.h"
#include "tools/storage/storage_helper.h"
#include "tools/storage/storage_progress_widgets.h"

namespace {

constexpr std::uint64_t kStorageGiB = std::uint64_t{1} << 30;

// The storage tab's figure ("4.4": gigabytes with one decimal).
std::string storageTabFigure() {
  auto page = StorageCleanViewController::create();
  page->view();
  page->viewWillAppear(false);
  return page->freeSpaceView().shownText();
}

// The device page's free size ("4.4GB") once its header has shown its figures.
std::string devicePageFigure() {
  DeviceInfoProcessState::shared() = DeviceInfoProcessState{};
  auto page = std::make_shared<DeviceInformationViewController>();
  page->view();
  page->viewWillAppear(false);
  platform::RunLoop::main().advanceBy(4);
  return page->storageFreeFigure()->text();
}

TEST(DeviceStoragePages, EveryProfilesStorageReadsAlikeOnTheStorageTabTheHomeAndTheDevicePage) {
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
  // The machine's volume: 500 GiB with 137.5 GiB to be had by this user (more free for the superuser).
  platform::SystemReaders::setFixedVolume(
      platform::VolumeStatistics{500 * kStorageGiB, 200 * kStorageGiB, 275 * kStorageGiB / 2});
  const std::vector<std::string> models = platform::availableDeviceProfiles();
  ASSERT_GE(models.size(), 7u);
  for (const std::string& model : models) {
    SCOPED_TRACE(model);
    ASSERT_TRUE(platform::Device::setProfile(model));
    const std::uint64_t capacity = platform::Device::current().profile().storageBytes;
    ASSERT_GE(capacity, 8 * kStorageGiB) << "the profile gives its capacity";
    ASSERT_LE(capacity, 64 * kStorageGiB);
    const std::string free = platform::format("%.1f", {static_cast<double>(capacity) * 0.275 / kStorageGiB});

    EXPECT_EQ(StorageHelper::getTotalSpace(), capacity);
    const std::optional<DiskReading> disk = DeviceReadings::getDiskInfo();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->totalBytes, static_cast<double>(capacity));
    EXPECT_EQ(storageTabFigure(), free);
    EXPECT_EQ(FunctionDirectionData::sharedSingleton().getStorageUsedPercentLeft(),
              platform::format(platform::localizedString("fuction_phoneOperation_leftStorage"), {free + "GB"}));
    EXPECT_EQ(devicePageFigure(), free + "GB");
  }
}

}  // namespace
