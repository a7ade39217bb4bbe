// The tip strip: its time texts, the charge-plan and weather rows with their off icons, the
// alternating bad-weather face, the PM2.5 row and what a press hands to the home tab. The weather
// row half way through a roll goes to gallery/home_weather_roll_zh-Hans.png for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/stats/tqm_stat.h"
#include "platform/device/location_manager.h"
#include "platform/device/reachability.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/testing/gallery_path.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/snapshot.h"
#include "shell/home/top_tip_notification_view.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/facade/weather_sync_adapter.h"

namespace {

// A switched-on weather with a city, a forecast and a PM2.5 value; tests change its fields.
struct StripWeather {
  bool enabled = true;
  std::optional<std::string> range = "12/20℃";
  std::string pm = "75";
  bool alert = false;
};

// Answers as the home tab does, from the weather above and a fixed plan.
class FakeStripDelegate final : public TopTipNotificationViewDelegate {
 public:
  explicit FakeStripDelegate(std::shared_ptr<StripWeather> weather) : weather_(std::move(weather)) {}
  std::optional<platform::Date> plan;
  std::vector<std::string> presses;
  bool getChargePlanEnable() override { return plan.has_value(); }
  std::optional<platform::Date> getRecentChargePlan() override { return plan; }
  std::string getRecentChargePlanTypeDescription() override { return "Charge"; }
  bool getWeatherInfoEnable() override { return weather_->enabled; }
  std::optional<std::string> getRecentWeatherLocation() override { return "Hangzhou"; }
  std::string getRecentWeatherTemperatureRange() override { return weather_->range.value_or(""); }
  int getRecentWeatherCode() override { return 3; }
  bool getPMInfoEnable() override { return weather_->enabled && !weather_->pm.empty(); }
  std::string getPMNumberValue() override { return weather_->pm; }
  bool shouldShowUp() override { return true; }
  std::optional<std::string> getAlertTitile() override {
    return weather_->alert ? std::optional<std::string>("Typhoon") : std::nullopt;
  }
  std::optional<std::string> getAlertShowIconName() override {
    return weather_->alert ? std::optional<std::string>("weatherAlert_1") : std::nullopt;
  }
  std::optional<std::string> getAlertShowIconBackName() override {
    return weather_->alert ? std::optional<std::string>("weather_Alert_back_2.png") : std::nullopt;
  }
  void userPressedTopAlarmButton() override { presses.push_back("alarm"); }
  void userPressedTopWeatherButton(bool on, bool search) override {
    presses.push_back(std::string("weather ") + (on ? "on" : "off") + (search ? " search" : ""));
  }
  void userPressedTopPMButton(bool on) override { presses.push_back(std::string("pm ") + (on ? "on" : "off")); }

 private:
  std::shared_ptr<StripWeather> weather_;
};

struct StripFixture {
  std::shared_ptr<StripWeather> weather = std::make_shared<StripWeather>();
  std::shared_ptr<FakeStripDelegate> delegate = std::make_shared<FakeStripDelegate>(weather);
  std::shared_ptr<TopTipNotificationView> strip;

  explicit StripFixture(const char* language) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    strip = std::make_shared<TopTipNotificationView>(platform::Rect(208, 0, 116, 150));
    strip->setDelegate(delegate);
  }
};

platform::Date stripLocalTime(int hour, int minute) {
  platform::DateComponents parts;
  parts.year = 2026;
  parts.month = 12;
  parts.day = 12;
  parts.hour = hour;
  parts.minute = minute;
  return *platform::Calendar().date(parts);
}

TEST(TopTipNotificationViewTest, PlanTimesFollowTheClockStyleAndLanguage) {
  struct Case {
    const char* locale;
    const char* language;
    int hour, minute;
    std::string text;
  } cases[] = {
      {"en_US", "en", 0, 5, " 0:05 " + std::string("AM")},
      {"en_US", "en", 12, 30, "12:30 PM"},
      {"en_GB", "en", 13, 5, "13:05"},
      {"en_GB", "en", 9, 5, " 9:05"},
  };
  for (const Case& c : cases) {
    platform::Locale::setCurrent(c.locale);
    StripFixture fixture(c.language);
    EXPECT_EQ(TopTipNotificationView::getStringFromDate(stripLocalTime(c.hour, c.minute)), c.text) << c.locale;
  }
  platform::Locale::setCurrent("en_US");  // a 12-hour clock with a Chinese interface
  StripFixture chinese("zh-Hans");
  const std::string text = TopTipNotificationView::getStringFromDate(stripLocalTime(12, 30));
  EXPECT_EQ(text, platform::localizedString("p.m_time") + " 12:30");  // marker first in Chinese
}

