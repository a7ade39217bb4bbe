// The power-mode readers and models: the status bar's connection codes, the null-keeping refresh,
// the switch's logos and the time gained by switching a setting off.

#include <gtest/gtest.h>

#include "platform/device/status_bar_items.h"
#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "tools/power/power_status_readers.h"
#include "tools/power/switcher_modal.h"

namespace {

void setStatusBarDataNetwork(platform::Value value) {
  platform::UserDefaults::standard().setObject(value, platform::StatusBarItems::kDataNetworkTypeDefault);
}

TEST(NetworkTypeTest, StatusBarValuesMapToConnectionCodes) {
  struct Case {
    int statusBar;
    std::int32_t code;
    const char* text;
  };
  for (Case c : {Case{1, 4, "gprs"}, Case{2, 3, "3g"}, Case{3, 1, "wifi"}, Case{4, 0, "OFF"}, Case{5, 1, "wifi"},
                 Case{0, 0, "OFF"}, Case{6, 0, "OFF"}}) {
    setStatusBarDataNetwork(platform::Value(c.statusBar));
    EXPECT_EQ(NetworkType::instance().type(), c.code) << c.statusBar;
    EXPECT_EQ(NetworkType::instance().typeString(), c.text) << c.statusBar;
  }
}

// The debugging dump names each view's class and its subviews', depth first; no view, no line.
TEST(NetworkTypeTest, TheDumpLogsEachViewWithItsSubviewsDepthFirst) {
  auto root = std::make_shared<platform::View>();
  auto middle = std::make_shared<platform::View>();
  root->addSubview(middle);
  middle->addSubview(std::make_shared<platform::Label>());
  platform::LogCapture log;
  NetworkType::dumpSubView(root.get());
  NetworkType::dumpSubView(nullptr);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"tools: platform::View subviews: platform::View",
                                                    "tools: platform::View subviews: platform::Label",
                                                    "tools: platform::Label subviews:"}));
}

TEST(NetworkTypeTest, NoItemReadsOffAndANullValueKeepsItsField) {
  NetworkType& reader = NetworkType::instance();
  reader.ValueFromStatusBar(platform::DataNetworkItem{platform::Value(2), platform::Value(3), platform::Value(-55)});
  reader.ValueFromStatusBar(
      platform::DataNetworkItem{platform::Value(5), platform::Value::null(), platform::Value(-70)});
  EXPECT_EQ(reader.dataNetworkType(), 5);
  EXPECT_EQ(reader.wifiStrengthBars(), 3) << "a null value leaves the earlier reading";
  EXPECT_EQ(reader.wifiStrengthRaw(), -70);

  reader.ValueFromStatusBar(std::nullopt);
  EXPECT_EQ(reader.dataNetworkType(), 0);
  EXPECT_EQ(reader.wifiStrengthBars(), 0);
  EXPECT_EQ(NetworkType::codeForStatusBarValue(std::nullopt), NetworkType::kOff);
}

TEST(NetworkTypeTest, BluetoothFollowsTheConfiguredItem) {
  platform::UserDefaults::standard().setBool(true, platform::StatusBarItems::kBluetoothEnabledDefault);
  EXPECT_TRUE(BTStatus::Enable());
  platform::UserDefaults::standard().setBool(false, platform::StatusBarItems::kBluetoothEnabledDefault);
  EXPECT_FALSE(BTStatus::Enable());
}

TEST(PowerSaveTimeTest, WeightsBasesAndLevelFactors) {
  struct Case {
    const char* key;
    float level;
    bool fourInch;
    double seconds;
  };
  for (Case c : {Case{"SavePower.Wifi", 1.0f, false, 10800}, Case{"SavePower.Bluetooth", 0.5f, true, 2278.125},
                 Case{"SavePower.3G", 0.75f, false, 0.75 * 54000 * 0.01 * 15 * 0.75},
                 Case{"SavePower.Gps", 0.25f, false, 0.25 * 54000 * 0.01 * 10 * 0.5},
                 Case{"SavePower.Light", 0.76f, true, static_cast<double>(0.76f) * 60750 * 0.01 * 5}, Case{"SavePower.Other", 1, false, -1}}) {
    EXPECT_DOUBLE_EQ(PowerSaveTime::timeCanSaveWhenTurnOffSwitcher(c.key, c.level, c.fourInch), c.seconds) << c.key;
  }
  EXPECT_EQ(PowerSaveTime::timeCanSaveWhenTurnOffSwitcher(std::nullopt, 1, false), -1);
}

class CountingSwitcherRow : public SwitcherModalDelegate {
 public:
  void switcherModalDidChangeValue(SwitcherModal&) override { ++calls; }
  int calls = 0;
};

TEST(SwitcherModalTest, EverySetStateTellsTheDelegateAndTypesOutsideKeepLogoAndTime) {
  auto row = std::make_shared<CountingSwitcherRow>();
  SwitcherModal wifi;
  wifi.setSwitcherType(SwitcherModal::kWifi);
  wifi.setDelegate(row);
  wifi.setState(1);
  wifi.setState(1);
  EXPECT_EQ(row->calls, 2) << "the same state is told again";
  EXPECT_NE(wifi.logo(), nullptr);
  EXPECT_GT(wifi.time(), 0);

  SwitcherModal odd;
  odd.setSwitcherType(6);
  odd.setDelegate(row);
  odd.setTime(42);
  odd.setState(1);
  EXPECT_EQ(odd.time(), 42);
  EXPECT_EQ(odd.logo(), nullptr);
  EXPECT_EQ(row->calls, 3);
}

TEST(SwitcherModalTest, BrightnessLogosAndFlips) {
  EXPECT_EQ(SwitcherModal::logoName(SwitcherModal::kBrightness, 0), "state_light_100.png");
  EXPECT_EQ(SwitcherModal::logoName(SwitcherModal::kBrightness, 1), "state_light_50.png");
  EXPECT_EQ(SwitcherModal::logoName(SwitcherModal::kBrightness, 2), "state_light_20.png");
  EXPECT_EQ(SwitcherModal::logoName(SwitcherModal::kBluetooth, 0), "state_location_bluetooth_off.png");
  SwitcherModal light;
  light.setSwitcherType(SwitcherModal::kBrightness);
  light.change();
  EXPECT_EQ(light.state(), SwitcherModal::kDim);
  light.change();
  EXPECT_EQ(light.state(), SwitcherModal::kBright);
}

class CountingScreen : public StateSwitcherDataDelegate {
 public:
  void stateSwitcherDataDidChangeModalValue(StateSwitcherData& row) override { last = &row; }
  StateSwitcherData* last = nullptr;
};

TEST(StateSwitcherDataTest, TheRowPassesItsSwitchChangesOn) {
  auto switcher = std::make_shared<SwitcherModal>();
  switcher->setSwitcherType(SwitcherModal::kLocation);
  auto row = StateSwitcherData::initWithDictionary({StateSwitcherData::kSwitchRow, 7, "GPS", nullptr, nullptr, switcher});
  auto screen = std::make_shared<CountingScreen>();
  row->setDelegate(screen);
  switcher->setState(1);
  EXPECT_EQ(screen->last, row.get());
  EXPECT_EQ(row->time(), 7);
}

}  // namespace
