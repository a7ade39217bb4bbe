/*
 * Converts temperatures, compares city records, forms file paths in the app's folders and keeps
 * refresh times in the user defaults. updateRefreshTime and shouldRefresh work as a pair through
 * the same key: the first stores the current time, the second measures from it.
 */
#include "weather/core/weather_helper.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"

namespace {

std::string joinedPath(const std::string& folder, std::string_view name) {
  return folder + "/" + std::string(name);
}

// Two missing values are equal, but a missing text and an empty one are not. Once presence is
// known to match, testing one side is enough before reading both.
template <class Field>
bool sameOptional(const Field& a, const Field& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || *a == *b;
}

}  // namespace

// Truncation moves results toward zero: −18 gives −0.4 and so 0, and f2c turns that 0 into −17, so
// converting there and back can change a value.
int WeatherHelper::c2f(int celsius) { return static_cast<int>(celsius * 1.8 + 32); }

int WeatherHelper::f2c(int fahrenheit) { return static_cast<int>((fahrenheit - 32) / 1.8); }

// Two missing cities do not count as equal. The refresh date is left out, so a city stays equal to
// its copy after being stamped.
bool WeatherHelper::isAllEqual(const std::shared_ptr<CityInfo>& cached, const std::shared_ptr<CityInfo>& fresh) {
  if (!cached || !fresh) return false;
  return sameOptional(cached->cityCode, fresh->cityCode) && sameOptional(cached->city, fresh->city) &&
         sameOptional(cached->country, fresh->country) && sameOptional(cached->timeZone, fresh->timeZone) &&
         sameOptional(cached->province, fresh->province) && sameOptional(cached->county, fresh->county);
}

std::string WeatherHelper::getDocumentFilePathForCache(std::string_view name) {
  return joinedPath(platform::Sandbox::current().documentsPath(), name);
}

std::string WeatherHelper::getFilePathForCache(std::string_view name) {
  return joinedPath(platform::Sandbox::current().cachesPath(), name);
}

std::string WeatherHelper::getBlurImageFilePathForCache(std::string_view name) {
  return joinedPath(platform::Sandbox::current().libraryPath(), name);
}

void WeatherHelper::updateRefreshTime(std::string_view key) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setObject(platform::Value(platform::Date::fromSince1970(platform::nowSince1970())), key);
  defaults.synchronize();
}

bool WeatherHelper::shouldRefresh(std::string_view key, int intervalSeconds) {
  std::optional<platform::Date> stored = platform::UserDefaults::standard().dateForKey(key);
  if (!stored) return true;
  return platform::nowSince1970() - stored->since1970() > intervalSeconds;
}
