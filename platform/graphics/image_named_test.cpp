#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/resources.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

// Resources of the test's own: a folder in the temporary home with images of known sizes.
class NamedImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::homePath() + "/resources";
    ASSERT_TRUE(files::createDirectories(root_ + "/skins"));
    Resources::setRoot(root_);
  }

  // A solid image of that many pixels, written as PNG or JPEG under the resources.
  void write(const std::string& name, int width, int height, bool jpeg = false) {
    GraphicsContext context({double(width), double(height)}, 1, jpeg);
    context.setFillColor(Color::redColor());
    context.fillRect(Rect(0, 0, width, height));
    std::shared_ptr<Image> image = context.makeImage();
    std::optional<Data> bytes = jpeg ? image->jpegData(0.9) : image->pngData();
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(files::writeFile(root_ + "/" + name, std::string(bytes->begin(), bytes->end())));
  }

  std::string root_;
};

TEST_F(NamedImageTest, FindsTheTwoXFileFirstAndSetsTheScale) {
  write("both.png", 10, 10);
  write("both@2x.png", 20, 20);
  write("single.png", 8, 6);
  write("retina@2x.png", 30, 10);
  write("photo.jpg", 12, 8, true);
  write("skins/frame.png", 4, 4);
  struct Case {
    const char* name;
    double scale;
    Size size;
  };
  const Case cases[] = {
      {"both", 2, {10, 10}},        {"both.png", 2, {10, 10}},    {"both@2x.png", 2, {10, 10}},
      {"single", 1, {8, 6}},        {"single.png", 1, {8, 6}},    {"retina", 2, {15, 5}},
      {"retina.png", 2, {15, 5}},   {"photo.jpg", 1, {12, 8}},    {"skins/frame.png", 1, {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<Image> image = Image::named(c.name);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), c.scale);
    EXPECT_EQ(image->size(), c.size);
    EXPECT_FALSE(image->isPlaceholder());
  }
  // A name without a type means PNG only.
  EXPECT_EQ(Image::named("photo"), nullptr);
}

// A picture drawn for each language is found by its one name in the language shown, and a change
// of language is not answered from the picture cached for the language before.
TEST_F(NamedImageTest, APictureDrawnForEachLanguageFollowsTheLanguageShown) {
  ASSERT_TRUE(files::createDirectories(root_ + "/en.lproj"));
  ASSERT_TRUE(files::createDirectories(root_ + "/ja.lproj"));
  write("en.lproj/card@2x.png", 20, 10);
  write("ja.lproj/card@2x.png", 40, 10);
  write("shared.png", 6, 6);
  struct Case {
    const char* language;
    Size size;  // empty when no picture is found
  } cases[] = {{"en", {10, 5}}, {"ja", {20, 5}}, {"en", {10, 5}}, {"zh-Hans", {}}};
  LogCapture quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Languages::setPreferred({c.language});
    std::shared_ptr<Image> card = Image::named("card.png");
    EXPECT_EQ(card ? card->size() : Size(), c.size);
    ASSERT_TRUE(Image::named("shared")) << "a picture of every language is found in each";
  }
}

// Each image is asked once and let go; its file is then removed, so a second ask finds the image
// only if the cache still has it.
TEST_F(NamedImageTest, AnImageIsCachedWhileHeldAndTheRecentSmallOnesAreKeptWithinFourMegabytes) {
  write("cached.png", 4, 4);
  write("screen.png", 640, 1136);  // a launch picture: 2.9 MB of pixels
  const std::vector<std::string> rows = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"};
  for (const std::string& row : rows) write(row + ".png", 350, 350);  // 490,000 bytes each
  std::shared_ptr<Image> held = Image::named("screen");
  ASSERT_TRUE(held);
  ASSERT_TRUE(Image::named("cached"));
  for (const std::string& row : rows) ASSERT_TRUE(Image::named(row));
  ASSERT_TRUE(files::remove(root_ + "/cached.png"));
  ASSERT_TRUE(files::remove(root_ + "/screen.png"));
  for (const std::string& row : rows) ASSERT_TRUE(files::remove(root_ + "/" + row + ".png"));
  LogCapture quiet;
  EXPECT_EQ(Image::named("screen"), held) << "held by a view: one image for everyone";
  held.reset();
  EXPECT_EQ(Image::named("screen"), nullptr) << "too big to keep once nothing holds it";
  EXPECT_EQ(Image::named("cached"), nullptr) << "the oldest went past the 4 MB";
  EXPECT_EQ(Image::named("r0"), nullptr);
  for (std::size_t row = 1; row < rows.size(); ++row) EXPECT_TRUE(Image::named(rows[row])) << rows[row];
}

TEST_F(NamedImageTest, MissingImageIsLoggedOnceAndDrawsAPlaceholder) {
  LogCapture log;
  EXPECT_EQ(Image::named("nowhere"), nullptr);
  EXPECT_EQ(Image::named("nowhere"), nullptr);
  std::shared_ptr<Image> shown = Image::namedOrPlaceholder("nowhere");
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->isPlaceholder());

  int mentions = 0;
  for (const std::string& line : log.lines()) mentions += line.find("nowhere") != std::string::npos;
  EXPECT_EQ(mentions, 1);

  GraphicsContext context({40, 40}, 1);
  context.drawImage(*shown, Rect(0, 0, 40, 40));
  PixelBuffer pixels = context.makeImage()->pixels();
  int opaque = 0;
  int magenta = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      Rgba8 p = pixels.at(x, y);
      opaque += p.alpha == 255;
      magenta += p.red > 200 && p.green < 60 && p.blue > 200;
    }
  }
  EXPECT_EQ(opaque, 40 * 40);
  EXPECT_GT(magenta, 40 * 40 / 4);
}

TEST_F(NamedImageTest, DamagedFileCountsAsMissing) {
  ASSERT_TRUE(files::writeFile(root_ + "/broken.png", "\x89PNG\r\n\x1a\n and then nothing useful"));
  LogCapture log;
  EXPECT_EQ(Image::named("broken"), nullptr);
  EXPECT_TRUE(log.contains("broken"));
}

}  // namespace
}  // namespace platform
