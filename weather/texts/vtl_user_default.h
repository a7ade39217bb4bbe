#pragma once
// The weather's display preferences, kept only in the user defaults (each setter writes and
// synchronizes at once): blurred background, wind in miles, ten-day forecast, weekday (or date) in
// the forecast rows, and the located city in the city list. Main thread.

class vtlUserDefault {
 public:
  static vtlUserDefault& sharedInstance();

  // NO below system 5.0 whatever is stored; NO when never set.
  bool isShowBlurImage() const;
  void setIsShowBlurImage(bool show);
  // Stores the default once: YES from system 5 on, except on an "iPod touch".
  void setDefaultIsShowBlurImage();
  bool isMileWindSpeed() const;
  void setMileWindSpeed(bool miles);
  bool isShowTenDaysForecastWeather() const;
  void setTenDaysForcastWeather(bool tenDays);
  // YES when never set.
  bool isShowWeekDayWeather() const;
  void setShowWeekDayWeather(bool weekday);
  // YES when never set.
  bool isOpenLocation() const;
  void setOpenLocation(bool open);
};
