/*
 * Checks the identity the application sees: model and screen, installed applications, process
 * table, carrier, jailbroken flag and per-install identifiers. The tests choose a profile through
 * Device::setProfile and then read the result back through Device, Screen, UrlOpener,
 * SystemReaders and Carrier, so they cover the path from profile to reader. The parsing test calls
 * deviceProfileFromDictionary directly instead. Profile, settings and home are shared by the whole
 * process, so the order of steps within a test matters.
 */
#include "platform/device/device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "platform/device/carrier.h"
#include "platform/device/device_test_support.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/screen.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/url_opener.h"

namespace platform {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Runs through a table with one row per model. Width and height are in points, and the pixel size
// is worked out from them in the checks.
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
  // The reference is taken once, before any profile is chosen, so the loop also shows that the
  // same object follows each change of profile.
  Device& device = Device::current();
  for (const Case& c : cases) {
    std::string error;
    // ASSERT rather than EXPECT: if the profile did not load, the checks below would run against
    // the previous row's model.
    ASSERT_TRUE(Device::setProfile(c.id, &error)) << error;
    DeviceProfile p = device.profile();
    EXPECT_EQ(device.modelIdentifier(), c.id);
    EXPECT_EQ(device.model(), c.model);
    EXPECT_EQ(device.localizedModel(), c.model);
    EXPECT_EQ(device.name(), "Mei's " + std::string(c.model)) << "the profile's own name, never the host's";
    EXPECT_EQ(device.systemName(), "iPhone OS");
    EXPECT_EQ(device.systemVersion(), "7.0.4");
    EXPECT_EQ(device.userInterfaceIdiom(), c.idiom);
    // Points times scale: the iPhone5,2 row gives 320 * 2 = 640 by 568 * 2 = 1136, while the
    // iPad2,1 row with scale 1 keeps 768 by 1024.
    EXPECT_EQ(p.pixelWidth(), c.width * c.scale) << c.id;
    EXPECT_EQ(p.pixelHeight(), c.height * c.scale) << c.id;
    EXPECT_EQ(p.screenInches, c.inches) << c.id;
    EXPECT_EQ(p.hasFlash, c.flash) << c.id;
    EXPECT_FALSE(device.isJailbroken());
  }
  // Ties the table to the resource: a model added to the resource without a row here fails the
  // test.
  EXPECT_EQ(availableDeviceProfiles().size(), std::size(cases));
}

// Reads the default before choosing anything, so a profile left behind by another test would make
// it fail.
TEST(DeviceProfileTest, DefaultIsTheFourInchPhoneAndAnUnknownModelLeavesTheProfileAlone) {
  Device& device = Device::current();
  EXPECT_EQ(device.modelIdentifier(), "iPhone5,2");
  EXPECT_EQ(device.profile().pixelHeight(), 1136);
  // Moves away from the default first; otherwise the last check could not tell a kept profile from
  // a fall back to the default.
  ASSERT_TRUE(Device::setProfile("iPod5,1"));
  std::string error;
  EXPECT_FALSE(Device::setProfile("iPhone9,9", &error));
  EXPECT_EQ(error, "no device profile for iPhone9,9");
  EXPECT_EQ(device.modelIdentifier(), "iPod5,1");
}

TEST(DeviceProfileTest, ChosenProfileGivesTheScreenItsSizeAndTheUrlOpenerItsApplications) {
  EXPECT_EQ(Device::current().modelIdentifier(), "iPhone5,2");  // the first reading applies the default
  // The bounds are in points, so the default phone gives 320 by 568 and not its 640 by 1136
  // pixels.
  EXPECT_EQ(Screen::main().bounds().size, (Size{320, 568}));
  // Changes a copy, which has no effect until it is handed to setProfile.
  DeviceProfile withApps = Device::current().profile();
  withApps.urlSchemes = {"weixin", "vantrel-corvanepro"};
  Device::setProfile(withApps);
  EXPECT_TRUE(UrlOpener::shared().canOpenURL("weixin://"));
  EXPECT_TRUE(UrlOpener::shared().canOpenURL("vantrel-corvanepro://"));
  ASSERT_TRUE(Device::setProfile("iPhone4,1"));
  EXPECT_FALSE(UrlOpener::shared().canOpenURL("vantrel-corvanepro://")) << "the new profile's applications replace the old";
  EXPECT_EQ(Screen::main().bounds().size, (Size{320, 480}));
  // The iPad has another scale as well as another size, so this covers a change of both at once.
  ASSERT_TRUE(Device::setProfile("iPad2,1"));
  EXPECT_EQ(Screen::main().bounds().size, (Size{768, 1024}));
}

