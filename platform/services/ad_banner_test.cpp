#include "platform/services/ad_banner.h"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/services/service_journal.h"

namespace platform {
namespace {

struct BannerLog : AdBannerDelegate {
  int received = 0;
  std::vector<std::string> failures;
  void adBannerDidReceiveAd(AdBanner&) override { ++received; }
  void adBannerDidFailToReceiveAd(AdBanner&, const std::string& error) override { failures.push_back(error); }
};

TEST(AdBanner, AnswersOnTheNextTurnNoFillUnlessServing) {
  const struct {
    const char* name;
    bool serving;
    std::string unitId;
    int received;
    const char* failure;
  } cases[] = {
      {"no network", false, "a1234567890abcd", 0, kAdErrorNoFill},
      {"serving", true, "a1234567890abcd", 1, nullptr},
      {"no unit id", true, "", 0, kAdErrorNoUnitId},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdBanner::setServesAds(c.serving);
    auto banner = AdBanner::create(c.unitId);
    BannerLog log;
    banner->setDelegate(&log);
    banner->loadRequest({});
    EXPECT_EQ(log.received + log.failures.size(), 0u) << "never inside the load";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(log.received, c.received);
    EXPECT_EQ(banner->hasAd(), c.received == 1);
    if (c.failure) {
      EXPECT_EQ(log.failures, std::vector<std::string>{c.failure});
    }
  }
}

TEST(AdBanner, OnlyTheLatestLoadAnswersAndAReleasedBannerNone) {
  AdBanner::setServesAds(true);
  BannerLog log;
  auto banner = AdBanner::create("unit");
  banner->setDelegate(&log);
  int controller = 0;
  banner->setRootViewController(&controller);
  banner->loadRequest({{"device-1", "device-2"}, {{"color_bg", "AAAAFF"}}});
  banner->loadRequest({});
  auto released = AdBanner::create("unit");
  released->setDelegate(&log);
  released->loadRequest({});
  released.reset();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(log.received, 1);
  EXPECT_EQ(banner->rootViewController(), &controller);

  const auto loads = ServiceJournal::shared().calls("ads", "loadRequest");
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(valueFor(loads[0].arguments, "testDevices"), Value::array({"device-1", "device-2"}));
  EXPECT_EQ(valueFor(loads[0].arguments, "extras")["color_bg"], Value("AAAAFF"));
}

}  // namespace
}  // namespace platform
