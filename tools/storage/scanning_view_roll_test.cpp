// The scanning band's icon roll: the rolling icons waiting right of the band, the roll through it
// with the still icons hidden until the last icon has entered, and a stop that puts the still icons
// back at once, and the icons from their files or addresses; with pictures of the band at rest and
// mid-roll (gallery/tools_storage_still_*.png, gallery/tools_storage_roll_*.png).

#include <gtest/gtest.h>

#include <cctype>

#include "platform/fixtures/fixture_server.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "tools/ports/installed_apps_port.h"
#include "tools/ports/installed_apps_test_support.h"
#include "tools/storage/scanning_app_view.h"
#include "tools/storage/storage_scan_views.h"

namespace {

using platform::RunLoop;

std::vector<MBAppInfo> namedApps(const std::vector<std::string>& names) {
  std::vector<MBAppInfo> apps;
  for (const std::string& name : names) apps.push_back(MBAppInfo{name, "", 0});
  return apps;
}

// The icon a still icon of the band shows.
std::shared_ptr<const platform::Image> stillIcon(const platform::View& still) {
  for (const auto& view : still.subviews()) {
    if (auto icon = std::dynamic_pointer_cast<platform::ImageView>(view)) return icon->image();
  }
  return nullptr;
}

// An installed app whose icon the server gives (type 1, as the loader's records name it) and
// predefined ones with their icon files among the resources (type 0).
class ServedIconApps {
 public:
  ServedIconApps() {
    const std::string icon =
        platform::fixtures::FixtureServer::defaultAnswersFolder() + "/market/dataenergy/icons/appstore@2x.jpg";
    server_.route("/icons/store.jpg", platform::testing::Reply{200, {{"Content-Type", "image/jpeg"}},
                                                              platform::files::readText(icon).value_or("")});
  }
  std::vector<MBAppInfo> apps(bool chinese) const {
    std::vector<MBAppInfo> apps{{"App Store", server_.url("/icons/store.jpg"), 1}};
    const std::pair<const char*, const char*> predefined[] = {
        {"mail", "邮件"}, {"maps", "地图"}, {"music", "音乐"}, {"photos", "照片"}, {"weather", "天气"}};
    for (const auto& [file, chineseName] : predefined) {
      std::string name = file;
      name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
      const std::string path =
          platform::Resources::pathForResource(std::string(file) + "@2x", "png", "predefinedApps.bundle/ios7");
      apps.push_back({chinese ? chineseName : name, path, 0});
    }
    return apps;
  }

 private:
  platform::testing::HttpTestServer server_;
};

bool allStillShown(const ScanningView& band) {
  for (const auto& still : band.picArray()) {
    if (still->isHidden()) return false;
  }
  return !band.picArray().empty();
}

TEST(ScanningAppView, TheWidthSetsHowStronglyIconAndNameShow) {
  ScanningAppView view(platform::Rect(0, 0, 36, 52), MBAppInfo{"Mail", "", 0});
  const struct {
    double width;
    double icon;
    double text;
  } cases[] = {{60, 1, 1}, {44, 0.8, 0.5}, {36, 0.5, 0.3}, {50, 0.5, 0.3}};
  for (const auto& c : cases) {
    view.setFrame(platform::Rect(0, 0, c.width, c.width * 1.3));
    EXPECT_DOUBLE_EQ(view.iconView().alpha(), c.icon) << c.width;
    EXPECT_DOUBLE_EQ(view.textLabel().alpha(), c.text) << c.width;
    EXPECT_EQ(view.iconView().frame(), platform::Rect(0, 0, c.width, c.width));
    EXPECT_DOUBLE_EQ(view.textLabel().frame().origin.y, c.width + 6);
  }
  EXPECT_FALSE(view.iconView().image()) << "an icon file that cannot be read leaves the icon empty";
  ScanningAppView remote(platform::Rect(0, 0, 60, 78), MBAppInfo{"Maps", "http://127.0.0.1:1/maps.png", 1});
  EXPECT_TRUE(remote.iconView().image()) << "a remote icon shows the placeholder until it has loaded";
  platform::testing::settle();
}

class ScanningRollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    answerInstalledApps([] { return namedApps({"Mail", "Maps", "Music", "Notes", "Photos", "Radio", "Books"}); });
  }
};

