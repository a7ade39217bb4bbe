// The no-disturb time picker of the charge-complete settings, with pictures of it open
// (gallery/settings_disturb_picker_*.png).

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "shell/setting_screens/setting_general_view_controller.h"
#include "shell/setting_screens/settings_screens_test_support.h"

namespace {

using Page = SettingGeneralViewController;

class DisturbPickerTest : public settings_testing::SettingsScreenFixture {
 protected:
  void open() {
    page = Page::create(true);
    show(page);
  }
  std::optional<std::string> stored(const char* key) { return platform::UserDefaults::standard().stringForKey(key); }
  std::shared_ptr<Page> page;
};

TEST_F(DisturbPickerTest, TheWheelsHoldTheDaysHalfHoursAndStoreWhatIsPickedUntilHidden) {
  open();
  EXPECT_FALSE(page->disturbTimePickerView()) << "made only when asked for";
  page->onAction_ChooseDisturbTime();
  platform::testing::settleFor(1);
  platform::PickerView& picker = *page->disturbTimePickerView();
  ASSERT_EQ(page->disturbTimeArray().size(), 48u);
  EXPECT_EQ(page->disturbTimeArray().front(), "00:00");
  EXPECT_EQ(page->disturbTimeArray()[17], "08:30");
  EXPECT_EQ(page->disturbTimeArray().back(), "23:30");
  EXPECT_EQ(picker.numberOfComponents(), 2);
  EXPECT_EQ(picker.selectedRowInComponent(0), 44) << "22:00 until something is stored";
  EXPECT_EQ(picker.selectedRowInComponent(1), 17);
  const double pageHeight = page->view()->bounds().size.height;
  EXPECT_DOUBLE_EQ(picker.frame().origin.y + picker.frame().size.height, pageHeight) << "slid up to the bottom edge";
  EXPECT_FALSE(page->hiddenPickerButton()->isHidden());

  picker.selectRow(46, 0);
  page->pickerViewDidSelectRow(picker, 46, 0);
  EXPECT_EQ(stored(Page::kNoAlarmStartKey), "23:00");
  EXPECT_EQ(stored(Page::kNoAlarmEndKey), "08:30");

  picker.selectRow(14, 1);
  page->hiddenPickerButton()->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  platform::testing::settleFor(1);
  EXPECT_EQ(stored(Page::kNoAlarmEndKey), "07:00");
  EXPECT_TRUE(page->hiddenPickerButton()->isHidden());
  EXPECT_GE(picker.frame().origin.y, pageHeight) << "out of sight below the page";

  // Opened again, the wheels stand on what was stored.
  page->onAction_ChooseDisturbTime();
  EXPECT_EQ(picker.selectedRowInComponent(0), 46);
  EXPECT_EQ(picker.selectedRowInComponent(1), 14);
}

TEST_F(DisturbPickerTest, HidingAPickerNeverOpenedDoesNothing) {
  open();
  page->onAction_HiddenPicker();
  EXPECT_FALSE(stored(Page::kNoAlarmStartKey));
}

struct DisturbPicture {
  const char* name;
  const char* language;
  double height;
};

class DisturbPickerGallery : public DisturbPickerTest, public ::testing::WithParamInterface<DisturbPicture> {};

TEST_P(DisturbPickerGallery, ThePickerOpenOverTheSettings) {
  ASSERT_TRUE(platform::Device::setProfile(GetParam().height > 480 ? "iPhone5,2" : "iPhone4,1"));
  platform::Screen::setMainBounds({320, GetParam().height});
  settings_testing::useLanguage(GetParam().language);
  open();
  page->onAction_ChooseDisturbTime();
  platform::testing::settleFor(1);
  EXPECT_TRUE(platform::renderScreenToPNG(
      platform::testing::galleryPicturePath(std::string("settings_disturb_picker_") + GetParam().name + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Pictures, DisturbPickerGallery,
                         ::testing::Values(DisturbPicture{"en_480", "en", 480}, DisturbPicture{"zh_568", "zh-Hans", 568}),
                         [](const ::testing::TestParamInfo<DisturbPicture>& info) { return std::string(info.param.name); });

}  // namespace
