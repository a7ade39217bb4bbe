#pragma once
// What the newer market's gallery tests share: the Chinese cases (simplified and traditional, 3.5-
// and 4-inch screens), the setting of one case (languages, locale, zone, the fixtures' day on the
// clock, device, screen, the application and the fixture servers), the picture's file name and the
// test names of the cases, the fixture servers with the requests they log, the wait for the replies
// and the pictures they bring, and the layout audit of a list screen. Test builds only.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "market/screens/newer/new_market_app_list_view_controller.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/layout_audit.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"

namespace market_gallery {

// The fixture servers with the request lines they log, for tests that count what a screen asked.
class LoggedFixtureServers {
 public:
  // False with the reason in error.
  bool start(std::string& error) {
    server_ = startFixtureServers({.logSink = [this](const std::string& line) {
                                    std::lock_guard<std::mutex> lock(lock_);
                                    lines_.push_back(line);
                                  }},
                                  &error);
    return server_ != nullptr;
  }
  // How often the path was asked for, with or without a query.
  int asked(const std::string& path) const {
    std::lock_guard<std::mutex> lock(lock_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
      return line.find(path + " ") != std::string::npos || line.find(path + "?") != std::string::npos;
    }));
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
  // Last, so the servers stop before the lines they write to go.
  std::unique_ptr<platform::fixtures::FixtureServer> server_;
};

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

// How long the clock runs once a gallery's replies are in: a list's running flag clears and its
// pictures fade in on later turns, within this.
inline constexpr double kShowSeconds = 4.5;

// Lets the requests out come back and what they bring be shown: the program at rest, then the
// clock moved in half-second steps, settling after each so that a reply that a step brings acts at
// its time.
inline void settleAndShow(double seconds = kShowSeconds) { EXPECT_TRUE(platform::testing::settleFor(seconds)); }

// A finding a person accepts on a gallery picture, with the reason: its kind ("low-contrast" and
// the other names of layoutFindingKindName) and a text its subject begins with (empty: any).
struct AcceptedFinding {
  std::string_view kind;
  std::string_view subject;
  std::string_view reason;
};

inline bool isAcceptedFinding(const platform::LayoutFinding& finding, const std::vector<AcceptedFinding>& table) {
  return std::any_of(table.begin(), table.end(), [&](const AcceptedFinding& accepted) {
    return platform::layoutFindingKindName(finding.kind) == accepted.kind && finding.subject.starts_with(accepted.subject);
  });
}

// What the layout audit finds in the window fails the test, unless it lies inside one of the
// accepted parts (window coordinates) or the table accepts it.
inline void auditWindow(const std::string& name, platform::Window& window, const std::vector<platform::Rect>& accepted = {},
                        const std::vector<AcceptedFinding>& table = {}) {
  for (const platform::LayoutFinding& finding : platform::auditLayout(window)) {
    const bool inAcceptedPart = std::any_of(accepted.begin(), accepted.end(),
                                            [&](const platform::Rect& part) { return part.contains(finding.rect); });
    if (!inAcceptedPart && !isAcceptedFinding(finding, table)) {
      ADD_FAILURE() << name << ": " << platform::describeLayoutFinding(finding);
    }
  }
}

// What the audit finds on a list screen's own parts fails the test. Accepted, as the
// application-wide audit accepts them for the market: inside a market row (kAppMarketCell), its grey
// detail texts, list price and button captions are the design's colours and its download line's
// label is a few points narrower than its text; the navigation bar's white title on the bar's
// picture; and the parts a screen names (such as a description folded to its box by design).
inline void auditListScreen(const std::string& name, platform::Window& window, platform::NavigationController& navigation,
                            NewMarketAppListViewController& screen, std::vector<platform::Rect> accepted = {}) {
  accepted.push_back(navigation.navigationBar().convertRectToView(navigation.navigationBar().bounds(), nullptr));
  for (int list = 0; list < screen.listCount(); ++list) {
    for (const auto& cell : screen.tableView(list).visibleCells()) {
      if (std::dynamic_pointer_cast<kAppMarketCell>(cell)) accepted.push_back(cell->convertRectToView(cell->bounds(), nullptr));
    }
  }
  auditWindow(name, window, accepted);
}

}  // namespace market_gallery
