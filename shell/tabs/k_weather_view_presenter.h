#pragma once
// A tab root that shows the weather view over itself when the router's "weather" comes: the home
// page does (the weather screen when the weather is on, with the city search over it when asked,
// else the weather settings). The router, below the home page, tells it through this; what it
// tells comes from the weather's port.

class KWeatherViewPresenter {
 public:
  virtual ~KWeatherViewPresenter() = default;
  virtual void willShowWeatherView(bool weatherOn, bool showSearch) = 0;
};
