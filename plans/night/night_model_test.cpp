// The night screen's shared state, picture mode, lock time and colour themes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "plans/night/image_change_color.h"
#include "plans/night/screen_safe_color.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/screen_saver_mode.h"
#include "plans/plans_test_support.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::Rgba8;

// 2023-11-15 in UTC, seconds of the day added.
double nightModelAt(int hour, int minute, int second) {
  return plans_testing::kWednesdayMidnightUtc + hour * 3600 + minute * 60 + second;
}

int countNightPosts(const char* name, const std::function<void()>& action) {
  int posts = 0;
  int observer = 0;
  platform::NotificationCenter::defaultCenter().addObserver(&observer, name, nullptr,
                                                            [&](const platform::Notification&) { ++posts; });
  action();
  platform::NotificationCenter::defaultCenter().removeObserver(&observer);
  return posts;
}

TEST(ScreenSaverDataSource, TheDayRunsFromSevenToNineteenBothIncludedWithTheSecondsToTheNextBoundary) {
  plans_testing::useZone("UTC");
  struct Case {
    int hour, minute, second;
    bool day;
    int next;
  } cases[] = {{7, 0, 0, true, 43200}, {19, 0, 0, true, 0},  {19, 0, 1, false, 17999},
               {0, 0, 0, false, 25200}, {6, 59, 59, false, 1}, {12, 30, 0, true, 23400}};
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  for (const Case& c : cases) {
    plans_testing::setNow(nightModelAt(c.hour, c.minute, c.second));
    EXPECT_EQ(state.currentTimeIsDay(), c.day) << c.hour << ":" << c.minute << ":" << c.second;
    EXPECT_EQ(state.getNextChangeBackGroundImageViewTime(), c.next) << c.hour << ":" << c.minute;
  }
}

TEST(ScreenSaverDataSource, TheLocalZoneDecidesTheDay) {
  plans_testing::useZone("Asia/Shanghai");  // 23:30 UTC is 07:30 there
  plans_testing::setNow(nightModelAt(23, 30, 0));
  EXPECT_TRUE(ScreenSaverDataSource::shearedInstance().currentTimeIsDay());
}

TEST(ScreenSaverDataSource, CreationHoldsTheOppositeLookSoThatTheFirstShowingPlaysATransition) {
  plans_testing::useZone("UTC");
  plans_testing::setNow(nightModelAt(12, 0, 0));
  EXPECT_FALSE(ScreenSaverDataSource().IsCurrentIsDay());
  plans_testing::setNow(nightModelAt(23, 0, 0));
  EXPECT_TRUE(ScreenSaverDataSource().IsCurrentIsDay());
}

TEST(ScreenSaverDataSource, ShowDoesNothingWhileAScreenIsUpButHideAlwaysClearsAndPosts) {
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  state.setIsShowSetting(true);
  state.setIsBackAnimation(true);
  EXPECT_EQ(countNightPosts(ScreenSaverDataSource::kShowNotification, [&] { state.showScreenSaver(); }), 0);
  EXPECT_FALSE(state.ScreenSaverIsShow());
  EXPECT_TRUE(state.IsBackAnimation());

  state.setIsShowSetting(false);
  EXPECT_EQ(countNightPosts(ScreenSaverDataSource::kShowNotification, [&] { state.showScreenSaver(); }), 1);
  EXPECT_TRUE(state.ScreenSaverIsShow());
  EXPECT_FALSE(state.IsBackAnimation());

  state.setIsShowSetting(true);
  state.setIsBackAnimation(true);
  EXPECT_EQ(countNightPosts(ScreenSaverDataSource::kHideNotification, [&] { state.hiddenScreenSaver(); }), 1);
  EXPECT_FALSE(state.ScreenSaverIsShow());
  EXPECT_FALSE(state.IsBackAnimation());
}

