// The guidance model: the time estimate, the memory badge, the storage sizes and the draining-app
// texts, with fixed device readings.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "battery/ports/app_rank_port.h"
#include "battery/ports/device_status_port.h"
#include "net/config/remote_switch_config.h"
#include "platform/device/device.h"
#include "platform/device/location_manager.h"
#include "platform/device/status_bar_items.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/random.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/fixed_random.h"
#include "platform/testing/settle.h"
#include "platform/ui/screen.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/home/function_direction_data.h"
#include "shell/home/home_module.h"
#include "shell/home/promoted_app_test_support.h"
#include "tools/memory/mem_booster.h"
#include "tools/memory/memory_boost_test_support.h"
#include "tools/storage/storage_helper.h"

namespace {

using platform::Value;

void useHomeDevice(bool fourInch, const char* systemVersion = "6.1") {
  platform::DeviceProfile profile;
  profile.modelIdentifier = fourInch ? "iPhone5,1" : "iPhone4,1";
  profile.model = "iPhone";
  profile.systemVersion = systemVersion;
  platform::Device::setProfile(profile);
  platform::Screen::setMainBounds({320, fourInch ? 568.0 : 480.0});
}

// The status bar's data-network item shows Wi-Fi (5) or off (4).
void useRadios(bool wifi, bool gps, bool bluetooth, double brightness) {
  platform::UserDefaults::standard().setObject(Value(wifi ? 5 : 4), platform::StatusBarItems::kDataNetworkTypeDefault);
  platform::UserDefaults::standard().setBool(bluetooth, platform::StatusBarItems::kBluetoothEnabledDefault);
  platform::LocationManager::setLocationServicesEnabled(gps);
  platform::Screen::main().setBrightness(brightness);
}

// The usable-time list reads the device through the model: the brightness truncated, none before
// system 5, and no Wi-Fi on the first iPhone's second model (the model is read once a run).
TEST(FunctionDirectionDataTest, TheUsableTimeListReadsTheSwitchesAsTheModelDoes) {
  installHomeModule();
  const struct {
    const char* systemVersion;
    int brightness;
  } cases[] = {{"6.1", 56}, {"4.3", 0}};
  for (const auto& c : cases) {
    platform::DeviceProfile profile;
    profile.modelIdentifier = "iPhone1,2";
    profile.model = "iPhone";
    profile.systemVersion = c.systemVersion;
    platform::Device::setProfile(profile);
    useRadios(true, true, false, 0.567);
    const HistoryDeviceStatus status = deviceStatusPort().get()->updateDataStatus();
    EXPECT_FALSE(status.wifi) << "the Wi-Fi is on, but not for this model";
    EXPECT_TRUE(status.location);
    EXPECT_FALSE(status.bluetooth);
    EXPECT_EQ(status.brightness, c.brightness) << c.systemVersion;
  }
}

// The random number 27 gives the addend 0.07 hours; it is drawn once, so a later source changes
// nothing.
TEST(FunctionDirectionDataTest, TimeEstimateFollowsLevelDeviceAndSwitchesWithItsAddendDrawnOnce) {
  platform::random::install(std::make_shared<platform::testing::FixedRandom>(27));
  struct Case {
    bool fourInch;
    float level;
    bool wifi;
    bool gps;
    double brightness;
    double seconds;
  } cases[] = {
      {true, 0.8f, false, false, 1.0, 75642.48},  // 0.8 × 16.945 h × 1.55, factor 1
      {true, 0.75f, false, false, 1.0, 0.75 * 16.945 * 3600 * 1.55 * 0.75},
      {false, 0.25f, false, false, 1.0, 0.25 * 15.07 * 3600 * 1.55 * 0.5},
      {false, 0.5f, true, true, 0.5, 0.5 * 15.07 * 3600 * (1 + 0.01 * (15 + 10 + 5)) * 0.75},
  };
  for (const Case& c : cases) {
    useHomeDevice(c.fourInch);
    useRadios(c.wifi, c.gps, false, c.brightness);
    const double seconds = FunctionDirectionData::sharedSingleton().timeRemainWithBatteryPercent(c.level);
    EXPECT_NEAR(seconds, c.seconds, 0.01) << c.level;
    platform::random::install(std::make_shared<platform::testing::FixedRandom>(3));
    EXPECT_EQ(seconds, FunctionDirectionData::sharedSingleton().timeRemainWithBatteryPercent(c.level));
  }
  platform::random::install(nullptr);
  EXPECT_EQ(FunctionDirectionData::getHourFromRemainTime(75642.48), 21);
  EXPECT_EQ(FunctionDirectionData::getMinuteFromRemainTime(75642.48), 0);
}

TEST(FunctionDirectionDataTest, MemoryBadgeShowsOnlyAboveEightyPercentInSinglePrecision) {
  struct Case {
    std::uint64_t used;
    const char* notice;
    const char* text;
  } cases[] = {{80, "memory_hideBadge", "80"}, {81, "memory_showBadge", "81"}, {10, "memory_hideBadge", "10"}};
  for (const Case& c : cases) {
    MemBooster::sharedInstance().setMemorySource(std::make_shared<memorytest::ScriptedMemory>(c.used, 100 - c.used));
    std::string heard;
    platform::Dictionary info;
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {"memory_showBadge", "memory_hideBadge"}) {
      center.addObserver(&heard, name, nullptr, [&heard, &info, name](const platform::Notification& n) {
        heard = name;
        info = n.userInfo;
      });
    }
    EXPECT_EQ(FunctionDirectionData::sharedSingleton().getUsedRatePercent(), c.text);
    EXPECT_EQ(heard, c.notice) << c.used;
    if (heard == "memory_showBadge") {
      EXPECT_EQ(info["percentage"], Value(c.text));
    }
    center.removeObserver(&heard);
  }
}

