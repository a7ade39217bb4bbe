/*
 * Joins three property lists into the usable-time list. getDeviceSpecialData picks the model's
 * entry, getDeviceSpecialItems filters it and fills in the shared details, and the two getListFor
 * methods lay the user's order and visibility over the result. setSetting writes that choice back,
 * and the next call reads it from the file. The activities' data comes from the resources alone;
 * the saved file contributes only order and visibility.
 */
#include "battery/core/time_limit_list.h"

#include <algorithm>

#include "platform/device/device.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "shell/context/cvn_app.h"

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr const char* kFallbackModel = "iPhone3,1";
constexpr const char* kSettingFile = "timesetting.plist";

Value readResource(const char* name, platform::PropertyListRoot root) {
  const std::string path = platform::Resources::pathForResource(name, "plist");
  return path.empty() ? Value() : platform::readPropertyList(path, root);
}

std::string documentsSettingPath() { return CvnApp::currentApp().documentsPath() + "/" + kSettingFile; }
const platform::KeptPlace timeLimitSettingKept([] { return platform::Sandbox::current().documentsPath() + "/" + kSettingFile; });

// Read as a number, so a bool true, a count such as 2 and the text "2" all mean shown, while 0
// means hidden.
bool isShown(const Value& entry) { return entry["Visible"].integerValue() > 0; }

// The answer points into the given array, so it is valid only while that array lives and is not
// changed. With duplicate Ids the first one wins.
const Value* findById(const Array& items, const Value& id) {
  for (const Value& item : items) {
    if (item["Id"] == id) return &item;
  }
  return nullptr;
}

struct TimeLimitNameKey {
  const char* id;
  const char* key;
};

// Talk time keeps a name here although getDeviceSpecialItems leaves it out, since
// getDeviceSpecialData still lists it.
constexpr TimeLimitNameKey kTimeLimitNameKeys[] = {
    {"Talk-on-3G", "timelimit_name_talk_3g"},
    {"Internet-on-3G", "timelimit_name_internet_3g"},
    {"Internet-on-Wifi", "timelimit_name_internet_wifi"},
    {"OnlineVideo-Playback", "timelimit_name_video"},
    {"Bluetooth-Audio", "timelimit_name_music"},
    {"FaceTime", "timelimit_name_facetime"},
    {"GPS-Navigation", "timelimit_name_navigation"},
    {"LED-Light", "timelimit_name_flashlight"},
};

Value withVisible(Value item, bool visible) {
  item.set("Visible", Value(visible));
  return item;
}

}  // namespace

TimeLimitList& TimeLimitList::sharedInstance() {
  static TimeLimitList list;
  return list;
}

std::string TimeLimitList::getSettingPath() const {
  const std::string saved = documentsSettingPath();
  bool isDirectory = false;
  if (platform::files::exists(saved, &isDirectory) && !isDirectory) return saved;
  return platform::Resources::pathForResource("timesetting", "plist");
}

Array TimeLimitList::getDeviceSpecialData() const {
  Value models = readResource("device", platform::PropertyListRoot::Dictionary);
  Value entry = models[CvnApp::currentApp().deviceModel()];
  if (!entry.isDictionary()) entry = models[kFallbackModel];
  Value items = entry["BatteryTimeLimit"];
  // An entry whose list is absent or of another type gives no activities rather than an error.
  return items.isArray() ? items.arrayItems() : Array{};
}

Array TimeLimitList::getDeviceSpecialItems() const {
  const Value details = readResource("timedetail", platform::PropertyListRoot::Dictionary);
  const bool hasFlash = platform::Device::current().profile().hasFlash;
  Array items;
  for (const Value& listed : getDeviceSpecialData()) {
    if (!listed.isDictionary()) continue;
    const std::string id = listed["Id"].stringValue();
    if (id == "Talk-on-3G" || (id == "LED-Light" && !hasFlash)) continue;
    Value item = listed;
    const Value detail = details[id];
    for (const auto& [key, value] : detail.dictionaryItems()) {
      // The model's own key wins and the detail only fills gaps, so an item that carries its own
      // "Name" keeps it and one without takes the shared name.
      if (item[key].isNil()) item.set(key, value);
    }
    items.push_back(item);
  }
  return items;
}

Array TimeLimitList::getListForShow() const {
  const Array available = getDeviceSpecialItems();
  const Value setting = platform::readPropertyList(getSettingPath(), platform::PropertyListRoot::Array);
  Array shown;
  // Walking the setting, not the device's items, is what gives the user's order. An Id this device
  // lacks is passed over, an activity the setting does not name stays out, and an Id saved twice
  // is listed twice.
  for (const Value& entry : setting.arrayItems()) {
    const Value* item = findById(available, entry["Id"]);
    if (item && isShown(entry)) shown.push_back(*item);
  }
  return shown;
}

Array TimeLimitList::getListForSetting() const {
  // Two passes. With GPS, FaceTime and LED-Light available and a setting of an unknown Id and a
  // visible GPS, the first pass gives GPS shown and the second appends FaceTime and LED-Light
  // hidden.
  const Array available = getDeviceSpecialItems();
  const Value setting = platform::readPropertyList(getSettingPath(), platform::PropertyListRoot::Array);
  Array list;
  Array named;
  for (const Value& entry : setting.arrayItems()) {
    const Value* item = findById(available, entry["Id"]);
    // Ids the device lacks are left out here, so a caller that saves this list back drops them
    // from the user's choice.
    if (!item) continue;
    list.push_back(withVisible(*item, isShown(entry)));
    named.push_back(entry["Id"]);
  }
  for (const Value& item : available) {
    // Everything not matched in the first pass is added once, in the model's order. This is how an
    // activity newer than the saved choice still reaches the settings.
    if (std::find(named.begin(), named.end(), item["Id"]) == named.end()) {
      list.push_back(withVisible(item, false));
    }
  }
  return list;
}

void TimeLimitList::setSetting(const Array& entries) const {
  Array kept;
  for (const Value& entry : entries) {
    if (entry["Id"].isNil()) continue;
    // Only these two keys are copied, so items from getListForSetting can be passed in whole, and
    // minutes or names are not frozen into the user's file.
    kept.push_back(Value::dictionary({{"Id", entry["Id"]}, {"Visible", Value(isShown(entry))}}));
  }
  std::string error;
  if (!platform::writePropertyList(Value(kept), documentsSettingPath(), &error)) {
    platform::log("battery", "the usable-time choice was not saved: " + error);
  }
}

std::string TimeLimitList::displayName(const Value& item) {
  const std::string id = item["Id"].stringValue();
  const std::string fallback = item["Name"].stringValue();
  // The Id selects the string key: "LED-Light" is looked up as timelimit_name_flashlight. The
  // detail name goes along as the fallback for that lookup.
  for (const TimeLimitNameKey& entry : kTimeLimitNameKeys) {
    if (id == entry.id) return platform::localizedString(entry.key, fallback);
  }
  return fallback;
}
