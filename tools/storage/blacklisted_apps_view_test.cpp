// The blacklist warning's row of icons: what an icon costs to show.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/background_work.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "tools/storage/blacklisted_apps_view.h"

namespace {

// As long as the program's end waits for its background jobs.
constexpr double kJobsLimitSeconds = 10;

std::shared_ptr<platform::Button> iconButton(BlacklistedAppsView& warning, std::size_t index) {
  return std::dynamic_pointer_cast<platform::Button>(warning.viewWithTag(BlacklistedAppsView::kFirstIconTag + static_cast<int>(index)));
}

// A flat PNG of side × side pixels at the path: a few kilobytes that decode to side² × 4 bytes.
void writeFlatPng(const std::string& path, int side) {
  platform::PixelBuffer pixels = platform::PixelBuffer::make(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) pixels.set(x, y, {40, 120, 200, 255});
  }
  const std::optional<platform::Data> png = platform::Image::fromPixels(pixels)->pngData();
  ASSERT_TRUE(png);
  ASSERT_TRUE(platform::files::writeFile(path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size())));
}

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
  ASSERT_TRUE(platform::testing::settle());
  auto button = iconButton(warning, 0);
  ASSERT_TRUE(button);
  const auto icon = button->imageForState(platform::ControlState::kNormal);
  ASSERT_TRUE(icon);
  const platform::PixelSides drawn = BlacklistedAppsView::iconDrawn();
  EXPECT_EQ(drawn.width, static_cast<std::int64_t>(BlacklistedAppsView::kIconSide * platform::Screen::main().scale()));
  EXPECT_EQ(icon->pixelWidth(), drawn.width);
  EXPECT_EQ(icon->pixelHeight(), drawn.height);
}

// A list of 128 entries naming one large icon held the main thread for seconds as the row was made:
// the file is decoded once, off the main thread, and every button shows that one picture when it is in.
TEST(BlacklistWarningTest, EntriesNamingOneIconDecodeItOnceOffTheMainThread) {
  const std::string path = platform::testing::homePath() + "/icon.png";
  writeFlatPng(path, 1024);
  const std::size_t entries = 128;
  BlacklistedAppsView warning(platform::Rect(23.75, 100, 272.5, 90),
                              std::vector<BlacklistedApp>(entries, BlacklistedApp{"Notes", "Drafts may go", path}));
  for (std::size_t i = 0; i < entries; ++i) EXPECT_FALSE(iconButton(warning, i)->imageForState(platform::ControlState::kNormal)) << i;

  ASSERT_TRUE(platform::testing::settle());
  const auto first = iconButton(warning, 0)->imageForState(platform::ControlState::kNormal);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pixelWidth(), BlacklistedAppsView::iconDrawn().width);
  for (std::size_t i = 1; i < entries; ++i) EXPECT_EQ(iconButton(warning, i)->imageForState(platform::ControlState::kNormal), first) << i;
}

// The program's end waits for the background jobs longer than the watchdog gives it: the decoding
// stops once the jobs are asked to finish, part way through a picture, and the buttons left have no
// picture. How soon it stops is the decode's own (ImageTest), not this machine's load.
TEST(BlacklistWarningTest, AskingTheJobsToFinishEndsTheDecoding) {
  const std::string first = platform::testing::homePath() + "/icon0.png";
  writeFlatPng(first, 2000);
  std::vector<BlacklistedApp> apps;
  const std::size_t entries = 64;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::string path = platform::testing::homePath() + "/icon" + std::to_string(i) + ".png";
    if (i > 0) {
      ASSERT_TRUE(platform::files::copy(first, path));
    }
    apps.push_back(BlacklistedApp{"App " + std::to_string(i), "Files may go", path});
  }
  BlacklistedAppsView warning(platform::Rect(23.75, 100, 272.5, 90), apps);
  EXPECT_TRUE(platform::background_work::finish(kJobsLimitSeconds));
  ASSERT_TRUE(platform::testing::settle());
  std::size_t shown = 0;
  for (std::size_t i = 0; i < entries; ++i) shown += iconButton(warning, i)->imageForState(platform::ControlState::kNormal) ? 1 : 0;
  EXPECT_LT(shown, entries) << "the decoding went on after the jobs were asked to finish";
}

}  // namespace
