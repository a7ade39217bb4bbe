// The blacklist warning's row of icons: what an icon costs to show.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "tools/storage/blacklisted_apps_view.h"

namespace {

// A large icon file is decoded at the button's pixels, not its own: a row of them costs what it shows.
TEST(BlacklistWarningTest, AnIconIsDecodedAtTheSizeItIsDrawn) {
  platform::PixelBuffer pixels = platform::PixelBuffer::make(600, 600);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) pixels.set(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255});
  }
  const std::string path = platform::testing::homePath() + "/big.jpg";
  const std::optional<platform::Data> jpeg = platform::Image::fromPixels(pixels)->jpegData(0.9);
  ASSERT_TRUE(jpeg);
  ASSERT_TRUE(platform::files::writeFile(path, std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size())));
  BlacklistedAppsView warning(platform::Rect(23.75, 100, 272.5, 90),
                              std::vector<BlacklistedApp>{BlacklistedApp{"Notes", "Drafts may go", path}});
  auto button = std::dynamic_pointer_cast<platform::Button>(warning.viewWithTag(BlacklistedAppsView::kFirstIconTag));
  ASSERT_TRUE(button);
  const auto icon = button->imageForState(platform::ControlState::kNormal);
  ASSERT_TRUE(icon);
  const platform::PixelSides drawn = BlacklistedAppsView::iconDrawn();
  EXPECT_EQ(drawn.width, static_cast<std::int64_t>(BlacklistedAppsView::kIconSide * platform::Screen::main().scale()));
  EXPECT_EQ(icon->pixelWidth(), drawn.width);
  EXPECT_EQ(icon->pixelHeight(), drawn.height);
}

}  // namespace
