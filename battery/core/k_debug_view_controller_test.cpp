// The debug page: its two buttons where and as the page lays them out, their actions wired, and its
// picture in Chinese and English on the 3.5- and 4-inch screens (gallery/debug_page_*.png under the
// folder the tests run in).

#include "battery/core/k_debug_view_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"

namespace {

using DebugPageCase = std::tuple<std::string, int>;

// Each case is a pair of language and screen height in points; the height also picks the device
// profile, the window size and the picture's name.
class DebugPageGallery : public ::testing::TestWithParam<DebugPageCase> {
 protected:
  static const std::string& language() { return std::get<0>(GetParam()); }
  static double height() { return std::get<1>(GetParam()); }
};

TEST_P(DebugPageGallery, TwoSquareButtonsInAScrollViewOfTheFrame) {
  platform::Languages::setPreferred({language()});
  // Cases share one process when run together, so strings cached under the previous case's
  // language have to go once the language changes.
  platform::dropLocalizedStringCache();
  // 568 takes the first profile and 480 the second. The assertion stops the case if the profile is
  // refused, as the picture would then show the wrong device.
  ASSERT_TRUE(platform::Device::setProfile(height() > 480 ? "iPhone5,2" : "iPhone3,1"));
  platform::Screen::setMainBounds({320, height()});
  // The page is made shorter than the window: 480 gives a frame of 416 and 568 one of 504.
  const platform::Rect frame(0, 0, 320, height() - 64);
  auto page = std::make_shared<KDebugViewController>(frame);
  auto window = std::make_shared<platform::Window>(platform::Rect(0, 0, 320, height()));
  window->setRootViewController(std::make_shared<platform::NavigationController>(page));
  window->makeKeyAndVisible();
  platform::RunLoop::main().advanceBy(1);

  ASSERT_TRUE(std::dynamic_pointer_cast<platform::ScrollView>(page->view()));
  // Checked after the page is on screen in a navigation controller, so it also shows that the
  // container left the height as it was given.
  EXPECT_EQ(page->view()->frame().size.height, frame.size.height);
  const auto& buttons = page->view()->subviews();
  std::vector<std::shared_ptr<platform::Button>> found;
  // Only buttons are collected, so other subviews of the scroll view do not disturb the count or
  // the indices below.
  for (const auto& view : buttons) {
    if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) found.push_back(button);
  }
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->frame(), platform::Rect(5, 5, 76, 76));
  // One pitch to the right of the first: 5 + 81 = 86.
  EXPECT_EQ(found[1]->frame(), platform::Rect(86, 5, 76, 76));
  // The titles are literals in the controller and do not go through the string tables, so the
  // English cases expect the Chinese text too.
  EXPECT_EQ(found[0]->titleForState(platform::ControlState::kNormal), "插电");
  EXPECT_EQ(found[1]->titleForState(platform::ControlState::kNormal), "拔电");
  EXPECT_EQ(found[0]->buttonType(), platform::ButtonType::RoundedRect);
  // Both actions have empty bodies, so this shows only that a tap runs through the wired handler
  // without failing, not that it has an effect.
  for (const auto& button : found) button->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_TRUE(page->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::Portrait));
  EXPECT_FALSE(page->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft));

  const std::filesystem::path folder = std::filesystem::current_path() / "gallery";
  std::filesystem::create_directories(folder);
  // Height and language are both in the name, so the cases do not overwrite each other's picture,
  // as in debug_page_480_en.png.
  const std::string path =
      (folder / ("debug_page_" + std::to_string(static_cast<int>(height())) + "_" + language() + ".png")).string();
  EXPECT_TRUE(platform::renderScreenToPNG(path)) << path;
}

// Two languages by two heights make four cases.
INSTANTIATE_TEST_SUITE_P(LanguagesAndScreens, DebugPageGallery,
                         ::testing::Combine(::testing::Values(std::string("zh-Hans"), std::string("en")),
                                            ::testing::Values(480, 568)),
                         [](const ::testing::TestParamInfo<DebugPageCase>& info) {
                           // A test name may hold only letters, digits and underscores, so the
                           // hyphen of "zh-Hans" has to be replaced; one full name is zh_Hans_480.
                           const std::string language = std::get<0>(info.param) == "en" ? "en" : "zh_Hans";
                           return language + "_" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
