#pragma once
// The weather as the levels below it reach it: the router's weather page (whether the weather is on
// and today's range) and the push registration's weather part. One abstract class; the weather
// subsystem implements it over its facade (weather::WeatherSyncAdapter) and installs it from its
// module. Until then the null port reads the weather as switched off: no range and no city,
// Celsius, and no report flag kept; it logs once, under "ports", that it is unlinked. The program,
// above the weather, calls the weather's launch work directly.
//
// Main thread; the slot may be read and installed from any thread.

#include <memory>
#include <string>

#include "common/ports/ports.h"
#include "platform/foundation/value.h"

class WeatherFacadePort {
 public:
  virtual ~WeatherFacadePort() = default;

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
  // "WeatherRemoteNotificationChanged": NO once a registration succeeded.
  virtual void setReportToken(bool /*report*/) {}
};

ports::PortSlot<WeatherFacadePort>& weatherFacadePort();
