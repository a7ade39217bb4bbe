// The power-mode screen: the rows each model gets, the states read from the readers, the total,
// the captions, and the help row's opening and closing with presses during its animation ignored.

#include <gtest/gtest.h>

#include "battery/core/battery_charging.h"
#include "platform/device/device.h"
#include "platform/device/location_manager.h"
#include "platform/device/status_bar_items.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"
#include "tools/power/state_switcher_view_controller.h"

namespace {

class CountingPowerScreenListener : public StateSwitcherViewControllerDelegate {
 public:
  void stateSwitcherViewControllerDidChangeState(StateSwitcherViewController&, const platform::Value&) override {
    ++changes;
  }
  int changes = 0;
};

class StateSwitcherScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"en"});
    setStatusBar(5);
    platform::UserDefaults::standard().setBool(false, platform::StatusBarItems::kBluetoothEnabledDefault);
    platform::LocationManager::setLocationServicesEnabled(true);
    platform::Screen::main().setBrightness(0.5);
  }
  static void setStatusBar(int value) {
    platform::UserDefaults::standard().setObject(platform::Value(value), platform::StatusBarItems::kDataNetworkTypeDefault);
  }
  static void useModel(const std::string& model) {
    platform::DeviceProfile profile;
    profile.modelIdentifier = model;
    profile.model = model.starts_with("iPod") ? "iPod touch" : "iPhone";
    platform::Device::setProfile(profile);
  }
  std::shared_ptr<StateSwitcherViewController> open() {
    window_ = std::make_shared<platform::Window>();
    window_->makeKeyAndVisible();
    auto screen = std::make_shared<StateSwitcherViewController>();
    window_->addSubview(screen->view());
    return screen;
  }
  static const SwitcherModal* switchOfType(const StateSwitcherViewController& screen, std::int32_t type) {
    for (const auto& row : screen.datas()) {
      if (row->switcher() && row->switcher()->switcherType() == type) return row->switcher().get();
    }
    return nullptr;
  }
  static StateSwitcherCell& cellAt(StateSwitcherViewController& screen, int row) {
    auto& list = static_cast<platform::TableView&>(*screen.view());
    return static_cast<StateSwitcherCell&>(*list.cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
  }
  static void advance(double seconds) { platform::RunLoop::main().advanceBy(seconds); }

  std::shared_ptr<platform::Window> window_;
};

struct PowerRowsCase {
  const char* model;
  bool wifi;
  bool data;
};

class StateSwitcherRowsTest : public StateSwitcherScreenTest, public ::testing::WithParamInterface<PowerRowsCase> {};

TEST_P(StateSwitcherRowsTest, RowsPerModel) {
  const PowerRowsCase c = GetParam();
  useModel(c.model);
  auto screen = open();
  EXPECT_EQ(switchOfType(*screen, SwitcherModal::kWifi) != nullptr, c.wifi);
  EXPECT_EQ(switchOfType(*screen, SwitcherModal::kDataNetwork) != nullptr, c.data);
  EXPECT_EQ(screen->datas().size(), 4u + c.wifi + c.data);
  EXPECT_EQ(screen->datas()[0]->dataType(), StateSwitcherData::kTitleRow);
}

INSTANTIATE_TEST_SUITE_P(Models, StateSwitcherRowsTest,
                         ::testing::Values(PowerRowsCase{"iPhone1,2", false, true}, PowerRowsCase{"iPod4,1", true, false},
                                           PowerRowsCase{"iPhone5,2", true, true}));

TEST_F(StateSwitcherScreenTest, ConnectionAndBrightnessStates) {
  struct Case {
    int statusBar;
    std::int32_t wifi;
    std::int32_t data;
  };
  auto screen = open();
  for (Case c : {Case{1, 0, 1}, Case{2, 0, 1}, Case{3, 1, 0}, Case{5, 1, 0}, Case{4, 0, 0}}) {
    setStatusBar(c.statusBar);
    screen->updateDataStatus();
    EXPECT_EQ(switchOfType(*screen, SwitcherModal::kWifi)->state(), c.wifi) << c.statusBar;
    EXPECT_EQ(switchOfType(*screen, SwitcherModal::kDataNetwork)->state(), c.data) << c.statusBar;
  }
  EXPECT_EQ(switchOfType(*screen, SwitcherModal::kBrightness)->state(), SwitcherModal::kDim) << "0.5 reads as dim";
  platform::Screen::main().setBrightness(0.7);
  screen->updateDataStatus();
  EXPECT_EQ(switchOfType(*screen, SwitcherModal::kBrightness)->state(), SwitcherModal::kBright);
}