TEST(TopTipNotificationViewTest, RowsFillFromTheAnswersOrGiveWayToTheirOffIcons) {
  StripFixture fixture("en");
  fixture.delegate->plan = stripLocalTime(23, 0);
  fixture.strip->refresh();
  EXPECT_EQ(fixture.strip->alarmButton().alpha(), 1);
  EXPECT_TRUE(fixture.strip->alarmDisabledButton().isHidden());
  EXPECT_EQ(fixture.strip->weatherLocationLabel().text(), "Hangzhou");
  EXPECT_EQ(fixture.strip->weatherTemperatureLabel().text(), "12/20℃");
  EXPECT_EQ(fixture.strip->PMValueLabel().text(), "75");
  EXPECT_EQ(fixture.strip->PMButton().alpha(), 1);

  fixture.delegate->plan.reset();
  fixture.weather->pm.clear();
  fixture.weather->range.reset();
  fixture.strip->refresh();
  EXPECT_EQ(fixture.strip->alarmButton().alpha(), 0);
  EXPECT_FALSE(fixture.strip->alarmDisabledButton().isHidden());
  EXPECT_EQ(fixture.strip->weatherNotFoundLabel().alpha(), 1);  // no forecast yet
  EXPECT_EQ(fixture.strip->PMButton().alpha(), 0);

  fixture.weather->enabled = false;
  fixture.strip->refresh();
  EXPECT_TRUE(fixture.strip->weatherButton().isHidden());
  EXPECT_FALSE(fixture.strip->weatherDisabledButton().isHidden());
}

TEST(TopTipNotificationViewTest, BadWeatherAlternatesOnlyInSimplifiedChineseAndItsFlagFollows) {
  auto& defaults = platform::UserDefaults::standard();
  for (const char* language : {"zh-Hans", "en"}) {
    StripFixture fixture(language);
    fixture.weather->alert = true;
    fixture.strip->refresh();
    const bool chinese = std::string(language) == "zh-Hans";
    EXPECT_EQ(fixture.strip->isShowingWarning(), chinese) << language;
    EXPECT_EQ(defaults.boolForKey("LocationCityIsWorseWeather"), chinese) << language;
    if (chinese) {
      const double before = fixture.strip->weatherLocationLabel().superview()->frame().origin.y;
      platform::RunLoop::main().advanceBy(3.0 + 0.8);
      EXPECT_NE(fixture.strip->weatherLocationLabel().superview()->frame().origin.y, before);
      fixture.weather->alert = false;
      fixture.strip->refresh();
      EXPECT_FALSE(fixture.strip->isShowingWarning());
      EXPECT_FALSE(defaults.boolForKey("LocationCityIsWorseWeather"));
    }
  }
}

// A user who stays on the home tab sees the weather row follow the weather's reports, with no
// refresh of the strip in between.
TEST(TopTipNotificationViewTest, TheWeatherRowFollowsTheFacadeAndTheEnginesReports) {
  StripFixture fixture("en");
  weather::WeatherSyncAdapter& facade = weather::WeatherSyncAdapter::sharedInstance();
  WeatherManagerV2& engine = WeatherManagerV2::sharedInstance();
  fixture.weather->range.reset();
  fixture.strip->refresh();
  ASSERT_EQ(fixture.strip->weatherNotFoundLabel().alpha(), 1);

  fixture.weather->range = "12/20℃";
  facade.weatherManagerWeatherStatusChange(engine, weather::WeatherSyncAdapter::kCurrentStatus);
  EXPECT_EQ(fixture.strip->weatherNotFoundLabel().alpha(), 0);
  EXPECT_EQ(fixture.strip->weatherTemperatureLabel().text(), "12/20℃");
  EXPECT_EQ(fixture.strip->weatherTemperatureLabel().alpha(), 1);

  fixture.weather->range.reset();
  fixture.strip->weatherAlertRequestSucceed(engine, engine.requestWeatherTag() + 1);
  EXPECT_EQ(fixture.strip->weatherNotFoundLabel().alpha(), 0) << "another forecast's alert changes nothing";
  fixture.strip->weatherAlertRequestSucceed(engine, engine.requestWeatherTag());
  EXPECT_EQ(fixture.strip->weatherNotFoundLabel().alpha(), 1);

  fixture.weather->range = "12/20℃";
  facade.weatherManagerWeatherStatusChange(engine, weather::WeatherSyncAdapter::kCurrentStatus);
  fixture.weather->range.reset();
  facade.weatherManagerError(engine, 13);
  EXPECT_EQ(fixture.strip->weatherNotFoundLabel().alpha(), 1);
  EXPECT_EQ(fixture.strip->weatherNotFoundLabel().text(), platform::localizedString("state_tip_notfound"));
}

