/*
 * Checks the megabyte texts and estimates against a table, then the layouts by reading back the
 * labels they leave in a container. The layout checks compare character and x offset in subview
 * order, so they also fix the order in which digits and point are added. Vertical placement is
 * checked separately, with the screen size set first.
 */
#include "common/widgets/digit_helper.h"

#include <gtest/gtest.h>

#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

namespace {

TEST(DigitHelperTest, MegabyteTextsAndEstimates) {
  // The rows sit on both sides of each change of unit: 1023 and 1024, 1048575 and 1048576. The row
  // for 1536 shows the two estimates parting, as 512 songs still fit but 1024 pictures do not.
  struct Case {
    int megabytes;
    const char* text;
    const char* songs;
    const char* pictures;
  } cases[] = {
      {0, "0M", "0", "0"},          {3, "3M", "1", "2"},           {10, "10M", "4", "7"},
      {1023, "1023M", "341", "682"}, {1024, "1.0G", "342", "683"}, {1536, "1.5G", "512", "999+"},
      {3000, "2.9G", "999+", "999+"}, {1048575, "1024.0G", "999+", "999+"}, {1048576, "1.00T", "999+", "999+"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DigitHelper::getTextWithMB(c.megabytes), c.text) << c.megabytes;
    EXPECT_EQ(DigitHelper::getSongsCount(c.megabytes), c.songs) << c.megabytes;
    EXPECT_EQ(DigitHelper::getPicsCount(c.megabytes), c.pictures) << c.megabytes;
  }
}

// The characters and places the layouts put in a container.
std::vector<std::pair<std::string, double>> digitsIn(const platform::View& container) {
  std::vector<std::pair<std::string, double>> shown;
  for (const auto& view : container.subviews()) {
    // The cast is unchecked, so this works only for containers whose subviews are all labels.
    auto label = std::static_pointer_cast<platform::Label>(view);
    shown.emplace_back(label->text(), label->frame().origin.x);
  }
  return shown;
}

TEST(DigitHelperTest, GigabyteLayoutsShowTheDigitsAroundTheirOwnPoint) {
  auto held = std::make_shared<platform::View>(platform::Rect(0, 0, 300, 141));
  platform::View& container = *held;
  DigitHelper::layoutGBTwoDigitsView(container, "7.5");
  // The point comes last because the layout adds it after the digits.
  EXPECT_EQ(digitsIn(container), (std::vector<std::pair<std::string, double>>{{"5", 150}, {"7", 60}, {".", 152}}));
  auto first = std::static_pointer_cast<platform::Label>(container.subviews()[0]);
  // The family read back differs from the name in kFontName, so this pins the face the font lookup
  // yields.
  EXPECT_EQ(first->font().family(), "Comfortaa");
  EXPECT_EQ(first->font().pointSize(), 130);
  EXPECT_EQ(first->textColor().green, 193 / 255.0);

  DigitHelper::resetDigits(container);
  DigitHelper::layoutGBFourDigitsView(container, "128.4");
  EXPECT_EQ(digitsIn(container), (std::vector<std::pair<std::string, double>>{
                                     {"4", 175.5}, {"8", 105.5}, {"2", 50.5}, {"1", -4.5}, {".", 185}}));

  DigitHelper::resetDigits(container);
  DigitHelper::layoutMBThreeDigitsView(container, "512", platform::Color::whiteColor());
  EXPECT_EQ(digitsIn(container), (std::vector<std::pair<std::string, double>>{{"2", 163}, {"1", 93}, {"5", 23}}));
  EXPECT_EQ(std::static_pointer_cast<platform::Label>(container.subviews()[0])->textColor().red, 1);
}

TEST(DigitHelperTest, TallScreensLiftTheDigits) {
  platform::Screen::setMainBounds({320, 568});
  platform::View container(platform::Rect(0, 0, 300, 141));
  DigitHelper::layoutMBOneDigitView(container, "9", std::nullopt);
  // The lift of 15 moves y from 0 to -15, while the unit label below keeps its y of 90.
  EXPECT_EQ(container.subviews()[0]->frame(), platform::Rect(94, -15, 110, 141));
  auto unit = DigitHelper::getUnitLabel(platform::Rect(200, 90, 60, 40), "MB");
  EXPECT_EQ(unit->frame().origin.y, 90);
  EXPECT_EQ(unit->font().pointSize(), 36);
}

}  // namespace