TEST(FunctionDirectionDataTest, StorageSizesPickTheirUnit) {
  EXPECT_EQ(FunctionDirectionData::formatMegabytes(1536), "1.5GB");
  EXPECT_EQ(FunctionDirectionData::formatMegabytes(1024), "1024.0MB");
  EXPECT_EQ(FunctionDirectionData::formatMegabytes(2 * 1048576.0), "2.0TB");
}

// The used size is the volume's total less its free bytes, in the unit the free size would take.
TEST(FunctionDirectionDataTest, TheUsedStorageIsTheTotalLessTheFreeBytes) {
  constexpr std::uint64_t kMiB = 1 << 20;
  struct Case {
    std::uint64_t total;
    std::uint64_t free;
    const char* used;
  } cases[] = {{4096 * kMiB, 2560 * kMiB, "1.5GB"}, {2048 * kMiB, 1024 * kMiB, "1024.0MB"}, {0, 0, "0.0MB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used);
    StorageHelper::setVolumeSource([c] { return std::optional<StorageVolumeFigures>({c.total, c.free}); });
    EXPECT_EQ(FunctionDirectionData::sharedSingleton().getStorageLeft(), c.used);
  }
  StorageHelper::setVolumeSource(nullptr);
}

// Memory with room to spare still reads "needs a boost" in the words of a finished boost, and
// "good" in the condition's own words.
TEST(FunctionDirectionDataTest, AFinishedBoostsConditionAlwaysAsksForABoost) {
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
  MemBooster::sharedInstance().setMemorySource(std::make_shared<memorytest::ScriptedMemory>(10, 90));
  FunctionDirectionData& data = FunctionDirectionData::sharedSingleton();
  platform::Color color = FunctionDirectionData::warningColor();
  EXPECT_EQ(data.getPhoneOperationCondition(&color), platform::localizedString("funtion_operation_good"));
  EXPECT_EQ(color, platform::Color::whiteColor());
  EXPECT_EQ(data.getPhoneOperationConditionWhenClearCompleted(), "Needs a boost");
}

TEST(FunctionDirectionDataTest, TheTimeTextPadsHoursAndMinutesBelowTen) {
  struct Case {
    const char* language;
    double seconds;
    const char* text;
  } cases[] = {{"en", 3725, "01h 02min"}, {"en", 40000, "11h 06min"}, {"en", 36659.9, "10h 10min"},
               {"zh-Hans", 0, "00小时00分钟"}, {"ja", 35999, "09時間59分"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    platform::Languages::setPreferred({c.language});
    platform::dropLocalizedStringCache();
    EXPECT_EQ(FunctionDirectionData::formateTime(c.seconds), c.text);
  }
}

TEST(FunctionDirectionDataTest, DrainingAppsLeaveOutTheOwnProcessFromTextsButNotFromTheCount) {
  platform::Languages::setPreferred({"zh-Hans"});
  platform::dropLocalizedStringCache();
  platform::Array apps{Value::dictionary({{"p", "Corvane"}, {"l", 5}, {"Cn", "省电"}}),
                       Value::dictionary({{"p", "Maps"}, {"l", 3}, {"Cn", "地图"}}),
                       Value::dictionary({{"p", "Game"}, {"l", 4}, {"Cn", "游戏"}})};
  const platform::Dictionary texts = FunctionDirectionData::powerConsumpAppsDic(apps);
  EXPECT_EQ(texts.at("rightContent").stringValue(), "游戏等");
  EXPECT_EQ(texts.at("leftContent").stringValue(), "2个耗电应用");
  EXPECT_EQ(FunctionDirectionColor::of(texts.at("contentColor")), FunctionDirectionData::warningColor());
  EXPECT_EQ(FunctionDirectionData::powerConsumpAppCount(apps), 3);
  apps.erase(apps.begin());
  EXPECT_EQ(FunctionDirectionData::powerConsumpAppCount(apps), 1);
  EXPECT_EQ(FunctionDirectionData::powerConsumpAppCount(std::nullopt), -1);
}

TEST(FunctionDirectionDataTest, RegistersForTheApplicationsLifeWhenMade) {
  CorvaneAppDelegate delegate;
  FunctionDirectionData& data = FunctionDirectionData::sharedSingleton();
  EXPECT_EQ(delegate.appControlObserverCount(), 1u);
  delegate.removeAppControlObserver(&data);
  EXPECT_EQ(delegate.appControlObserverCount(), 0u) << "the one registered is the model";
}

TEST(FunctionDirectionDataTest, DrainingAppsAreFoundOffTheMainThreadAndAnnounced) {
  std::atomic<bool> askedOnMain{true};
  // One draining game; the rank notes whether it was asked on the main thread.
  class OneDrainingGame final : public AppRankPort {
   public:
    explicit OneDrainingGame(std::atomic<bool>& askedOnMain) : askedOnMain_(askedOnMain) {}
    Value runningAppsAboveLevel(int) const override {
      askedOnMain_ = platform::RunLoop::isMainThread();
      return Value(platform::Array{Value::dictionary({{"p", "Game"}, {"l", 4}, {"en", "Game"}})});
    }

   private:
    std::atomic<bool>& askedOnMain_;
  };
  appRankPort().install(std::make_shared<OneDrainingGame>(askedOnMain));
  int announced = 0;
  platform::NotificationCenter::defaultCenter().addObserver(&announced, FunctionDirectionData::kPowerConsumpAppCountNotification,
                                                            nullptr, [&announced](const platform::Notification&) { ++announced; });
  FunctionDirectionData& data = FunctionDirectionData::sharedSingleton();
  data.appControlWillResume(nullptr, {});
  EXPECT_TRUE(data.getPowerConsumpAppsInfo().empty());  // the first answer is the old texts
  platform::testing::settleFor(5);  // within 10 s of becoming active it waits 5 s
  ASSERT_FALSE(data.isPowerConsumpJobRunning());
  EXPECT_FALSE(askedOnMain);
  EXPECT_EQ(announced, 1);
  EXPECT_FALSE(data.getPowerConsumpAppsInfo().empty());

  // Ten seconds after becoming active the count starts at once, on a thread of its own too.
  platform::testing::settleFor(10);
  askedOnMain = true;
  EXPECT_EQ(data.getPowerConsumpAppCount(), 0) << "the first answer is the old count";
  platform::testing::settle();
  EXPECT_FALSE(askedOnMain);
  EXPECT_EQ(data.getPowerConsumpAppCount(), 1);
  EXPECT_EQ(announced, 2);
  platform::NotificationCenter::defaultCenter().removeObserver(&announced);
}

}  // namespace

// The promoted app's texts come in the guidance's own language codes ("Cn", "tw", "en", "ja"); an
// English interface has no promoted app, and neither has a Chinese one with the market switched off.
TEST(FunctionDirectionDataTest, ThePromotedAppsTextsFollowTheLanguageCode) {
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
      std::make_shared<RemoteSwitchConfig>(Value::dictionary({{"i.s.a", 1}})));
  platform::Languages::setPreferred({"zh-Hans"});
  platform::testing::HttpTestServer server;
  home_testing::servePromotedApp(
      server, Value::dictionary({{"l_word", Value::dictionary({{"Cn", "限免"}, {"tw", "限時免費"}, {"en", "Free today"}})},
                                 {"r_word", Value::dictionary({{"Cn", "潮汐钟"}, {"tw", "潮汐鐘"}, {"en", "Tide Clock"}})},
                                 {"type", "1"},
                                 {"info", Value::dictionary({})}}));
  const struct {
    const char* language;
    const char* left;
    const char* right;
  } cases[] = {{"zh-Hans", "限免", "潮汐钟"},
               {"zh-Hant", "限時免費", "潮汐鐘"},
               {"en", "", ""},
               // A Chinese interface whose first language is not one of the two codes' own takes "en".
               {"zh-Hant-TW", "Free today", "Tide Clock"}};
  for (const auto& c : cases) {
    platform::Languages::setPreferred({c.language, "ja"});
    EXPECT_EQ(FunctionDirectionData::getPreferredLanguage(), c.language) << "the first entry, as listed";
    EXPECT_EQ(FunctionDirectionData::getPushMarketAppLeftContent(), c.left) << c.language;
    EXPECT_EQ(FunctionDirectionData::getPushMarketAppRightContent(), c.right) << c.language;
  }
  platform::Languages::setPreferred({"zh-Hans"});
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(
      std::make_shared<RemoteSwitchConfig>(Value::dictionary({{"i.s.a", 0}})));
  EXPECT_EQ(FunctionDirectionData::getPushMarketAppLeftContent(), "");
}
