#pragma once
// Helpers shared by the device tests: fake files under the test's home and a recorder of the
// battery's change notices with the virtual time they came at.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/device_battery.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/testing/test_environment.h"

namespace platform::testsupport {

// Writes the text to the path under the test's home, making folders on the way; the full path.
inline std::string writeHomeFile(const std::string& relative, const std::string& text) {
  std::string path = testing::homePath() + "/" + relative;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  EXPECT_TRUE(files::writeFile(path, text)) << path;
  return path;
}

struct BatteryNotice {
  double at;  // seconds since the recorder was made
  std::string what;  // "state" or "level"
  float level;
  int state;

  friend bool operator==(const BatteryNotice&, const BatteryNotice&) = default;
  friend std::ostream& operator<<(std::ostream& out, const BatteryNotice& n) {
    return out << n.what << "@" << n.at << " level " << n.level << " state " << n.state;
  }
};

// Records each battery notice with the device's level and state as an observer sees them.
class BatteryNoticeRecorder {
 public:
  BatteryNoticeRecorder() : start_(nowSince1970()) {
    observe(kDeviceBatteryStateDidChangeNotification, "state");
    observe(kDeviceBatteryLevelDidChangeNotification, "level");
  }
  ~BatteryNoticeRecorder() { NotificationCenter::defaultCenter().removeObserver(this); }

  std::vector<BatteryNotice> notices;

 private:
  void observe(const char* name, const char* what) {
    NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this, what](const Notification&) {
      const Device& device = Device::current();
      notices.push_back({nowSince1970() - start_, what, device.batteryLevel(),
                         static_cast<int>(device.batteryState())});
    });
  }

  double start_;
};

}  // namespace platform::testsupport
