#pragma once
// What the weather settings tell the weather screen below them when they close or change a setting.

class WeatherSettingViewControllerDelegate {
 public:
  virtual ~WeatherSettingViewControllerDelegate() = default;
  virtual void userCancelInWeatherSetting() = 0;
  virtual void userChangeWeatherConfig() = 0;
};
