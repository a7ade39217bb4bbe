/*
 * Checks the usable-time list against the real resource lists and a settings file in Documents.
 * Each test first selects a device, since model and flash decide which activities exist, and then,
 * where needed, saves a choice before reading the lists. The last test checks the shipped data
 * itself. The expected Ids and minutes are those of the resources, so editing these lists can
 * require changes here.
 */
#include "battery/core/time_limit_list.h"

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/testing/test_environment.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::Array;
using platform::Value;

std::vector<std::string> idsOf(const Array& items) {
  std::vector<std::string> ids;
  for (const Value& item : items) ids.push_back(item["Id"].stringValue());
  return ids;
}

std::vector<bool> visibleOf(const Array& items) {
  std::vector<bool> visible;
  for (const Value& item : items) visible.push_back(item["Visible"].boolValue());
  return visible;
}

class TimeLimitListTest : public ::testing::Test {
 protected:
  // Flash is set apart from the model, so a test can take the flash away while the model's list
  // stays the same. Fields not set here keep the profile's defaults.
  void useDevice(const std::string& model, bool hasFlash) {
    platform::DeviceProfile profile;
    profile.modelIdentifier = model;
    profile.model = "iPhone";
    profile.hasFlash = hasFlash;
    platform::Device::setProfile(profile);
  }
  // Writes the file directly rather than through setSetting, so a test can read a choice without
  // depending on the code that saves it. A failed assertion returns from this helper only; the
  // calling test goes on, marked as failed.
  void saveSetting(const Array& entries) {
    ASSERT_TRUE(
        platform::writePropertyList(Value(entries), CvnApp::currentApp().documentsPath() + "/timesetting.plist"));
  }
  static Value entry(const char* id, bool visible) {
    return Value::dictionary({{"Id", Value(id)}, {"Visible", Value(visible)}});
  }

  // One shared object serves every test because it keeps no data between calls: device and files
  // are read again each time.
  TimeLimitList& list = TimeLimitList::sharedInstance();
};

// This model is the fallback entry itself, so the test pins down the list that an unknown model is
// expected to get.
TEST_F(TimeLimitListTest, AnUnknownModelGetsTheFallbackListWithoutTalkTime) {
  useDevice("iPhone3,1", true);
  const std::vector<std::string> fallback = idsOf(list.getDeviceSpecialItems());
  EXPECT_EQ(fallback, (std::vector<std::string>{"Internet-on-3G", "Internet-on-Wifi", "OnlineVideo-Playback",
                                                "Bluetooth-Audio", "FaceTime", "GPS-Navigation", "LED-Light"}));
  const Array data = list.getDeviceSpecialData();
  EXPECT_EQ(data[0]["Id"], Value("Talk-on-3G")) << "the model's own data still names it";
  // Index 1 is Wi-Fi because talk time, first in the raw data, has been left out and the mobile
  // network moved up to 0.
  const Value wifi = list.getDeviceSpecialItems()[1];
  EXPECT_EQ(wifi["FullTime"], Value(600)) << "minutes from the model's entry";
  EXPECT_EQ(wifi["Name"], Value("Internet on Wi-Fi")) << "name and image from the detail entry";
  EXPECT_TRUE(wifi["Image"].isText());
}

TEST_F(TimeLimitListTest, ModelsMissingFromTheListUseTheFallback) {
  useDevice("iPhone99,9", true);
  // Makes sure the invented model reaches the lookup; with a model that has an entry, the checks
  // below would not exercise the fallback.
  EXPECT_EQ(CvnApp::currentApp().deviceModel(), "iPhone99,9");
  EXPECT_EQ(idsOf(list.getDeviceSpecialItems()).size(), 7u);
  // The raw data still starts with talk time, so these are the talk minutes of the fallback entry.
  EXPECT_EQ(list.getDeviceSpecialData()[0]["FullTime"], Value(420));
}

TEST_F(TimeLimitListTest, WithoutAFlashTheFlashlightIsInNoList) {
  useDevice("iPhone3,1", false);
  // All three lists are built on getDeviceSpecialItems, so its filter has to show in each of them.
  for (const Array& items : {list.getDeviceSpecialItems(), list.getListForShow(), list.getListForSetting()}) {
    for (const std::string& id : idsOf(items)) {
      EXPECT_NE(id, "LED-Light");
      EXPECT_NE(id, "Talk-on-3G");
    }
  }
  // Seven activities with a flash, less the flashlight, leaves six.
  EXPECT_EQ(list.getListForSetting().size(), 6u);
}

