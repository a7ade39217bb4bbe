#pragma once
// The four value records of the weather: a city (`CityInfo`), one forecast day of a city
// (`WeatherInfo`), one item of a city's hourly forecast (`HourInfo`) and one alert
// (`WeatherAlertInfo`). The protocol builds them from server replies and the hint-city lists, the
// weather cache keeps them in its keyed archive (their archive keys are part of that file's format),
// and the engine and the screens read them. Records are plain values; any thread may read them,
// the main thread changes them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/value.h"

class CityInfo final : public platform::Archivable {
 public:
  CityInfo(std::optional<std::string> cityCode, std::optional<platform::TimeZone> timeZone,
           std::optional<std::string> country, std::optional<std::string> province, std::optional<std::string> city,
           std::optional<std::string> county, std::optional<platform::Date> refreshDate);

  std::optional<std::string> cityCode;  // the server's code; the city's identity
  std::optional<platform::TimeZone> timeZone;
  std::optional<std::string> country;
  std::optional<std::string> province;
  std::optional<std::string> city;
  std::optional<std::string> county;
  // When a forecast of this city was last asked for by its code; absent until then.
  std::optional<platform::Date> refreshDate;

  // Same code, both present; two cities without codes are never equal.
  bool isEqual(const platform::ValueObject& other) const override;
  bool isEqualCity(const CityInfo& other) const;
  // The county when present and not empty, else the city name.
  std::optional<std::string> getDisplayName() const;
  std::optional<std::string> getShortenDisplayName() const;
  // The text before its first comma when that comma is not the first character.
  static std::optional<std::string> shortenText(const std::optional<std::string>& text);
  // Whether the forecast is due: always without a refresh date; else when the refresh fell on
  // another calendar day in the city's own zone, or more than 1800 s ago.
  bool isNeedRefresh() const;
  std::string toString() const;

  std::string className() const override { return "CityInfo"; }
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  static std::shared_ptr<platform::Archivable> decode(platform::KeyedDecoder& coder);
};

class WeatherInfo final : public platform::Archivable {
 public:
  // The fields every constructor of a forecast day takes.
  struct Base {
    std::string date;
    std::string cityCode;
    int curTemp = 0;
    int highTemp = 0;
    int lowTemp = 0;
    int weatherCode = 0;
    int weekday = 0;
    int pollutionDegree = 0;
    int windDirection = 0;
    int windLevel = 0;
    std::string windKph;
  };

  explicit WeatherInfo(Base base);
  // The day as the forecast parser builds it: the base with the update time and today's code.
  static std::shared_ptr<WeatherInfo> withUpdateTime(Base base, int dataUpdateTimestamp, int weatherCodeToday);

  std::string date;  // as the server writes it ("2026-12-13")
  std::string cityCode;
  int curTemp = 0;   // °C, as every temperature of the records
  int highTemp = 0;
  int lowTemp = 0;
  int weatherCode = 0;
  int weekday = 0;   // 0 Sunday .. 6 Saturday
  int pollutionDegree = 0;
  int windDirection = 0;
  int windLevel = 0;
  std::string windKph;
  int apparentTemperatureC = 0;
  int apparentTemperatureT = 0;
  float relativeHumidity = 0;
  float atmosphericPressure = 0;
  int dataUpdateTimestamp = 0;  // seconds since 1970; 0 or 99999999 when unknown
  std::string rainfall;
  std::string visibility;
  platform::Value sunPhasedict;
  int curTempF = 0;
  int highTempF = 0;
  int lowTempF = 0;
  std::string windMile;
  int weatherCodeToday = 0;
  int isHaveAlert = 0;

  // Celsius gives the stored value, else its Fahrenheit.
  int getCurTemp(bool celsius) const;
  int getHighTemp(bool celsius) const;
  int getLowTemp(bool celsius) const;
  int getapparentTemperature(bool celsius) const;
  std::string toString() const;

  std::string className() const override { return "WeatherInfo"; }
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  static std::shared_ptr<platform::Archivable> decode(platform::KeyedDecoder& coder);
  bool isEqual(const platform::ValueObject& other) const override;
};

class HourInfo final : public platform::Archivable {
 public:
  HourInfo(int weatherCode, int tempure, int hour, int UVIndex = 0, int tempureF = 0);

  int weatherCode = 0;
  int tempure = 0;  // °C
  int hour = 0;
  int UVIndex = 0;
  int tempureF = 0;

  int getTempure(bool celsius) const;
  std::string toString() const;

  std::string className() const override { return "HourInfo"; }
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  static std::shared_ptr<platform::Archivable> decode(platform::KeyedDecoder& coder);
  bool isEqual(const platform::ValueObject& other) const override;
};

class WeatherAlertInfo final : public platform::Archivable {
 public:
  WeatherAlertInfo(int alertType, int alertLevel, std::string startTime, std::string endTime,
                   std::string currentEffectiveTime, std::string alertTitle, std::string alertContent);

  int alertType = 0;   // 1 .. 14 have names
  int alertLevel = 0;
  std::string startTime;  // seconds since 1970 as text
  std::string endTime;
  std::string currentEffectiveTime;
  std::string alertTitle;
  std::string alertContent;

  // Whether now lies between start and end, both included. The times are read as seconds since
  // 1970, as the server sends them, or as "yyyy-MM-dd HH:mm:ss" in the device's zone.
  bool weatherAlertIsValid() const;

  std::string className() const override { return "WeatherAlertInfo"; }
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  static std::shared_ptr<platform::Archivable> decode(platform::KeyedDecoder& coder);
  bool isEqual(const platform::ValueObject& other) const override;
};

using CityList = std::vector<std::shared_ptr<CityInfo>>;
using WeatherDays = std::vector<std::shared_ptr<WeatherInfo>>;
using WeatherHours = std::vector<std::shared_ptr<HourInfo>>;
using WeatherAlerts = std::vector<std::shared_ptr<WeatherAlertInfo>>;

// The stored forecasts: each city's days under its code, and its hourly items (archived under
// the code followed by "_hours").
struct WeatherForecasts {
  std::map<std::string, WeatherDays, std::less<>> days;
  std::map<std::string, WeatherHours, std::less<>> hours;

  std::size_t entryCount() const { return days.size() + hours.size(); }
  // Each entry of the other replaces the entry of the same key; other entries stay.
  void merge(const WeatherForecasts& other);
};

// The stored alerts: each city's list under its code (archived under the code followed by "_alert").
using WeatherAlertTable = std::map<std::string, WeatherAlerts, std::less<>>;