TEST_F(ScanningRollTest, IconsRollThroughTheBandOneEveryStepWithTheStillIconsHidden) {
  auto band = std::make_shared<ScanningView>(platform::Rect(0, 0, 320, ScanningView::kBandHeight));
  ASSERT_EQ(band->cyclingAppViews().size(), ScanningView::kBandEntries);
  for (const auto& rolling : band->cyclingAppViews()) {
    ASSERT_EQ(rolling->frame(), platform::Rect(320, 0, 36, 52));
    ASSERT_EQ(rolling->tag(), 98);
  }
  EXPECT_TRUE(allStillShown(*band));
  // The still icons stand at their places, scaled towards the ends, and every one shows fully.
  ASSERT_EQ(band->picArray().size(), 5u);
  const double places[] = {27, 87, 155, 226, 284};
  const double widths[] = {36, 43.98, 60, 43.98, 36};
  for (std::size_t i = 0; i < 5; ++i) {
    const ScanningAppView& still = *band->picArray()[i];
    EXPECT_NEAR(still.frame().width(), widths[i], 1e-9) << i;
    EXPECT_NEAR(still.frame().height(), widths[i] * 1.3, 1e-9) << i;
    EXPECT_NEAR(still.center().x, places[i], 1e-9) << i;
    EXPECT_NEAR(still.center().y, 57, 1e-9) << i;
    EXPECT_EQ(still.iconView().alpha(), 1) << i;
    EXPECT_EQ(still.textLabel().alpha(), 1) << i;
  }

  band->startScanning();
  EXPECT_FALSE(allStillShown(*band));
  // Icon 7 enters 0.4375 + 2 × 0.7 s after the start and crosses the band in 3.5 s: from the right
  // edge's outside, through the middle at full size, out past the left edge.
  ScanningAppView& seventh = *band->cyclingAppViews()[7];
  const double enters = ScanningView::kRollStartSeconds + 2 * ScanningView::kRollStepSeconds;
  RunLoop::main().advanceBy(enters + 0.01);
  auto position = [&] { return std::get<platform::Point>(*seventh.layer().presentationValue("position")); };
  EXPECT_GT(position().x, 320);
  RunLoop::main().advanceBy(3.5 / 2 - 0.01);
  EXPECT_NEAR(position().x, 155, 30);
  EXPECT_NEAR(std::get<double>(*seventh.layer().presentationValue("transform.scale")), 1, 0.05);
  RunLoop::main().advanceBy(3.5 / 2 + 0.1);
  EXPECT_FALSE(seventh.layer().animationForKey("roll.position")) << "removed once it has gone through";

  // The still icons come back when the last icon has entered: 179 steps after the start.
  RunLoop::main().advanceBy(179 * ScanningView::kRollStepSeconds - enters - 3.6 - 0.1);
  EXPECT_FALSE(allStillShown(*band));
  RunLoop::main().advanceBy(0.2);
  EXPECT_TRUE(allStillShown(*band));
  band->stopScanning();
}

TEST_F(ScanningRollTest, StoppingPutsTheStillIconsBackAndEndsEveryRoll) {
  auto band = std::make_shared<ScanningView>(platform::Rect(0, 0, 320, ScanningView::kBandHeight));
  band->startScanning();
  RunLoop::main().advanceBy(5);
  band->stopScanning();
  EXPECT_TRUE(allStillShown(*band));
  for (const auto& rolling : band->cyclingAppViews()) ASSERT_TRUE(rolling->layer().animationKeys().empty());
  RunLoop::main().advanceBy(200);
  EXPECT_TRUE(allStillShown(*band));
  // A second roll starts again from the right.
  band->startScanning();
  EXPECT_FALSE(allStillShown(*band));
  EXPECT_TRUE(band->cyclingAppViews()[9]->layer().animationForKey("roll.position"));
  band->stopScanning();
}

// An installed app's icon is fetched from its address, as the memory boost's list does; a
// predefined app's is read from its file; both stand in place of the placeholder.
TEST_F(ScanningRollTest, EveryIconIsTheAppsOwnFromItsFileOrItsAddress) {
  ServedIconApps served;
  answerInstalledApps([&served] { return served.apps(false); });
  auto band = std::make_shared<ScanningView>(platform::Rect(0, 0, 320, ScanningView::kBandHeight));
  ASSERT_TRUE(platform::testing::settle());
  const std::shared_ptr<platform::Image> placeholder = platform::Image::named("mbAppInfoPlaceholder.png");
  ASSERT_TRUE(placeholder);
  for (std::size_t i = 0; i < band->cyclingAppViews().size(); ++i) {
    const std::shared_ptr<const platform::Image> icon = band->cyclingAppViews()[i]->iconView().image();
    ASSERT_TRUE(icon) << band->apps()[i].name;
    EXPECT_NE(icon, placeholder) << band->apps()[i].name;
  }
  for (std::size_t i = 0; i < band->picArray().size(); ++i) {
    const std::shared_ptr<const platform::Image> icon = stillIcon(*band->picArray()[i]);
    ASSERT_TRUE(icon) << band->apps()[i].name;
    EXPECT_NE(icon, placeholder) << band->apps()[i].name;
  }
}

TEST_F(ScanningRollTest, WithoutAppsThereIsNothingToRoll) {
  answerInstalledApps([] { return std::vector<MBAppInfo>(); });
  auto band = std::make_shared<ScanningView>(platform::Rect(0, 0, 320, ScanningView::kBandHeight));
  EXPECT_TRUE(band->cyclingAppViews().empty());
  band->startScanning();
  band->stopScanning();
  EXPECT_TRUE(band->picArray().empty());
}

struct RollPicture {
  const char* name;
  double height;
  bool chinese;
};

class ScanningRollGallery : public ::testing::TestWithParam<RollPicture> {};

TEST_P(ScanningRollGallery, TheBandMidRoll) {
  const RollPicture& picture = GetParam();
  ServedIconApps served;
  answerInstalledApps([&served, &picture] { return served.apps(picture.chinese); });
  platform::Screen::setMainBounds({320, picture.height});
  auto window = std::make_shared<platform::Window>();
  window->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  window->makeKeyAndVisible();
  auto band = std::make_shared<ScanningView>(platform::Rect(0, 120, 320, ScanningView::kBandHeight));
  window->addSubview(band);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(platform::renderScreenToPNG(
      platform::testing::galleryPicturePath(std::string("tools_storage_still_") + picture.name + ".png")));
  band->startScanning();
  RunLoop::main().advanceBy(ScanningView::kRollStartSeconds + 6 * ScanningView::kRollStepSeconds + 0.35);
  EXPECT_FALSE(allStillShown(*band));
  EXPECT_TRUE(platform::renderScreenToPNG(
      platform::testing::galleryPicturePath(std::string("tools_storage_roll_") + picture.name + ".png")));
  band->stopScanning();
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScanningRollGallery,
                         ::testing::Values(RollPicture{"en_480", 480, false}, RollPicture{"zh_568", 568, true}),
                         [](const ::testing::TestParamInfo<RollPicture>& info) { return std::string(info.param.name); });

}  // namespace
