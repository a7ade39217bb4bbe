#include "platform/device/device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/device/carrier.h"
#include "platform/device/device_test_support.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/screen.h"
#include "platform/ui/url_opener.h"

namespace platform {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

TEST(DeviceProfileTest, EachModelOfTheResourceGivesItsIdentityAndScreen) {
  struct Case {
    const char* id;
    const char* model;
    double width, height, scale, inches;
    bool flash;
    UserInterfaceIdiom idiom;
  };
  const auto phone = UserInterfaceIdiom::Phone;
  const Case cases[] = {
      {"iPhone3,1", "iPhone", 320, 480, 2, 3.5, true, phone},
      {"iPhone4,1", "iPhone", 320, 480, 2, 3.5, true, phone},
      {"iPhone5,2", "iPhone", 320, 568, 2, 4, true, phone},
      {"iPhone6,1", "iPhone", 320, 568, 2, 4, true, phone},
      {"iPod4,1", "iPod touch", 320, 480, 2, 3.5, false, phone},
      {"iPod5,1", "iPod touch", 320, 568, 2, 4, true, phone},
      {"iPad2,1", "iPad", 768, 1024, 1, 9.7, false, UserInterfaceIdiom::Pad},
  };
  Device& device = Device::current();
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(Device::setProfile(c.id, &error)) << error;
    DeviceProfile p = device.profile();
    EXPECT_EQ(device.modelIdentifier(), c.id);
    EXPECT_EQ(device.model(), c.model);
    EXPECT_EQ(device.localizedModel(), c.model);
    EXPECT_EQ(device.name(), "Mei's " + std::string(c.model)) << "the profile's own name, never the host's";
    EXPECT_EQ(device.systemName(), "iPhone OS");
    EXPECT_EQ(device.systemVersion(), "7.0.4");
    EXPECT_EQ(device.userInterfaceIdiom(), c.idiom);
    EXPECT_EQ(p.pixelWidth(), c.width * c.scale) << c.id;
    EXPECT_EQ(p.pixelHeight(), c.height * c.scale) << c.id;
    EXPECT_EQ(p.screenInches, c.inches) << c.id;
    EXPECT_EQ(p.hasFlash, c.flash) << c.id;
    EXPECT_FALSE(device.isJailbroken());
  }
  EXPECT_EQ(availableDeviceProfiles().size(), std::size(cases));
}

TEST(DeviceProfileTest, DefaultIsTheFourInchPhoneAndAnUnknownModelLeavesTheProfileAlone) {
  Device& device = Device::current();
  EXPECT_EQ(device.modelIdentifier(), "iPhone5,2");
  EXPECT_EQ(device.profile().pixelHeight(), 1136);
  ASSERT_TRUE(Device::setProfile("iPod5,1"));
  std::string error;
  EXPECT_FALSE(Device::setProfile("iPhone9,9", &error));
  EXPECT_EQ(error, "no device profile for iPhone9,9");
  EXPECT_EQ(device.modelIdentifier(), "iPod5,1");
}

TEST(DeviceProfileTest, ChosenProfileGivesTheScreenItsSizeAndTheUrlOpenerItsApplications) {
  EXPECT_EQ(Device::current().modelIdentifier(), "iPhone5,2");  // the first reading applies the default
  EXPECT_EQ(Screen::main().bounds().size, (Size{320, 568}));
  DeviceProfile withApps = Device::current().profile();
  withApps.urlSchemes = {"weixin", "vantrel-corvanepro"};
  Device::setProfile(withApps);
  EXPECT_TRUE(UrlOpener::shared().canOpenURL("weixin://"));
  EXPECT_TRUE(UrlOpener::shared().canOpenURL("vantrel-corvanepro://"));
  ASSERT_TRUE(Device::setProfile("iPhone4,1"));
  EXPECT_FALSE(UrlOpener::shared().canOpenURL("weixin://"));
  EXPECT_EQ(Screen::main().bounds().size, (Size{320, 480}));
  ASSERT_TRUE(Device::setProfile("iPad2,1"));
  EXPECT_EQ(Screen::main().bounds().size, (Size{768, 1024}));
}

