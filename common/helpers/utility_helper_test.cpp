/*
 * Checks the helpers against simulated surroundings: a device profile stands for the system
 * version, and a list of installed schemes stands for the apps on the phone. Each test sets up
 * what it depends on before calling the helper, because the answer is worked out during the call.
 * The file test uses a real folder under the caches path and reads the bytes back.
 */
#include "common/helpers/utility_helper.h"

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/url_opener.h"

namespace {

using platform::Value;

TEST(UtilityHelperTest, BackButtonIsNarrowFromIos7On) {
  struct Case {
    const char* version;
    double width;
  } cases[] = {{"7.0.4", 24}, {"6.1.3", 54}};
  for (const Case& c : cases) {
    // The profile must be in place before the button is made, since the width is chosen at that
    // moment.
    platform::DeviceProfile profile;
    profile.modelIdentifier = "iPhone5,2";
    profile.systemVersion = c.version;
    platform::Device::setProfile(profile);
    // Declared before the item, so the counter outlives the button whose action refers to it; its
    // address also serves as the target's identity.
    int taps = 0;
    std::shared_ptr<platform::BarButtonItem> item =
        UtilityHelper::marketNavBackButton(&taps, "back", [&taps](platform::Control&) { ++taps; });
    auto button = std::dynamic_pointer_cast<platform::Button>(item->customView());
    ASSERT_TRUE(button) << c.version;
    EXPECT_EQ(button->frame().size.width, c.width) << c.version;
    button->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    EXPECT_EQ(taps, 1);
  }
}

TEST(UtilityHelperTest, AnInstalledRecommendedAppGivesWayToTheFirstReplacementNotInstalled) {
  platform::UrlOpener::shared().setInstalledSchemes({"mine", "first"});
  auto app = [](const char* scheme, bool replaceable = false) {
    return Value::dictionary({{"usm", std::string(scheme) + "://"}, {"isrp", replaceable}});
  };
  const Value replacements = Value::array({app("first"), app("second"), app("third")});
  // "mine" is installed and replaceable, "first" is installed too, so "second" is the first one
  // left to offer. The next lines each break one condition and expect the item back unchanged.
  EXPECT_EQ(UtilityHelper::getActualItem(app("mine", true), replacements), app("second"));
  EXPECT_EQ(UtilityHelper::getActualItem(app("mine", false), replacements), app("mine", false));
  EXPECT_EQ(UtilityHelper::getActualItem(app("other", true), replacements), app("other", true));
  EXPECT_EQ(UtilityHelper::getActualItem(app("mine", true), Value::array({app("first")})), app("mine", true));
  EXPECT_EQ(UtilityHelper::getActualItem(app("mine", true), Value()), app("mine", true));
  EXPECT_FALSE(UtilityHelper::isAppInstalled(Value()));
}

TEST(UtilityHelperTest, FileHelpersNeverRemoveAFolderAndWriteWithoutTruncating) {
  const std::string folder = UtilityHelper::getCachesPath("utility");
  EXPECT_TRUE(UtilityHelper::directoryExists(folder));
  EXPECT_FALSE(UtilityHelper::deleteFile(folder));
  EXPECT_TRUE(UtilityHelper::directoryExists(folder));

  const std::string path = folder + "/data.bin";
  platform::files::writeFile(path, "abcd");
  ASSERT_TRUE(UtilityHelper::writeFile(path, "XY", 10));
  // Writing at 10 into 4 bytes leaves bytes 4 to 9 as zeros, 12 in all. The length is given
  // because the literal would otherwise end at its first zero.
  EXPECT_EQ(platform::files::readText(path), std::string("abcd\0\0\0\0\0\0XY", 12));
  ASSERT_TRUE(UtilityHelper::writeFile(path, "Q", 1));
  EXPECT_EQ(platform::files::readText(path), std::string("aQcd\0\0\0\0\0\0XY", 12)) << "bytes after it stay";
  EXPECT_TRUE(UtilityHelper::writeFile(folder + "/new.bin", "z", 0));
  EXPECT_FALSE(UtilityHelper::writeFile(folder, "z", 0));
  EXPECT_TRUE(UtilityHelper::deleteFile(path));
  EXPECT_FALSE(UtilityHelper::fileExists(path));
}

TEST(UtilityHelperTest, NetworkTipIsHiddenWithItsTextFoundByTag) {
  std::shared_ptr<platform::Label> tip = UtilityHelper::marketAlertNetWorkBadTipsLabel();
  EXPECT_EQ(tip->frame(), platform::Rect(56, 136, 208, 85));
  EXPECT_EQ(tip->alpha(), 0);
  // The search starts at the outer label but must return the inner one, which holds the text.
  auto inner = std::dynamic_pointer_cast<platform::Label>(tip->viewWithTag(UtilityHelper::kNetworkTipTextTag));
  ASSERT_TRUE(inner);
  EXPECT_FALSE(inner->text().empty());
  EXPECT_EQ(inner->numberOfLines(), 2);
}

}  // namespace
