#include "platform/host/status_bar_items.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/battery_source.h"
#include "platform/device/carrier.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/scoped_environment_variable.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/time_zone.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/host/desktop_window.h"
#include "platform/host/frame_pacer.h"
#include "platform/host/window_frames.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// The time is formatted by a formatter kept from reading to reading, and kept for its minute: each
// reading still follows the locale, the zone and the clock of its moment, to the second the minute
// turns.
TEST(StatusBarItems, TheTimeFollowsTheLocaleZoneAndClockOfEachReading) {
  struct Case {
    const char* locale;
    const char* zone;
    double advance;  // seconds the clock moves first
    const char* time;
  };
  // The test clock starts at 22:13:20 UTC.
  const Case cases[] = {
      {"en_US", "GMT", 0, "10:13 PM"},
      {"en_US", "GMT", 0, "10:13 PM"},
      {"de_DE", "GMT", 0, "22:13"},
      {"de_DE", "Asia/Shanghai", 0, "06:13"},
      {"en_US", "Asia/Shanghai", 0, "6:13 AM"},
      {"en_US", "Asia/Shanghai", 120, "6:15 AM"},
      {"en_US", "Asia/Shanghai", 39, "6:15 AM"},
      {"en_US", "Asia/Shanghai", 1, "6:16 AM"},
  };
  for (const Case& c : cases) {
    Locale::setCurrent(c.locale);
    TimeZone::setDefault(*TimeZone::named(c.zone));
    testing::clock().advance(c.advance);
    EXPECT_EQ(readStatusBarItems().time, c.time) << c.locale << " " << c.zone;
  }
}

// Without a SIM card the status bar says so in the interface's language, as a phone does, and never
// names the device; a carrier shows its own name.
TEST(StatusBarItems, ThePlaceOfTheCarrierSaysNoSimWithoutOne) {
  ASSERT_FALSE(Carrier::current()) << "the profile has no SIM card";
  const struct {
    const char* language;
    const char* shown;
  } cases[] = {{"en", "No SIM"}, {"zh-Hans", "无SIM卡"}, {"zh-Hant", "沒有SIM卡"}, {"ja", "SIMなし"}};
  for (const auto& c : cases) {
    Languages::setPreferred({c.language});
    dropLocalizedStringCache();
    EXPECT_EQ(readStatusBarItems().carrier, c.shown) << c.language;
  }
  UserDefaults::standard().setObject(Value("Carrier One"), Carrier::kNameDefault);
  EXPECT_EQ(readStatusBarItems().carrier, "Carrier One");
}

// A battery whose reading the test sets; each change is announced as a source announces it.
class SetBattery final : public BatterySource {
 public:
  std::string name() const override { return "set"; }
  void start(std::function<void()> changed) override { changed_ = std::move(changed); }
  void stop() override { changed_ = nullptr; }
  BatteryReading reading() const override { return reading_; }
  void setLevel(double level) {
    reading_.level = level;
    if (changed_) changed_();
  }

 private:
  BatteryReading reading_{0.77, BatteryState::Unplugged};
  std::function<void()> changed_;
};

// The band shows the device's battery from the first reading, in whole percent, before the
// application turns monitoring on (as in the launch's first frames); the application reads it as
// unknown until then.
TEST(StatusBarItems, TheBatteryIsTheDevicesFromTheFirstReadingMonitoredOrNot) {
  auto source = std::make_unique<SetBattery>();
  SetBattery* battery = source.get();
  Device::setBatterySource(std::move(source));
  battery->setLevel(0.779);
  EXPECT_DOUBLE_EQ(readStatusBarItems().batteryLevel, 0.77);
  EXPECT_FALSE(readStatusBarItems().charging);
  EXPECT_EQ(Device::current().batteryLevel(), -1.0f);
  Device::current().setBatteryMonitoringEnabled(true);
  EXPECT_FLOAT_EQ(Device::current().batteryLevel(), 0.77f);
  EXPECT_DOUBLE_EQ(readStatusBarItems().batteryLevel, 0.77);
}

// A still screen under the status bar, shown in a desktop window through SDL's offscreen video
// driver, its frames paced and drawn as the host's are, and the band's items watched as the host
// watches them.
class StatusBarInTheWindow : public ::testing::Test {
 protected:
  static constexpr double kFrameInterval = 1.0 / 60;

