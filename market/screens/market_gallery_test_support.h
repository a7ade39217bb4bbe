#pragma once
// What the newer market's gallery tests share: the Chinese cases (simplified and traditional, 3.5-
// and 4-inch screens), the setting of one case (languages, locale, zone, the fixtures' day on the
// clock, device, screen, the application and the fixture servers), the picture's file name and the
// test names of the cases. Test builds only.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "shell/context/cvn_app.h"

namespace market_gallery {

struct GalleryCase {
  const char* language;
  double height;
};

inline constexpr GalleryCase kChineseCases[] = {{"zh-Hans", 480}, {"zh-Hans", 568}, {"zh-Hant", 480}, {"zh-Hant", 568}};

// 2026-12-13 10:00 UTC, the fixture apps' day: their limited-free countdowns read hours, not years.
inline constexpr double kFixtureDayNow = 1797156000;

// Sets the case up and starts the fixture servers; null (with a failure) when they cannot start.
inline std::unique_ptr<platform::fixtures::FixtureServer> prepare(const GalleryCase& c) {
  platform::Languages::setPreferred({c.language});
  platform::dropLocalizedStringCache();
  platform::Locale::setCurrent(std::string(c.language) == "zh-Hant" ? "zh_TW" : "zh_CN");
  platform::TimeZone::setDefault(platform::TimeZone::gmt());
  platform::testing::clock().set(kFixtureDayNow);
  EXPECT_TRUE(platform::Device::setProfile(c.height > 480 ? "iPhone5,2" : "iPhone3,1"));
  platform::Screen::setMainBounds({320, c.height});
  CvnApp::currentApp().initialize();
  std::string error;
  auto server = startFixtureServers({.logSink = [](const std::string&) {}}, &error);
  EXPECT_TRUE(server) << error;
  return server;
}

// gallery/market_<name>_<height>_<language>.png
inline void writePicture(const std::string& name, const GalleryCase& c) {
  const std::string file =
      "market_" + name + "_" + std::to_string(static_cast<int>(c.height)) + "_" + c.language + ".png";
  EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(file)));
}

inline std::string caseName(const ::testing::TestParamInfo<GalleryCase>& info) {
  std::string name = std::string(info.param.language) + "_" + std::to_string(static_cast<int>(info.param.height));
  for (char& c : name) c = c == '-' ? '_' : c;
  return name;
}

}  // namespace market_gallery
