// What the weather gives the levels below it: its port over the facade.

#include "weather/screens/weather_app_services.h"

#include <gtest/gtest.h>

#include "shell/ports/weather_facade_port.h"
#include "weather/screens/weather_screens_test_support.h"

namespace {

using namespace weathertest;

using WeatherAppServicesTest = WeatherScreenTest;

TEST_F(WeatherAppServicesTest, ThePortReadsTheFacadeAndTheNullPortReadsTheWeatherOff) {
  fillWeather(5, false);
  // Fetched before the install, so this is the null port: the weather has been filled, yet it
  // reports it as off, with Celsius and empty values.
  std::shared_ptr<WeatherFacadePort> unlinked = weatherFacadePort();
  EXPECT_FALSE(unlinked->isEnabled());
  EXPECT_TRUE(unlinked->bGetIsC());
  EXPECT_EQ(unlinked->getCurrentTemperatureRangeString(), "");
  EXPECT_TRUE(unlinked->targetCityFields().empty());

  installWeatherAppServices();
  std::shared_ptr<WeatherFacadePort> port = weatherFacadePort();
  EXPECT_EQ(port->getCurrentTemperatureRangeString(), "3/11℃");
  EXPECT_TRUE(port->isEnabled());
  EXPECT_TRUE(port->bGetIsC());
  EXPECT_FALSE(port->remoteNotificationSwitchOn());
  EXPECT_EQ(port->targetCityFields()["citycode"].stringValue(), kBeijing);
  // The port fetched earlier follows the new unit because it asks the facade each time. The range
  // 3/11 becomes 37.4 and 51.8, shown without the fraction as 37/51.
  engine().setCelsius(false);
  EXPECT_EQ(port->getCurrentTemperatureRangeString(), "37/51℉");
  EXPECT_FALSE(port->bGetIsC());
  // Both values are written, so the check does not depend on what the switch held before.
  port->setReportToken(true);
  EXPECT_TRUE(port->needReportToken());
  port->setReportToken(false);
  EXPECT_FALSE(port->needReportToken());
}

}  // namespace
