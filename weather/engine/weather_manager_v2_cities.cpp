/*
 * Keeps the user's chosen cities, loads the hint cities of the city search and fills the fields of
 * the push registration. Chosen cities live in the cache manager's list: a change is made there
 * first and then written by archiveCache, and adding a city also starts a refresh. The hint list
 * is parsed row by row on first demand, under a mutex, and later calls get copies of it.
 * getFirstCity joins the parts: a located city outranks the chosen ones, and the push fields
 * describe the city it returns.
 */
#include <algorithm>
#include <utility>

#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "platform/device/device.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/old_style_text.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/time_zone.h"
#include "shell/context/cvn_app.h"
#include "weather/core/weather_helper.h"
#include "weather/engine/weather_manager_v2.h"

using platform::Value;

namespace {

// Sameness is isEqualCity, not the pointer, so a second object for the same city counts as held.
// Entries are dereferenced unchecked: the list must hold no null.
bool holdsCity(const CityList& cities, const CityInfo& city) {
  return std::any_of(cities.begin(), cities.end(), [&](const auto& kept) { return kept->isEqualCity(city); });
}

// The search goes on after the inserted text, which matters when the replacement contains the
// searched text. Turning a quote into backslash and quote would otherwise find its own quote again
// and never end. The searched text must not be empty.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The hint list's resource for the interface language; empty for traditional Chinese, which has none.
std::string hintCitiesResourceName() {
  // The checks return one by one, and a language that matches none of them gets the English list.
  if (LanguageCheck::isSimplifiedChinese()) return "cityInfo";
  if (LanguageCheck::isTraditionalChinese()) return {};
  if (LanguageCheck::isJanpanese()) return "cityInfoJa";
  return "cityInfoEN";
}

void setIfPresent(platform::Dictionary& fields, const char* key, const std::optional<std::string>& value) {
  if (value) fields[key] = *value;
}

}  // namespace

// --- Chosen cities -----------------------------------------------------------------------------------

void WeatherManagerV2::saveUserDefinedCityInfos(const CityList& cities) {
  BC_DCHECK_MAIN_THREAD();
  // The old list is swapped out, not just overwritten, because its first city is needed for the
  // comparison below.
  const CityList earlier = std::exchange(cacheManager_->userDefinedCityInfos, cities);
  archiveCache();
  // Both lists must have a first city to compare. Reordering A, B to B, A counts as a change;
  // filling an empty list or emptying a full one does not. A located city makes the order
  // irrelevant, as it comes first anyway.
  const bool firstCityChanged = !earlier.empty() && !cities.empty() && !earlier.front()->isEqualCity(*cities.front());
  if (firstCityChanged && !getCurrentCityInfo()) sendRequestToToggleBadWeatherReportSwitch(badWeatherReportFlag_, true);
}

bool WeatherManagerV2::addCity(const std::shared_ptr<CityInfo>& city) {
  BC_DCHECK_MAIN_THREAD();
  if (!city) return false;
  CityList& chosen = cacheManager_->userDefinedCityInfos;
  // The duplicate test comes before the limit. With 20 cities chosen, adding one of them again
  // still refreshes and answers true, while a new one is refused with nothing stored.
  if (!holdsCity(chosen, *city)) {
    if (chosen.size() >= kMaximumChosenCities) return false;
    chosen.push_back(city);
    archiveCache();
    if (chosen.size() == 1 && !getCurrentCityInfo()) sendRequestToToggleBadWeatherReportSwitch(badWeatherReportFlag_, true);
  }
  // Runs as a refresh asked for by the user, so delegates may hear an error such as no network
  // although the city is already saved and the answer is true.
  refreshAllWeatherInfo();
  return true;
}

void WeatherManagerV2::removeCity(const std::shared_ptr<CityInfo>& city) {
  BC_DCHECK_MAIN_THREAD();
  CityList& chosen = cacheManager_->userDefinedCityInfos;
  if (!city || !holdsCity(chosen, *city)) return;
  // Read before the erase: afterwards the next city would have moved up and the comparison would
  // be made with the wrong one.
  std::shared_ptr<CityInfo> first = getFirstCity();
  const bool wasFirst = first && first->isEqualCity(*city);
  std::erase_if(chosen, [&](const auto& kept) { return kept->isEqualCity(*city); });
  // Forecast days are keyed by city code, so a city without a code has no entry to drop.
  if (city->cityCode) cacheManager_->weatherInfos.days.erase(*city->cityCode);
  archiveCache();
  if (wasFirst) sendRequestToToggleBadWeatherReportSwitch(badWeatherReportFlag_, true);
}

// Null when no city is located and none is chosen; callers have to check.
std::shared_ptr<CityInfo> WeatherManagerV2::getFirstCity() const {
  if (auto located = getCurrentCityInfo()) return located;
  const CityList& chosen = cacheManager_->userDefinedCityInfos;
  return chosen.empty() ? nullptr : chosen.front();
}

// --- Hint cities -------------------------------------------------------------------------------------