TEST(ScreenSaverDataSource, TheSettingsFileIsSeededInMemoryAndWrittenWhenTheApplicationResignsActive) {
  const std::string path = platform::Sandbox::current().documentsPath() + "/screensaver/screensaverseting.plist";
  ScreenSaverDataSource::shearedInstance();
  EXPECT_FALSE(platform::files::exists(path));
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillResignActiveNotification);
  platform::Value written = platform::readPropertyList(path);
  EXPECT_EQ(written["ssk.dbgin"].stringValue(), "screensaver_background_img_day.png");
  EXPECT_EQ(written["ssk.mbgin"].stringValue(), "screensaver_background_img_middle.png");
  EXPECT_EQ(written["ssk.nbgin"].stringValue(), "screensaver_background_img_night.png");
}

TEST(ScreenSaverDataSource, ADamagedSettingsFileIsNeitherReadNorWrittenOver) {
  const std::string folder = platform::Sandbox::current().documentsPath() + "/screensaver";
  platform::files::createDirectories(folder);
  ASSERT_TRUE(platform::files::writeFile(folder + "/screensaverseting.plist", "not a list"));
  ScreenSaverDataSource state;
  EXPECT_FALSE(state.allData().isDictionary());
  state.writeDataToFile();
  EXPECT_EQ(platform::files::readText(folder + "/screensaverseting.plist"), "not a list");
}

// A stored picture named by the settings is read from their folder; a name that leaves the folder
// or a file that is not a picture gives the application's own picture of that part of the day.
TEST(ScreenSaverDataSource, EachPartOfTheDayHasItsStoredPictureOrTheApplicationsOwn) {
  const std::string documents = platform::Sandbox::current().documentsPath();
  const std::string folder = documents + "/screensaver";
  platform::files::createDirectories(folder);
  const std::optional<platform::Data> png = platform::Image::fromPixels(platform::PixelBuffer::make(4, 4))->pngData();
  ASSERT_TRUE(png);
  const std::string bytes(png->begin(), png->end());
  ASSERT_TRUE(platform::files::writeFile(folder + "/mine.png", bytes));
  ASSERT_TRUE(platform::files::writeFile(documents + "/outside.png", bytes));
  ASSERT_TRUE(platform::files::writeFile(folder + "/broken.png", "not a picture"));
  ASSERT_TRUE(platform::writePropertyList(platform::Value::dictionary({{"ssk.dbgin", platform::Value("mine.png")},
                                                                       {"ssk.mbgin", platform::Value("../outside.png")},
                                                                       {"ssk.nbgin", platform::Value("broken.png")}}),
                                          folder + "/screensaverseting.plist"));
  ScreenSaverDataSource state;
  ASSERT_TRUE(state.getScreenSaverDayBackGroundImage());
  EXPECT_EQ(state.getScreenSaverDayBackGroundImage()->pixelWidth(), 4);
  for (const auto& own : {state.getScreenSaverMiddleBackGroundImage(), state.getScreenSaverNightBackGroundImage()}) {
    ASSERT_TRUE(own);
    EXPECT_GT(own->pixelWidth(), 4) << "the application's picture";
  }

  // A stored picture larger than the screen is decoded for the screen's pixels, its size in points kept.
  platform::Screen::setMainBounds({320, 568});
  ASSERT_TRUE(platform::files::writeFile(folder + "/mine.png", platform::testing::greyPng(1280, 2272)));
  std::shared_ptr<platform::Image> large = state.getScreenSaverDayBackGroundImage();
  ASSERT_TRUE(large);
  EXPECT_EQ(large->pixelWidth(), 320 * platform::Screen::main().scale());
  EXPECT_EQ(large->size(), (platform::Size{1280, 2272}));
}

// The header strip: 640 x 40 pixels from the top on a tall screen, from 88 pixels down on a short one.
TEST(ScreenSaverDataSource, TheHeaderIsCutFromTheTopOnATallScreenAndLowerOnAShortOne) {
  platform::PixelBuffer pixels = platform::PixelBuffer::make(640, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) pixels.set(x, y, {static_cast<std::uint8_t>(y), 0, 0, 255});
  }
  const std::shared_ptr<platform::Image> big = platform::Image::fromPixels(pixels, 2);
  for (const auto& [height, top] : {std::pair{568.0, 0}, std::pair{480.0, 88}}) {
    platform::Screen::setMainBounds({320, height});
    const std::shared_ptr<platform::Image> strip = ScreenSaverDataSource::cutHeaderFromBigImage(*big);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->pixelWidth(), 640);
    EXPECT_EQ(strip->pixelHeight(), 40);
    EXPECT_EQ(strip->pixels().at(0, 0).red, top) << height;
  }
}