// The simulated phone's processes, as every reader of the process table finds them: started the
// profile's minutes before it was taken, with its memory; a folder named as /proc still comes first.
TEST(DeviceProfileTest, TheProfilesProcessesAreTheTableUnlessAFolderIsNamed) {
  // The copy is kept for the whole test, so that its processes can be emptied and the profile
  // applied again at the end.
  DeviceProfile phone = Device::current().profile();
  phone.processes = {{"SpringBoard", 180, 38}, {"WeChat", 10, 60.5}};
  Device::setProfile(phone);
  // Read after the profile is applied. The start time below is compared almost exactly, so the
  // clock must stand practically still between the two.
  const double now = nowSince1970();
  auto table = SystemReaders::processes();
  ASSERT_TRUE(table);
  // ASSERT, because the checks below index the first two entries.
  ASSERT_EQ(table->size(), 2u);
  EXPECT_EQ((*table)[0].name, "SpringBoard");
  // Process ids follow the place in the profile's list, so the second entry has id 2.
  EXPECT_EQ((*table)[1].pid, 2);
  EXPECT_EQ((*table)[1].name, "WeChat");
  // WeChat started 10 minutes before, which is 10 * 60 = 600 seconds.
  EXPECT_DOUBLE_EQ((*table)[1].startTime, now - 600);
  // 60.5 MiB is 63438848 bytes; the half MiB must survive the conversion.
  EXPECT_EQ((*table)[1].residentBytes, static_cast<std::uint64_t>(60.5 * 1024 * 1024));
  EXPECT_EQ((*table)[1].uid, (*table)[0].uid) << "the phone's applications run as one user";

  const std::string folder = testing::homePath() + "/proc";
  // The folder does not exist, so the reader must report no table at all rather than fall back to
  // the profile's two processes.
  SystemReaders::setProcRoot(folder + "/missing");
  EXPECT_FALSE(SystemReaders::processes()) << "the folder named is read, not the profile";
  SystemReaders::setProcRoot("");
  // The profile's two processes are found again. With value_or, a table that is absent fails the
  // size check instead of dereferencing an empty optional.
  EXPECT_EQ(SystemReaders::processes().value_or(std::vector<ProcessInfo>()).size(), 2u);

  phone.processes.clear();
  Device::setProfile(phone);
  table = SystemReaders::processes();
  ASSERT_TRUE(table);
  // This test's own process is certain to run on the machine, which makes it a reliable sign of
  // the real table.
  EXPECT_TRUE(std::any_of(table->begin(), table->end(), [](const ProcessInfo& p) { return p.pid == getpid(); }))
      << "without processes of its own the profile leaves this machine's table";
}

