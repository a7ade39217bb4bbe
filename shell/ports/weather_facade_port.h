#pragma once
// The weather as the levels below it reach it: the application delegate (the launch's conversion of
// the older settings and the hint-city warm-up, the token rule on a foreground), the router's
// weather page and the push registration's weather part. One abstract class; the weather
// subsystem implements it over its facade (weather::WeatherSyncAdapter) and installs it from its
// module. Until then the null port reads the weather as switched off: nothing converted or warmed,
// no range and no city, Celsius, no report due, and the home page shows no weather view; it logs
// once, under "ports", that it is unlinked.
//
// Main thread; the slot may be read and installed from any thread.

#include <memory>
#include <string>

#include "common/ports/ports.h"
#include "platform/foundation/value.h"

namespace platform {
class ViewController;
}  // namespace platform

class WeatherFacadePort {
 public:
  virtual ~WeatherFacadePort() = default;

  // --- Launch ---------------------------------------------------------------------------------------
  // The older weather settings into the weather cache, once.
  virtual void convertOldSettings() {}
  // Starts building the hint-city list on a worker, so the first city search finds it ready.
  virtual void getAllHintCityInfoPacks() {}

  // --- Switches and today -----------------------------------------------------------------------------
  virtual bool isEnabled() const { return false; }
  // The bad-weather push switch.
  virtual bool remoteNotificationSwitchOn() const { return false; }
  // YES for Celsius.
  virtual bool bGetIsC() const { return true; }
  // The target city's first day as "low/high" with the unit sign; empty when unknown.
  virtual std::string getCurrentTemperatureRangeString() const { return {}; }
  // The target city for the push registration: "country", "citycode", "provincial", "city",
  // "district" and "timezone", absent ones left out; empty without a city.
  virtual platform::Dictionary targetCityFields() const { return {}; }

  // --- The push registration's report rule ---------------------------------------------------------
  // A settings change waits for the registration and the last attempt is more than an hour old.
  virtual bool needReportToken() const { return false; }
  // "WeatherRemoteNotificationChanged": NO once a registration succeeded.
  virtual void setReportToken(bool /*report*/) {}

  // --- The router's weather page ------------------------------------------------------------------------
  // The home page shows its weather view: the weather screen when on (with the city search over it
  // when asked), else the weather settings.
  virtual void willShowWeatherView(platform::ViewController& /*home*/, bool /*enabled*/, bool /*showSearch*/) {}
};

ports::PortSlot<WeatherFacadePort>& weatherFacadePort();