TEST(ScreenSaverMode, OnlyTheGoddessTextChoosesTheGoddessModeWhichKeepsTheDayLook) {
  plans_testing::useZone("UTC");
  plans_testing::setNow(nightModelAt(12, 0, 0));
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();  // day now: holds the night look
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  for (const char* mode : {"", "colorfulMode", "goddess", "GoddessMode"}) {
    if (*mode) defaults.setObject(platform::Value(mode), ScreenSaverMode::kPictureModeKey);
    EXPECT_FALSE(ScreenSaverMode::isGoddessMode()) << mode;
    EXPECT_EQ(ScreenSaverMode::isCurrentDay(), state.IsCurrentIsDay()) << mode;
  }
  ScreenSaverMode::setGoddessMode();
  EXPECT_EQ(defaults.stringForKey(ScreenSaverMode::kPictureModeKey), "goddessMode");
  EXPECT_TRUE(ScreenSaverMode::isCurrentDay());
  EXPECT_EQ(ScreenSaverMode::lookImageName("screensafe_clock_on"), "screensafe_clock_on");
  ScreenSaverMode::setColorfulMode();
  EXPECT_FALSE(ScreenSaverMode::isCurrentDay());
  EXPECT_EQ(ScreenSaverMode::lookImageName("screensafe_clock_on"), "screensafe_clock_on_d");
}

TEST(NightScreenLockTime, AnAbsentLockTimeIsOneMinuteAndStoredTextsReadAsIntegers) {
  EXPECT_EQ(NightScreenLockTime::value(), 1);
  platform::UserDefaults::standard().setObject(platform::Value("-1"), NightScreenLockTime::kKey);
  EXPECT_EQ(NightScreenLockTime::value(), -1);
  NightScreenLockTime::setValue(5);
  EXPECT_EQ(NightScreenLockTime::value(), 5);
}

// --- Colour themes ------------------------------------------------------------------------------

TEST(ImageChangeColor, PureCyanTakesEachThemesHue) {
  const struct {
    const char* key;
    Rgba8 expected;
  } cases[] = {{"ss.color.green", {165, 255, 0, 255}}, {"ss.color.blue", {0, 161, 255, 255}},
               {"ss.color.orange", {255, 114, 0, 255}}, {"ss.color.pink", {255, 0, 144, 255}},
               {"ss.color.yellow", {255, 221, 0, 255}}, {"ss.color.red", {255, 0, 0, 255}},
               {"ss.color.cyan", {0, 255, 255, 255}}};
  for (const auto& c : cases) {
    const int shift = ScreenSafeColor::themeForKey(c.key)->hueShift;
    EXPECT_EQ(ImageChangeColor::shiftedPixel({0, 255, 255, 255}, shift), c.expected) << c.key;
  }
}