// Without a forecast the row names the network only when neither locating nor the network can
// bring one.
TEST(TopTipNotificationViewTest, TheNotFoundTextNamesTheNetworkOnlyWhenNothingCanFindTheCity) {
  struct Case {
    bool engineLocates;
    bool servicesOn;
    bool reachable;
    const char* key;
  } cases[] = {
      {true, true, false, "state_tip_notfound"},
      {true, false, false, "state_tip_notfound_net"},
      {false, true, false, "state_tip_notfound_net"},
      {false, false, true, "state_tip_notfound"},
  };
  StripFixture fixture("en");
  fixture.weather->range.reset();
  for (const Case& c : cases) {
    weather::WeatherSyncAdapter::sharedInstance().setLocationEnabled(c.engineLocates);
    platform::LocationManager::setLocationServicesEnabled(c.servicesOn);
    platform::Reachability::setOverride(c.reachable ? platform::NetworkStatus::ReachableViaWiFi
                                                    : platform::NetworkStatus::NotReachable);
    fixture.strip->refresh();
    EXPECT_EQ(fixture.strip->weatherNotFoundLabel().text(), platform::localizedString(c.key))
        << c.engineLocates << c.servicesOn << c.reachable;
  }
}

// "statePage.pm25Show" is recorded once in the process while the weather stays on, whatever strips
// are made (a skin change makes the home tab's strip again), and once more after the weather was
// seen off.
TEST(TopTipNotificationViewTest, ThePM25RowIsRecordedOncePerProcessWhileTheWeatherStaysOn) {
  std::shared_ptr<TqmStat> stat = TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));
  const auto recorded = [&stat] {
    long long times = 0;
    for (const TqmStatV5Record& record : stat->recorder().allRecords()) {
      if (record.valueForKey("func") == platform::Value("statePage.pm25Show")) times += record.valueForKey("times").integerValue();
    }
    return times;
  };
  StripFixture first("en");
  first.strip->refresh();
  first.strip->refresh();
  EXPECT_EQ(recorded(), 1);
  StripFixture second("en");
  second.strip->refresh();
  EXPECT_EQ(recorded(), 1) << "a new strip in the same process";
  second.weather->enabled = false;
  second.strip->refresh();
  second.weather->enabled = true;
  second.strip->refresh();
  EXPECT_EQ(recorded(), 2) << "after the weather was seen off";
}

TEST(TopTipNotificationViewTest, PressesHandTheWeatherStateToTheHomeTab) {
  StripFixture fixture("en");
  fixture.delegate->plan = stripLocalTime(23, 0);
  fixture.strip->refresh();
  fixture.strip->alarmButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  fixture.strip->PMButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  fixture.strip->weatherButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  fixture.weather->enabled = false;
  fixture.strip->weatherDisabledButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  fixture.strip->PMButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_EQ(fixture.delegate->presses,
            (std::vector<std::string>{"alarm", "pm on", "weather on", "weather off", "pm off"}));
}

TEST(TopTipNotificationViewTest, ARefreshDuringTheShowSequenceChangesNothing) {
  StripFixture fixture("en");
  fixture.delegate->plan = stripLocalTime(23, 0);
  fixture.strip->showAnimatedWithUpDownInterval(0.3, 0.3);
  EXPECT_TRUE(fixture.strip->isAnimating());
  fixture.strip->refresh();
  EXPECT_EQ(fixture.strip->weatherLocationLabel().text(), "");
  platform::RunLoop::main().advanceBy(5);
  EXPECT_FALSE(fixture.strip->isAnimating());
  EXPECT_EQ(fixture.strip->weatherLocationLabel().text(), "Hangzhou");
  EXPECT_EQ(fixture.strip->PMButton().frame().size.width, 116);
}

// Half way through a roll each face is half in the weather row: what is drawn of them lies on the
// row's pill, none of it above or below the pill or past its round ends.
TEST(TopTipNotificationViewTest, TheRollingFacesShowOnlyOnThePill) {
  StripFixture fixture("zh-Hans");
  fixture.weather->alert = true;
  fixture.strip->refresh();
  ASSERT_TRUE(fixture.strip->isShowingWarning());
  platform::RunLoop::main().advanceBy(3.0 + 0.4);
  platform::Button& row = fixture.strip->weatherButton();
  const double shownTop = fixture.strip->weatherLocationLabel().superview()->layer().presentation().frame().origin.y;
  ASSERT_GT(shownTop, -row.bounds().size.height);
  ASSERT_LT(shownTop, 0) << "mid-roll";
  const platform::PixelBuffer rolling = platform::renderView(*fixture.strip)->pixels();
  const std::string picture = platform::testing::galleryPicturePath("home_weather_roll_zh-Hans.png");
  EXPECT_TRUE(platform::renderToPNG(*fixture.strip, picture));
  for (const auto& face : row.subviews()) {
    if (face->frame().size == row.bounds().size) face->setHidden(true);
  }
  const platform::PixelBuffer pill = platform::renderView(*fixture.strip)->pixels();
  int offThePill = 0, onThePill = 0;
  for (std::size_t pixel = 0; pixel < rolling.bytes.size(); pixel += 4) {
    if (std::equal(&rolling.bytes[pixel], &rolling.bytes[pixel] + 4, &pill.bytes[pixel])) continue;
    (pill.bytes[pixel + 3] == 0 ? offThePill : onThePill)++;
  }
  EXPECT_EQ(offThePill, 0);
  EXPECT_GT(onThePill, 0) << "the faces are drawn";
}

}  // namespace