TEST_F(StateSwitcherScreenTest, TheTotalCountsBrightnessAlwaysAndOnlySwitchesThatAreOn) {
  setStatusBar(5);  // Wi-Fi on, data off; location on; Bluetooth off
  auto screen = open();
  const SwitcherModal& wifi = *switchOfType(*screen, SwitcherModal::kWifi);
  const SwitcherModal& location = *switchOfType(*screen, SwitcherModal::kLocation);
  const SwitcherModal& light = *switchOfType(*screen, SwitcherModal::kBrightness);
  auto minutes = [](double seconds) { return static_cast<double>(static_cast<std::int64_t>(seconds) / 60 * 60); };
  ASSERT_GT(wifi.time(), 0);
  EXPECT_EQ(screen->totalTime(), minutes(wifi.time()) + minutes(location.time()) + minutes(screen->lighttTime(light)));
  EXPECT_DOUBLE_EQ(screen->lighttTime(light), light.time() * 2 * 0.5);

  EXPECT_EQ(cellAt(*screen, 0).textLabel3a().text(), StateSwitcherViewController::_textFromTime(screen->totalTime()));
  StateSwitcherCell& wifiRow = cellAt(*screen, 1);
  EXPECT_EQ(wifiRow.textLabel2().text(), platform::localizedString("stateswitcher_tableview_toExtend"));
  EXPECT_EQ(wifiRow.textLabel3a().textColor(), platform::Color::fromRGB255(161, 227, 1));
  StateSwitcherCell& dataRow = cellAt(*screen, 2);
  EXPECT_EQ(dataRow.textLabel2().text(), platform::localizedString("stateswitcher_tableview_hasExtended"));
  EXPECT_EQ(dataRow.textLabel3a().textColor(), platform::Color::whiteColor());
  EXPECT_EQ(StateSwitcherViewController::_textFromTime(10800 + 37 * 60 + 59), "3 h 37 min");
}

TEST_F(StateSwitcherScreenTest, HelpRowsOpenCloseAndIgnorePressesWhileMoving) {
  auto screen = open();
  auto& list = static_cast<platform::TableView&>(*screen->view());
  const std::size_t rows = screen->datas().size();
  list.delegate()->didSelectRowAtIndexPath(list, platform::IndexPath::forRow(0, 0));
  EXPECT_FALSE(screen->isButtonPressed()) << "the title row opens nothing";

  list.delegate()->didSelectRowAtIndexPath(list, platform::IndexPath::forRow(2, 0));
  EXPECT_TRUE(screen->isButtonPressed());
  EXPECT_EQ(screen->datas().size(), rows + 1);
  EXPECT_EQ(screen->datas()[3]->dataType(), StateSwitcherData::kHelpRow);
  EXPECT_FALSE(list.isScrollEnabled());
  screen->_deleteWebViewCell();
  EXPECT_TRUE(screen->isButtonPressed()) << "a press during the opening is ignored";
  advance(0.3);
  EXPECT_FALSE(screen->isDoAnimationIng());

  // Another row's button while one is open only closes the open one.
  cellAt(*screen, 4).button().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_FALSE(screen->isButtonPressed());
  advance(0.7);
  EXPECT_EQ(screen->datas().size(), rows);
  EXPECT_FALSE(screen->insertCellIndexPath());
  EXPECT_TRUE(list.isScrollEnabled());
}

// A tap on a row opens its help and leaves the row selected; a skin change makes the help views
// again, in the new skin.
TEST_F(StateSwitcherScreenTest, ATappedRowStaysSelectedAndASkinChangeMakesTheHelpViewsAgain) {
  auto screen = open();
  auto& list = static_cast<platform::TableView&>(*screen->view());
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(cellAt(*screen, 2)));
  EXPECT_TRUE(screen->isButtonPressed());
  EXPECT_EQ(list.indexPathForSelectedRow(), platform::IndexPath::forRow(2, 0));
  advance(0.3);
  const std::shared_ptr<platform::View> help = screen->datas()[1]->webView();
  ASSERT_TRUE(help);
  platform::NotificationCenter::defaultCenter().post("skin.notification.didChange");
  EXPECT_FALSE(screen->isButtonPressed());
  ASSERT_TRUE(screen->datas()[1]->webView());
  EXPECT_NE(screen->datas()[1]->webView(), help);
  EXPECT_EQ(screen->datas()[1]->webView()->tag(), 1000);
  advance(1);
}

TEST_F(StateSwitcherScreenTest, ResumingRereadsEverySwitchAndOnlyAJumpToChargeCloses) {
  auto screen = open();
  auto listener = std::make_shared<CountingPowerScreenListener>();
  screen->setDelegate(listener);
  const std::string totalBefore = cellAt(*screen, 0).textLabel3a().text();
  setStatusBar(4);  // Wi-Fi switched off in the system's settings meanwhile
  platform::NotificationCenter::defaultCenter().post("cp.ct");
  EXPECT_EQ(listener->changes, 5) << "once per switch, changed or not";
  EXPECT_EQ(switchOfType(*screen, SwitcherModal::kWifi)->state(), 0);
  EXPECT_EQ(cellAt(*screen, 0).textLabel3a().text(), StateSwitcherViewController::_textFromTime(screen->totalTime()));
  EXPECT_NE(cellAt(*screen, 0).textLabel3a().text(), totalBefore) << "the title row's total follows the switches";

  auto& list = static_cast<platform::TableView&>(*screen->view());
  list.delegate()->didSelectRowAtIndexPath(list, platform::IndexPath::forRow(1, 0));
  advance(0.3);
  auto jump = [](const char* page) {
    platform::NotificationCenter::defaultCenter().post("onTabBarControllerWillJumpToViewController.notification",
                                                       nullptr, {{"name", platform::Value(page)}});
  };
  jump("history");
  EXPECT_TRUE(screen->isButtonPressed());
  jump("charge");
  EXPECT_FALSE(screen->isButtonPressed());
  advance(1);
}