TEST(ImageChangeColor, TransparentAndBlackStayAndGreyStaysGreyOnOneAndTwoPixelSquares) {
  // 1 × 1: a fully transparent pixel.
  auto single = platform::PixelBuffer::make(1, 1);
  ImageChangeColor::changeHue(single, 99);
  EXPECT_EQ(single.at(0, 0), (Rgba8{0, 0, 0, 0}));

  // 2 × 2: opaque black, grey 45, cyan and a half-transparent premultiplied cyan.
  auto square = platform::PixelBuffer::make(2, 2);
  square.set(0, 0, {0, 0, 0, 255});
  square.set(1, 0, {45, 45, 45, 255});
  square.set(0, 1, {0, 255, 255, 255});
  square.set(1, 1, {0, 128, 128, 128});
  ImageChangeColor::changeHue(square, 99);
  EXPECT_EQ(square.at(0, 0), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(square.at(1, 0), (Rgba8{44, 44, 44, 255})) << "the truncation takes 45 to 44";
  EXPECT_EQ(square.at(0, 1), (Rgba8{165, 255, 0, 255}));
  const Rgba8 half = square.at(1, 1);
  EXPECT_EQ(half.alpha, 128) << "alpha never changes";
  EXPECT_GT(half.green, half.red);
  EXPECT_EQ(half.blue, 0);
  for (int shift : {-146, -22, 0, 128, 180}) {
    const Rgba8 grey = ImageChangeColor::shiftedPixel({200, 200, 200, 255}, shift);
    EXPECT_TRUE(grey.red == grey.green && grey.green == grey.blue) << shift;
  }
}

TEST(ImageChangeColor, ColourizingFillsTheShapeShadedByItsTonesAtOnePixelAPoint) {
  // 4 × 2 pixels at scale 2: a left half of grey 128 and a transparent right half.
  auto pixels = platform::PixelBuffer::make(4, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) pixels.set(x, y, {128, 128, 128, 255});
  }
  std::shared_ptr<platform::Image> image = platform::Image::fromPixels(pixels, 2);
  std::shared_ptr<platform::Image> red =
      ImageChangeColor::colorizeImage(image.get(), platform::Color::fromRGB255(255, 0, 0));
  ASSERT_TRUE(red);
  EXPECT_EQ(red->scale(), 1);
  EXPECT_EQ(red->size(), image->size()) << "the same size in points";
  const platform::PixelBuffer tinted = red->pixels();
  ASSERT_EQ(tinted.width, 2);
  ASSERT_EQ(tinted.height, 1);
  const Rgba8 shape = tinted.at(0, 0);
  EXPECT_NEAR(shape.red, 128, 1) << "the colour times the grey";
  EXPECT_EQ(shape.green, 0);
  EXPECT_EQ(shape.blue, 0);
  EXPECT_EQ(shape.alpha, 255);
  EXPECT_EQ(tinted.at(1, 0).alpha, 0) << "outside the shape nothing is painted";
}

class ScreenSafeColorTest : public ::testing::Test {
 protected:
  std::string themeFolder(const char* key) const {
    const std::string& version = CvnApp::sharedInstance().appVersion();
    return platform::Sandbox::current().cachesPath() + "/ScreenSaverTheme" + (version.empty() ? "" : "/" + version) +
           "/" + key;
  }
};

TEST_F(ScreenSafeColorTest, WithNoStoredThemeTheThemeIsGreen) {
  ScreenSafeColor& colors = ScreenSafeColor::sharedInstance();
  EXPECT_EQ(colors.getCurrentColorKey(), "ss.color.green");
  EXPECT_EQ(colors.willChangeHue(), 99);
  EXPECT_EQ(colors.getCurrentColorName(), platform::localizedString("screen_safe_color_title_green"));
  EXPECT_FALSE(colors.getCurrentColorName()->empty());
}