  void SetUp() override {
    // The profile gives the screen its size: settled before the windows take it.
    Device::current().profile();
    window = std::make_shared<Window>();
    Locale::setCurrent("en_US");
    TimeZone::setDefault(*TimeZone::named("GMT"));
    auto source = std::make_unique<SetBattery>();
    battery = source.get();
    Device::setBatterySource(std::move(source));
    Device::current().setBatteryMonitoringEnabled(true);
    StatusBar::setItemsProvider(readStatusBarItems);
    window->setBackgroundColor(Color::fromRGB(0.19, 0.2, 0.23));
    window->makeKeyAndVisible();
    std::string reason;
    desktop = DesktopWindow::open("status bar", Screen::main().bounds().size, 1, &reason);
    ASSERT_TRUE(desktop) << reason;
    frames = std::make_unique<WindowFrames>(*desktop, 1);
    pacer = std::make_unique<FramePacer>(kFrameInterval, [this] {
      if (frames->present()) ++presented;
    });
    watch = std::make_unique<StatusBarItemsWatch>();
    pacer->requestFrame();
    ASSERT_TRUE(testing::settleFor(kFrameInterval, kFrameInterval));
  }

  void TearDown() override {
    watch.reset();
    pacer.reset();
    StatusBar::setItemsProvider(nullptr);
  }

  // The band's rows of a picture one pixel a point.
  static std::vector<std::uint8_t> bandOf(const PixelBuffer& pixels) {
    const auto end = pixels.bytes.begin() + static_cast<std::ptrdiff_t>(pixels.stride * StatusBar::kHeight);
    return {pixels.bytes.begin(), end};
  }

  ScopedEnvironmentVariable driver{"SDL_VIDEODRIVER", "dummy"};
  SetBattery* battery = nullptr;
  std::shared_ptr<Window> window;
  std::unique_ptr<DesktopWindow> desktop;
  std::unique_ptr<WindowFrames> frames;
  std::unique_ptr<FramePacer> pacer;
  std::unique_ptr<StatusBarItemsWatch> watch;
  int presented = 0;
};

// Nothing but the minute or the battery's level changes, and the window's band shows the new one
// with one frame of its own; within the minute a still screen draws nothing more.
TEST_F(StatusBarInTheWindow, TheBandShowsEachNewMinuteAndLevelWithNothingElseChanging) {
  ASSERT_EQ(presented, 1);
  const double start = nowSince1970();
  const double toNextMinute = (std::floor(start / 60) + 1) * 60 - start;
  struct Case {
    const char* change;
    std::function<void()> make;
    const char* time;  // the test clock starts at 22:13:20 UTC
  };
  const Case cases[] = {
      {"the clock crosses a minute", [&] { ASSERT_TRUE(testing::settleFor(toNextMinute + 1, 1)); }, "10:14 PM"},
      {"the battery loses 1 %", [&] {
         battery->setLevel(0.76);
         ASSERT_TRUE(testing::settle());
       }, "10:14 PM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // A picture of the screen brings the band up to date by itself: the last case's has been shown.
    ASSERT_TRUE(testing::settle());
    const std::vector<std::uint8_t> before = bandOf(desktop->shownPixels());
    const int framesBefore = presented;
    c.make();
    EXPECT_EQ(presented, framesBefore + 1) << "one frame for the band";
    const std::vector<std::uint8_t> shown = bandOf(desktop->shownPixels());
    EXPECT_NE(shown, before);
    EXPECT_EQ(readStatusBarItems().time, c.time);
    EXPECT_TRUE(shown == bandOf(snapshotScreen(1).pixels)) << "the window shows the band of the items read now";
  }
  const int framesBefore = presented;
  ASSERT_TRUE(testing::settleFor(30, 5));
  EXPECT_EQ(presented, framesBefore) << "a still screen within its minute draws nothing";
}

// Before the application monitors the battery the band follows its level all the same, with a frame
// of its own.
TEST_F(StatusBarInTheWindow, TheBandFollowsABatteryTheApplicationDoesNotMonitor) {
  Device::current().setBatteryMonitoringEnabled(false);
  ASSERT_TRUE(testing::settle());
  const int framesBefore = presented;
  battery->setLevel(0.52);
  ASSERT_TRUE(testing::settle());
  EXPECT_EQ(presented, framesBefore + 1);
  EXPECT_DOUBLE_EQ(readStatusBarItems().batteryLevel, 0.52);
  EXPECT_TRUE(bandOf(desktop->shownPixels()) == bandOf(snapshotScreen(1).pixels));
  EXPECT_EQ(Device::current().batteryLevel(), -1.0f);
}

}  // namespace
}  // namespace platform