// Each row holds one wrong entry and the part of the message it must produce. Rows that are not
// about Model give a valid one, so the message can only come from the key being tested.
TEST(DeviceProfileTest, MalformedEntriesAreRefusedNamingTheKey) {
  struct Case {
    Value entry;
    const char* error;
  };
  // The rows cover a wrong kind (the text \"320\" for a number), a wrong value (a scale of 0), a
  // wrong item inside an array (7 among the schemes) and errors inside nested dictionaries, which
  // must name the inner key, such as ResidentMB.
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
      {Value::dictionary({{"Model", "iPhone"}, {"StorageGB", "16"}}), "StorageGB must be a positive number"},
      {Value::dictionary({{"Model", "iPhone"}, {"Processes", "WeChat"}}), "Processes must be an array of dictionaries"},
      {Value::dictionary({{"Model", "iPhone"}, {"Processes", Value::array({Value::dictionary({{"MinutesAgo", 5}})})}}),
       "Processes must be dictionaries with a Name"},
      {Value::dictionary({{"Model", "iPhone"},
                          {"Processes", Value::array({Value::dictionary({{"Name", "QQ"}, {"ResidentMB", "40"}})})}}),
       "ResidentMB must be a positive number"},
  };
  for (const Case& c : cases) {
    DeviceProfile profile;
    std::string error;
    // The entry is wrapped as the only profile, X1, so the lookup by model is tested along with
    // the reading of the keys.
    EXPECT_FALSE(deviceProfileFromDictionary(Value::dictionary({{"X1", c.entry}}), "X1", profile, &error));
    // A substring is enough, because messages about a key begin with the profile's model, as in
    // \"device profile X1: HasFlash must be a boolean\".
    EXPECT_THAT(error, HasSubstr(c.error));
  }
  // The accepted counterpart. It leaves out Name and LocalizedModel to test their fallbacks, and
  // gives a carrier with only a name, since the carrier's other keys are optional.
  DeviceProfile full;
  ASSERT_TRUE(deviceProfileFromDictionary(
      Value::dictionary({{"X1", Value::dictionary({{"Model", "iPhone"},
                                                   {"URLSchemes", Value::array({"weixin", "sinaweibo"})},
                                                   {"Jailbroken", true},
                                                   {"MemoryMB", 512},
                                                   {"StorageGB", 12.5},
                                                   {"Carrier", Value::dictionary({{"Name", "Vodafone UK"}})}})}}),
      "X1", full));
  EXPECT_EQ(full.urlSchemes, (std::vector<std::string>{"weixin", "sinaweibo"}));
  EXPECT_TRUE(full.jailbroken);
  // 512 MiB is 512 * 2^20 = 536870912 bytes.
  EXPECT_EQ(full.physicalMemoryBytes, 512ULL << 20);
  // 12.5 GiB written without a fraction: 25 * 2^29 equals 12.5 * 2^30, or 13421772800 bytes.
  EXPECT_EQ(full.storageBytes, 25ULL << 29);
  EXPECT_EQ(full.carrier.carrierName, "Vodafone UK");
  EXPECT_EQ(full.localizedModel, "iPhone");
  EXPECT_EQ(full.name, "iPhone") << "a profile without a name of its own is called by its model";
}

// The setting is tried in both directions against a profile that says the opposite, so neither
// result could come from the profile.
TEST(DeviceIdentityTest, JailbrokenFlagFromTheProfileUnlessConfigured) {
  Device& device = Device::current();
  DeviceProfile jailbroken = device.profile();
  jailbroken.jailbroken = true;
  Device::setProfile(jailbroken);
  EXPECT_TRUE(device.isJailbroken());
  UserDefaults::standard().setBool(false, Device::kJailbrokenDefault);
  EXPECT_FALSE(device.isJailbroken());
  // This profile is not jailbroken, so the true below must come from the setting, here given as a
  // text rather than a boolean.
  Device::setProfile("iPhone5,2");
  UserDefaults::standard().setObject("YES", Device::kJailbrokenDefault);
  EXPECT_TRUE(device.isJailbroken());
}

// The three stages build on each other: the profile's carrier is still in force when the settings
// are made, which shows that the settings win.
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
  // The pattern of a random UUID: the third group starts with the version digit 4 and the fourth
  // with 8, 9, A or B for the variant.
  const std::string uuid = "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}";
  std::string vendor = device.identifierForVendor();
  std::string advertising = device.advertisingIdentifier();
  std::string deviceId = device.deviceIdentifier();
  for (const std::string& id : {vendor, advertising, deviceId}) EXPECT_THAT(id, MatchesRegex(uuid));
  EXPECT_NE(vendor, advertising);
  EXPECT_NE(vendor, deviceId);

  // No identifiers are stored in the second home yet, so new ones are made there.
  Sandbox::setHome(testing::homePath() + "/second-home");
  EXPECT_NE(device.identifierForVendor(), vendor);
  EXPECT_NE(device.deviceIdentifier(), deviceId);
  // Back in the first home the old values must return, which shows that they were stored there and
  // that the second home's were not carried over.
  Sandbox::setHome(testing::homePath());
  EXPECT_EQ(device.identifierForVendor(), vendor);
  EXPECT_EQ(device.advertisingIdentifier(), advertising);
  EXPECT_EQ(device.deviceIdentifier(), deviceId);
}

TEST(DeviceIdentityTest, DamagedIdentifierFileIsMovedAsideAndReplaced) {
  // A property list cut off in the middle, as an interrupted write could leave it.
  std::string path = testsupport::writeHomeFile("Library/device-identifiers.plist", "<plist><dict><key>trunc");
  std::string fresh = Device::current().identifierForVendor();
  EXPECT_EQ(files::readText(path + ".damaged"), "<plist><dict><key>trunc");
  // The second call must find the stored identifier; if the replacement file had not been written,
  // another random one would be made.
  EXPECT_EQ(Device::current().identifierForVendor(), fresh);
}

}  // namespace
}  // namespace platform