TEST(DeviceProfileTest, MalformedEntriesAreRefusedNamingTheKey) {
  struct Case {
    Value entry;
    const char* error;
  };
  const Case cases[] = {
      {Value("iPhone"), "device profile X1 is not a dictionary"},
      {Value::dictionary({{"LocalizedModel", "iPhone"}}), "device profile X1: Model is missing"},
      {Value::dictionary({{"Model", "iPhone"}, {"ScreenWidth", "320"}}), "ScreenWidth must be a positive number"},
      {Value::dictionary({{"Model", "iPhone"}, {"ScreenScale", 0}}), "ScreenScale must be a positive number"},
      {Value::dictionary({{"Model", "iPhone"}, {"Idiom", "watch"}}), "Idiom must be \"phone\" or \"pad\""},
      {Value::dictionary({{"Model", "iPhone"}, {"HasFlash", 1}}), "HasFlash must be a boolean"},
      {Value::dictionary({{"Model", "iPhone"}, {"URLSchemes", Value::array({"weixin", 7})}}),
       "URLSchemes must be an array of texts"},
      {Value::dictionary({{"Model", "iPhone"}, {"Carrier", "Vodafone"}}), "Carrier must be a dictionary"},
      {Value::dictionary({{"Model", "iPhone"}, {"Carrier", Value::dictionary({{"MobileCountryCode", 234}})}}),
       "MobileCountryCode must be a text"},
      {Value::dictionary({{"Model", "iPhone"}, {"MemoryMB", -512}}), "MemoryMB must be a positive number"},
  };
  for (const Case& c : cases) {
    DeviceProfile profile;
    std::string error;
    EXPECT_FALSE(deviceProfileFromDictionary(Value::dictionary({{"X1", c.entry}}), "X1", profile, &error));
    EXPECT_THAT(error, HasSubstr(c.error));
  }
  DeviceProfile full;
  ASSERT_TRUE(deviceProfileFromDictionary(
      Value::dictionary({{"X1", Value::dictionary({{"Model", "iPhone"},
                                                   {"URLSchemes", Value::array({"weixin", "sinaweibo"})},
                                                   {"Jailbroken", true},
                                                   {"MemoryMB", 512},
                                                   {"Carrier", Value::dictionary({{"Name", "Vodafone UK"}})}})}}),
      "X1", full));
  EXPECT_EQ(full.urlSchemes, (std::vector<std::string>{"weixin", "sinaweibo"}));
  EXPECT_TRUE(full.jailbroken);
  EXPECT_EQ(full.physicalMemoryBytes, 512ULL << 20);
  EXPECT_EQ(full.carrier.carrierName, "Vodafone UK");
  EXPECT_EQ(full.localizedModel, "iPhone");
  EXPECT_EQ(full.name, "iPhone") << "a profile without a name of its own is called by its model";
}

TEST(DeviceIdentityTest, JailbrokenFlagFromTheProfileUnlessConfigured) {
  Device& device = Device::current();
  DeviceProfile jailbroken = device.profile();
  jailbroken.jailbroken = true;
  Device::setProfile(jailbroken);
  EXPECT_TRUE(device.isJailbroken());
  UserDefaults::standard().setBool(false, Device::kJailbrokenDefault);
  EXPECT_FALSE(device.isJailbroken());
  Device::setProfile("iPhone5,2");
  UserDefaults::standard().setObject("YES", Device::kJailbrokenDefault);
  EXPECT_TRUE(device.isJailbroken());
}

TEST(DeviceIdentityTest, CarrierIsNoneByDefaultThenTheProfilesThenTheSettings) {
  EXPECT_FALSE(Carrier::current());
  DeviceProfile profile = Device::current().profile();
  profile.carrier = {"中国联通", "460", "01", "cn"};
  Device::setProfile(profile);
  EXPECT_EQ(Carrier::current(), (CarrierInfo{"中国联通", "460", "01", "cn"}));
  UserDefaults::standard().setObject("EE", Carrier::kNameDefault);
  UserDefaults::standard().setObject("234", Carrier::kMobileCountryCodeDefault);
  EXPECT_EQ(Carrier::current(), (CarrierInfo{"EE", "234", "", ""}));
}

TEST(DeviceIdentityTest, PerInstallIdentifiersStayInTheirHomeAndDifferBetweenHomes) {
  Device& device = Device::current();
  const std::string uuid = "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}";
  std::string vendor = device.identifierForVendor();
  std::string advertising = device.advertisingIdentifier();
  std::string deviceId = device.deviceIdentifier();
  for (const std::string& id : {vendor, advertising, deviceId}) EXPECT_THAT(id, MatchesRegex(uuid));
  EXPECT_NE(vendor, advertising);
  EXPECT_NE(vendor, deviceId);

  Sandbox::setHome(testing::homePath() + "/second-home");
  EXPECT_NE(device.identifierForVendor(), vendor);
  EXPECT_NE(device.deviceIdentifier(), deviceId);
  Sandbox::setHome(testing::homePath());
  EXPECT_EQ(device.identifierForVendor(), vendor);
  EXPECT_EQ(device.advertisingIdentifier(), advertising);
  EXPECT_EQ(device.deviceIdentifier(), deviceId);
}

TEST(DeviceIdentityTest, DamagedIdentifierFileIsMovedAsideAndReplaced) {
  std::string path = testsupport::writeHomeFile("Library/device-identifiers.plist", "<plist><dict><key>trunc");
  std::string fresh = Device::current().identifierForVendor();
  EXPECT_EQ(files::readText(path + ".damaged"), "<plist><dict><key>trunc");
  EXPECT_EQ(Device::current().identifierForVendor(), fresh);
}

}  // namespace
}  // namespace platform