std::optional<HintCityInfoPacks> WeatherManagerV2::getAllHintCityInfoPacks() {
  // Held while the list is built, so a caller arriving during the launch's warm-up waits and then
  // finds the finished list instead of parsing it a second time.
  std::lock_guard lock(hintCitiesMutex_);
  if (allHintCityInfoPacks_) return *allHintCityInfoPacks_;
  std::string resource = hintCitiesResourceName();
  // Nothing is stored in this case, so the next call asks for the interface language again.
  if (resource.empty()) return std::nullopt;
  allHintCityInfoPacks_ = std::make_shared<const HintCityInfoPacks>(
      buildAllHintCityInfoPacks(platform::Resources::pathForResource(resource, "plist")));
  return *allHintCityInfoPacks_;
}

// Hints and cities come from the same packs in the same order, so entry i here belongs to entry i
// of getHintRelatedCityInfos.
std::optional<std::vector<std::string>> WeatherManagerV2::getCityHints() {
  auto packs = getAllHintCityInfoPacks();
  if (!packs) return std::nullopt;
  std::vector<std::string> hints;
  for (const auto& pack : *packs) hints.push_back(pack.hint);
  return hints;
}

std::optional<CityList> WeatherManagerV2::getHintRelatedCityInfos() {
  auto packs = getAllHintCityInfoPacks();
  if (!packs) return std::nullopt;
  CityList cities;
  for (const auto& pack : *packs) cities.push_back(pack.city);
  return cities;
}

HintCityInfoPacks WeatherManagerV2::buildAllHintCityInfoPacks(const std::string& path) {
  HintCityInfoPacks packs;
  if (path.empty()) return packs;
  Value rows = platform::readPropertyList(path, platform::PropertyListRoot::Array);
  for (const Value& row : rows.arrayItems()) {
    // A row that gives no pack, or a city the platform cannot place, is left out.
    if (auto pack = row.isText() ? parseRow(row.text()) : std::nullopt) packs.push_back(std::move(*pack));
  }
  return packs;
}

// A row is the hint, one '#' and the city text. A row with no '#' or with a second one, such as
// "a#b#c", is refused, because the split would be ambiguous.
std::optional<HintCityInfoPack> WeatherManagerV2::parseRow(const std::string& row) {
  std::size_t separator = row.find('#');
  if (separator == std::string::npos || row.find('#', separator + 1) != std::string::npos) return std::nullopt;
  std::optional<std::string> cityText = replaceUnicode(row.substr(separator + 1));
  auto city = cityText ? parseCityFromPlist(*cityText) : nullptr;
  if (!city) return std::nullopt;
  return HintCityInfoPack{row.substr(0, separator), city};
}

std::optional<std::string> WeatherManagerV2::replaceUnicode(const std::string& cityText) {
  std::string quoted = cityText;
  // The inner quotes must be escaped before the outer pair is added, or the parser would take the
  // first inner quote as the end of the text.
  replaceAll(quoted, "\\u", "\\U");
  replaceAll(quoted, "\"", "\\\"");
  std::optional<std::string> text = platform::parseOldStyleQuotedText("\"" + quoted + "\"");
  if (!text) return std::nullopt;
  // This replaces the four visible characters \r\n that are left after parsing, not a real
  // carriage return and line feed.
  replaceAll(*text, "\\r\\n", "\n");
  return text;
}

// The text is read as JSON. A null result makes parseRow leave the row out.
std::shared_ptr<CityInfo> WeatherManagerV2::parseCityFromPlist(const std::string& cityText) {
  return WeatherHelper::buildSingleCity(platform::parseJSON(cityText));
}

// --- Push registration -------------------------------------------------------------------------------

platform::Dictionary WeatherManagerV2::buildWeatherUploadDictionary() const {
  CvnApp& app = CvnApp::currentApp();
  platform::Dictionary fields{
      {"appflag", Value("nimbrel")},
      {"version", Value(app.appVersion())},
      {"deviceuid", Value(app.deviceID())},
      {"devicetoken", Value(common::deviceToken(""))},
      {"devicemodel", Value(app.deviceModel())},
      {"devicename", Value(platform::Device::current().name())},
      {"deviceversion", Value(app.systemVersion())},
      {"badge", Value("1")},
      {"alert", Value("1")},
      {"sound", Value("1")},
      {"enable", Value("1")},
      {"timerangestart", Value("00:00:00")},
      {"timerangeend", Value("24:00:00")},
      {"channel", Value(platform::format("%ld", {app.appChannel()}))},
      {"isow", Value(app.isJailBreakDevice() ? "1" : "0")},
      {"lan", Value(app.currentLanguage())},
      {"idfa", Value(app.advertisingIdentifier())},
  };
  // Without a city the registration carries the device fields alone: the bad-weather switch, the
  // temperature unit and both time zones are left out too.
  auto city = getFirstCity();
  if (!city) return fields;
  fields["we"] = Value(badWeatherReportFlag_);
  setIfPresent(fields, "country", city->country);
  // This is the city's own zone, while "tz" below is the device's; the two differ when the shown
  // city is far away.
  if (city->timeZone) fields["timezone"] = Value(city->timeZone->name());
  setIfPresent(fields, "citycode", city->cityCode);
  setIfPresent(fields, "provincial", city->province);
  setIfPresent(fields, "city", city->city);
  setIfPresent(fields, "district", city->county);
  // 0 stands for Celsius and 1 for the other unit, the reverse of the flag's own truth value.
  fields["corf"] = Value(isCelsius() ? 0 : 1);
  fields["tz"] = Value(platform::TimeZone::local().name());
  return fields;
}