TEST_F(StateSwitcherScreenTest, ASwitchSetFromOutsideTakesTheValueByItsType) {
  auto screen = open();
  const struct {
    std::int32_t type;
    std::optional<platform::Value> value;
    std::int32_t state;
  } cases[] = {
      {1, platform::Value(true), 1}, {1, platform::Value(false), 0}, {2, std::nullopt, 0},
      {5, platform::Value(1), 1},    {4, platform::Value(2), 2},     {4, platform::Value(1), 0},
      {4, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    screen->setStateValue(c.value, c.type);
    ASSERT_TRUE(switchOfType(*screen, c.type)) << c.type;
    EXPECT_EQ(switchOfType(*screen, c.type)->state(), c.state) << c.type;
  }
  screen->setStateValue(platform::Value(true), 9);  // no such switch: nothing happens
}

TEST_F(StateSwitcherScreenTest, TheNightScreenShowingClosesAnOpenHelpRow) {
  auto screen = open();
  auto& list = static_cast<platform::TableView&>(*screen->view());
  list.delegate()->didSelectRowAtIndexPath(list, platform::IndexPath::forRow(2, 0));
  advance(0.3);
  ASSERT_TRUE(screen->isButtonPressed());
  screen->onScreenSafeViewWillShow(nullptr);
  EXPECT_TRUE(screen->isButtonPressed()) << "only a notification closes it";
  platform::Notification shown{"n.sss", nullptr, {}};
  screen->onScreenSafeViewWillShow(&shown);
  EXPECT_FALSE(screen->isButtonPressed());
}

// Nothing adds the screen to the charging state machine. Told of a new level it redraws its rows, so
// a brightness that moved without switching the row shows its new time; the state changes redraw
// nothing.
TEST_F(StateSwitcherScreenTest, ANewBatteryLevelRedrawsTheRowsAndTheStatesLeaveThemAlone) {
  auto screen = open();
  int lightRow = 0;
  while (lightRow < static_cast<int>(screen->datas().size()) &&
         !(screen->datas()[lightRow]->switcher() &&
           screen->datas()[lightRow]->switcher()->switcherType() == SwitcherModal::kBrightness)) {
    ++lightRow;
  }
  const std::string before = cellAt(*screen, lightRow).textLabel3a().text();
  platform::Screen::main().setBrightness(0.6);  // still dim: the row's switch stays as it is
  const std::string expected =
      StateSwitcherViewController::_textFromTime(screen->lighttTime(*switchOfType(*screen, SwitcherModal::kBrightness)));
  ASSERT_NE(expected, before);

  BatteryCharging& machine = BatteryCharging::sharedInstance();
  screen->onChargingStateChange(machine, ChargingState::Fast, ChargingState::Continuous);
  screen->onBatteryStateChange(machine, platform::BatteryState::Charging, platform::BatteryState::Full);
  EXPECT_EQ(cellAt(*screen, lightRow).textLabel3a().text(), before);
  screen->onBatteryLevelChange(machine, 0.5f, 0.51f);
  EXPECT_EQ(cellAt(*screen, lightRow).textLabel3a().text(), expected);
}

// Outside a Chinese interface the captions and times stand 30 points further right, in the title
// row as in the switch rows.
TEST(StateSwitcherCellTest, OutsideAChineseInterfaceCaptionsAndTimesStand30PointsFurtherRight) {
  auto place = [](const char* language, std::int32_t type) {
    platform::Languages::setPreferred({language});
    StateSwitcherCell cell;
    cell.setCellType(type);
    return std::pair{cell.textLabel2().frame(), cell.textLabel3a().frame()};
  };
  for (std::int32_t type : {StateSwitcherCell::kTitleCell, StateSwitcherCell::kSwitchCell}) {
    const auto chinese = place("zh-Hans", type);
    for (const char* language : {"en", "ja"}) {
      const auto foreign = place(language, type);
      EXPECT_EQ(foreign.first, chinese.first.offsetBy(30, 0)) << language << " " << type;
      EXPECT_EQ(foreign.second, chinese.second.offsetBy(30, 0)) << language << " " << type;
      EXPECT_LE(foreign.second.maxX(), 320) << language << " " << type;
    }
  }
}

}  // namespace
