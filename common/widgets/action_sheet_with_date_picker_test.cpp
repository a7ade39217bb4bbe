/*
 * Checks that a tab-bar jump reaches the delegate as a single cancel, that a destroyed sheet stops
 * listening, and that the cancel button's picture follows the system version while the button
 * frames stay the same.
 */
#include "common/widgets/action_sheet_with_date_picker.h"

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"

namespace {

// Leaves confirmButtonClicked to the base's empty default, so the first test can confirm with no
// handler present.
class DateSheetRecorder : public ActionSheetWithDatePickerDelegate {
 public:
  void cancelButtonClicked() override { ++cancels; }
  int cancels = 0;
};

// Call before building a sheet: the pictures are picked in its constructor and do not change
// afterwards.
void useDateSheetSystemVersion(const std::string& version) {
  platform::DeviceProfile profile;
  profile.modelIdentifier = "iPhone5,2";
  profile.systemVersion = version;
  platform::Device::setProfile(profile);
}

TEST(DateSheetTest, APageJumpCancelsOnceAndAMissingHandlerDoesNothing) {
  auto sheet = std::make_shared<ActionSheetWithDateOicker>(platform::Rect(0, 0, 320, 320),
                                                           platform::DatePickerMode::Date, std::nullopt);
  auto recorder = std::make_shared<DateSheetRecorder>();
  sheet->setDelegate(recorder);
  platform::NotificationCenter::defaultCenter().post(ActionSheetWithDateOicker::kTabBarJumpNotification);
  EXPECT_EQ(recorder->cancels, 1);
  sheet->confirmButtonWasClicked();  // the recorder has no confirm handler
  EXPECT_EQ(recorder->cancels, 1);
  EXPECT_NEAR(sheet->datePicker()->date().since1970(), platform::nowSince1970(), 60) << "no date: now";

  // This is the sheet's only owner, so the reset destroys it, while the test's own reference keeps
  // the recorder readable.
  sheet.reset();
  platform::NotificationCenter::defaultCenter().post(ActionSheetWithDateOicker::kTabBarJumpNotification);
  EXPECT_EQ(recorder->cancels, 1) << "a sheet that went no longer listens";
}

TEST(DateSheetTest, ButtonPicturesFollowTheSystem) {
  struct Case {
    const char* version;
    const char* cancelNormal;
  } cases[] = {{"7.0.4", "confirmback_ios7.png"}, {"6.1.3", "cancelback.png"}};
  for (const Case& c : cases) {
    useDateSheetSystemVersion(c.version);
    ActionSheetWithDateOicker sheet(platform::Rect(0, 0, 320, 320), platform::DatePickerMode::Time, std::nullopt);
    std::shared_ptr<const platform::Image> shown = sheet.cancelButton().backgroundImageForState(platform::ControlState::kNormal);
    ASSERT_TRUE(shown);
    // Compares the encoded bytes rather than the pointers, so the two lookups may return different
    // image objects for the same picture.
    EXPECT_EQ(shown->pngData(), platform::Image::named(c.cancelNormal)->pngData()) << c.version;
    EXPECT_EQ(sheet.confirmButton().frame(), platform::Rect(20, 220, 280, 43));
    EXPECT_EQ(sheet.cancelButton().frame(), platform::Rect(20, 270, 280, 43));
  }
}

}  // namespace