TEST_F(ScreenSafeColorTest, CyanHandsOutTheArtworkUnchangedAndWritesNothing) {
  platform::UserDefaults::standard().setObject(platform::Value("ss.color.cyan"), ScreenSafeColor::kThemeKey);
  auto image = ScreenSafeColor::sharedInstance().getImageWithName("bg_320.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels().bytes, platform::Image::named("bg_320.png")->pixels().bytes);
  EXPECT_TRUE(platform::files::list(themeFolder("ss.color.cyan")).empty());
}

TEST_F(ScreenSafeColorTest, ATintedImageIsWrittenOnceInItsTwoXFormAndReadBackAfterAThemeChange) {
  ScreenSafeColor& colors = ScreenSafeColor::sharedInstance();
  auto tinted = colors.getImageWithName("bg_320.png");
  ASSERT_TRUE(tinted);
  const std::string file = themeFolder("ss.color.green") + "/bg_320@2x.png";
  ASSERT_TRUE(platform::files::exists(file));
  auto modified = platform::files::modificationDate(file);

  EXPECT_EQ(colors.getImageWithName("bg_320.png"), tinted) << "the memory cache answers";
  plans_testing::setNow(platform::nowSince1970() + 60);
  colors.saveCachedImage(*tinted, "bg_320.png", CvnApp::sharedInstance().appVersion());
  EXPECT_EQ(platform::files::modificationDate(file), modified) << "an existing file is never replaced";

  colors.changeHueToKey("ss.color.red");
  colors.changeHueToKey("ss.color.green");
  auto again = colors.getImageWithName("bg_320.png");
  ASSERT_TRUE(again);
  EXPECT_NE(again, tinted) << "loaded again after the change";
  EXPECT_EQ(again->pixels().bytes, tinted->pixels().bytes) << "from the disk cache";
}

TEST_F(ScreenSafeColorTest, AMissingCacheFileIsTintedAndWrittenAgain) {
  ScreenSafeColor& colors = ScreenSafeColor::sharedInstance();
  ASSERT_TRUE(colors.getImageWithName("light_01.png"));
  const std::string file = themeFolder("ss.color.green") + "/light_01@2x.png";
  ASSERT_TRUE(platform::files::remove(file));
  colors.changeHueToKey("ss.color.green");
  ASSERT_TRUE(colors.getImageWithName("light_01.png"));
  EXPECT_TRUE(platform::files::exists(file));
}

TEST_F(ScreenSafeColorTest, AFileStandingWhereTheThemeFolderBelongsIsReplacedByTheFolder) {
  const std::string folder = themeFolder("ss.color.green");
  platform::files::createDirectories(folder.substr(0, folder.rfind('/')));
  ASSERT_TRUE(platform::files::writeFile(folder, "x"));
  ASSERT_TRUE(ScreenSafeColor::sharedInstance().getImageWithName("bg_320.png"));
  bool isDirectory = false;
  EXPECT_TRUE(platform::files::exists(folder, &isDirectory) && isDirectory);
  EXPECT_TRUE(platform::files::exists(folder + "/bg_320@2x.png"));
}

TEST_F(ScreenSafeColorTest, AnUnknownStoredKeyShowsTheArtworkAndNeverReachesThePath) {
  const std::string caches = platform::Sandbox::current().cachesPath();
  platform::files::createDirectories(caches + "/victim");
  ASSERT_TRUE(platform::files::writeFile(caches + "/victim/keep.txt", "keep"));
  platform::UserDefaults::standard().setObject(platform::Value("../../victim"), ScreenSafeColor::kThemeKey);
  ScreenSafeColor& colors = ScreenSafeColor::sharedInstance();
  EXPECT_EQ(colors.willChangeHue(), 0);
  EXPECT_FALSE(colors.getCurrentColorName());
  EXPECT_FALSE(colors.getBackgroundColor());
  auto image = colors.getImageWithName("bg_320.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels().bytes, platform::Image::named("bg_320.png")->pixels().bytes);
  EXPECT_FALSE(colors.getCachedImageName("bg_320.png", "../../victim", "1.0", true));
  EXPECT_FALSE(colors.getCachedImageName("../x.png", "ss.color.red", "1.0", true));
  EXPECT_EQ(platform::files::readText(caches + "/victim/keep.txt"), "keep");
  EXPECT_FALSE(platform::files::exists(caches + "/ScreenSaverTheme"));
}

TEST_F(ScreenSafeColorTest, AMissingResourceGivesNoImageAndWritesNothing) {
  ScreenSafeColor& colors = ScreenSafeColor::sharedInstance();
  EXPECT_FALSE(colors.getImageWithName("no_such_night_piece.png"));
  EXPECT_TRUE(platform::files::list(themeFolder("ss.color.green")).empty());
}

class RecordingThemeDelegate : public ScreenSafeColorDelegate {
 public:
  void changeImageColorFinish() override { ++calls; }
  int calls = 0;
};

TEST_F(ScreenSafeColorTest, AThemeChangeIsStoredAndToldToTheDelegateBeforeItReturns) {
  auto delegate = std::make_shared<RecordingThemeDelegate>();
  ScreenSafeColor& colors = ScreenSafeColor::sharedInstance();
  colors.setDelegate(delegate);
  EXPECT_TRUE(colors.changeHueToKey("ss.color.blue"));
  EXPECT_EQ(delegate->calls, 1);
  EXPECT_EQ(colors.willChangeHue(), -22);
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey(ScreenSafeColor::kThemeKey), "ss.color.blue");
  EXPECT_EQ(colors.getBackgroundColor(), platform::Color::fromRGB255(0, 31, 56));
}

}  // namespace
