// What the weather gives the application delegate (its port) and the message center (its view of
// the facade).

#include "weather/screens/weather_app_services.h"

#include <gtest/gtest.h>

#include "messages/center/message_center_links.h"
#include "shell/delegate/corvane_app_services.h"
#include "weather/screens/weather_screens_test_support.h"

namespace {

using namespace weathertest;

using WeatherAppServicesTest = WeatherScreenTest;

// A message-center listener that writes down what it heard.
class RecordingMessageCenterListener : public ::WeatherSyncAdapterDelegate {
 public:
  std::vector<std::string> events;
  void weatherManagerWeatherStatusChange(::WeatherSyncAdapter&, int status) override {
    events.push_back("status " + std::to_string(status));
  }
  void weatherManagerCheckResult(::WeatherSyncAdapter&, const platform::Value&) override { events.push_back("check"); }
};

TEST_F(WeatherAppServicesTest, TheDelegatesPortReadsTheFacade) {
  installWeatherAppServices();
  std::shared_ptr<WeatherServices> port = appServices::weather();
  EXPECT_EQ(port->weatherSyncAdapter_getCurrentTemperatureRangeString(), "");
  EXPECT_TRUE(port->weatherSyncAdapter_targetCityFields().empty());
  fillWeather(5, false);
  EXPECT_EQ(port->weatherSyncAdapter_getCurrentTemperatureRangeString(), "3/11℃");
  EXPECT_TRUE(port->weatherSyncAdapter_isEnabled());
  EXPECT_TRUE(port->weatherSyncAdapter_bGetIsC());
  EXPECT_FALSE(port->weatherSyncAdapter_remoteNotificationSwitchOn());
  EXPECT_EQ(port->weatherSyncAdapter_targetCityFields()["citycode"].stringValue(), kBeijing);
  port->weatherSyncAdapter_setReportToken(true);
  EXPECT_TRUE(port->weatherSyncAdapter_needReportToken());
  port->weatherSyncAdapter_setReportToken(false);
  EXPECT_FALSE(port->weatherSyncAdapter_needReportToken());
}

TEST_F(WeatherAppServicesTest, TheMessageCenterHearsStatusThenResultAndReadsToday) {
  joinMessageCenterWeather();
  ::WeatherSyncAdapter* view = MessageCenterLinks::weatherFacade();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->getPmNumber().isNil());
  RecordingMessageCenterListener listener;
  view->addToDelegates(&listener);
  view->addToDelegates(&listener);
  fillWeather(5, false);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"status 1", "status 2", "status 0", "status 4", "check"}));
  EXPECT_EQ(view->strGetWeatherIsC(true, "-"), "3-11");
  EXPECT_EQ(view->getPmNumber().intValue(), 57);
  EXPECT_EQ(view->strGetCityNameLanguage("ignored"), "北京");
  EXPECT_EQ(view->strGetStandLanguage(), "ZH_CN");
  EXPECT_EQ(view->intGetImageNameWeatherCode("11"), 3);
  view->removeFromDelegates(&listener);
  listener.events.clear();
  engine().setEnabled(false);
  EXPECT_TRUE(listener.events.empty());
}

}  // namespace