TEST_F(TimeLimitListTest, TheUsersOrderComesFirstAndUnnamedActivitiesAreHidden) {
  useDevice("iPhone3,1", true);
  // One known but hidden, one shown but unknown, one known and shown: only the last may reach the
  // display list.
  saveSetting({entry("FaceTime", false), entry("No-Such-Activity", true), entry("GPS-Navigation", true)});
  EXPECT_EQ(idsOf(list.getListForShow()), (std::vector<std::string>{"GPS-Navigation"}));
  const Array setting = list.getListForSetting();
  // The two known Ids keep their saved order, the unknown one is gone, and the remaining five
  // follow in the model's order.
  EXPECT_EQ(idsOf(setting),
            (std::vector<std::string>{"FaceTime", "GPS-Navigation", "Internet-on-3G", "Internet-on-Wifi",
                                      "OnlineVideo-Playback", "Bluetooth-Audio", "LED-Light"}));
  EXPECT_EQ(visibleOf(setting), (std::vector<bool>{false, true, false, false, false, false, false}));
  EXPECT_TRUE(setting[1]["Visible"].isBool());
  EXPECT_EQ(setting[1]["FullTime"], Value(300));
}

TEST_F(TimeLimitListTest, TheResourceChoiceServesUntilTheUserSaves) {
  useDevice("iPhone5,2", true);
  // Holds only while Documents has no timesetting.plist, so it must come before the save below.
  EXPECT_EQ(list.getSettingPath(), platform::Resources::pathForResource("timesetting", "plist"));
  // FaceTime is not in this list, so the final check, which expects FaceTime alone, cannot pass on
  // the resource choice.
  EXPECT_EQ(idsOf(list.getListForShow()),
            (std::vector<std::string>{"Internet-on-Wifi", "Internet-on-3G", "OnlineVideo-Playback", "Bluetooth-Audio",
                                      "GPS-Navigation", "LED-Light"}));

  const std::string saved = CvnApp::currentApp().documentsPath() + "/timesetting.plist";
  // Creates a folder at the file's own path; it has to be removed again before setSetting can
  // write there.
  ASSERT_TRUE(platform::files::createDirectories(saved));
  EXPECT_NE(list.getSettingPath(), saved) << "a folder in its place does not count";
  ASSERT_TRUE(platform::files::remove(saved));

  // The text "2" must become true and the extra "Name" must go, the entry without an Id must be
  // dropped, and the number 0 must become false.
  list.setSetting({Value::dictionary({{"Id", Value("FaceTime")}, {"Visible", Value("2")}, {"Name", Value("x")}}),
                   Value::dictionary({{"Visible", Value(1)}}),
                   Value::dictionary({{"Id", Value("LED-Light")}, {"Visible", Value(0)}})});
  EXPECT_EQ(list.getSettingPath(), saved);
  Value written = platform::readPropertyList(saved);
  EXPECT_EQ(written, Value::array({entry("FaceTime", true), entry("LED-Light", false)}))
      << "only Id and Visible, as a bool, for entries with an Id";
  EXPECT_EQ(idsOf(list.getListForShow()), (std::vector<std::string>{"FaceTime"}));
}

TEST_F(TimeLimitListTest, MissingListsReadAsEmpty) {
  // Moves the resource root to a folder without the lists, so the device, detail and default
  // choice lookups all come back empty together.
  platform::Resources::setRoot(platform::testing::homePath());
  useDevice("iPhone3,1", true);
  EXPECT_TRUE(list.getDeviceSpecialItems().empty());
  EXPECT_TRUE(list.getListForShow().empty());
  EXPECT_TRUE(list.getListForSetting().empty());
}

// Reads the files directly, since the list class would cover a missing model with the fallback
// entry and hide the gap.
TEST_F(TimeLimitListTest, EveryDeviceProfileHasItsActivitiesWithNamesAndMinutes) {
  const Value details = platform::readPropertyList(platform::Resources::pathForResource("timedetail", "plist"));
  for (const std::string& model : platform::availableDeviceProfiles()) {
    const Value models = platform::readPropertyList(platform::Resources::pathForResource("device", "plist"));
    ASSERT_TRUE(models[model].isDictionary()) << model << " has its own entry";
    const Value items = models[model]["BatteryTimeLimit"];
    // Without this an empty list would pass, as the loop below would check nothing.
    ASSERT_GT(items.count(), 0u) << model;
    for (const Value& item : items.arrayItems()) {
      EXPECT_GT(item["FullTime"].integerValue(), 0) << model;
      EXPECT_TRUE(details[item["Id"].stringValue()]["Name"].isText()) << model << " " << item["Id"].stringValue();
    }
  }
  // Every Id in the default choice needs a detail entry, which catches a misspelt one that the
  // list class would silently pass over.
  const Value setting = platform::readPropertyList(list.getSettingPath());
  ASSERT_GT(setting.count(), 0u);
  for (const Value& e : setting.arrayItems()) {
    EXPECT_TRUE(details[e["Id"].stringValue()].isDictionary()) << e["Id"].stringValue();
  }
}

}  // namespace
