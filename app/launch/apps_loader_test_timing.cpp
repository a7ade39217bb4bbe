// The launched program starts installed-app loader runs on worker threads; their pauses (1 s
// between looks, up to 60 s in all) would outlive a test that takes milliseconds of real time. In
// the launch tests every run takes its pauses on a clock of its own, so it ends at once: from each
// test's start and from each start over, since the reset between them puts the real pauses back.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "apps/info/app_info_data_loader.h"
#include "platform/testing/test_environment.h"

namespace {

class InstantLoaderTiming final : public AppsLoaderTiming {
 public:
  double now() override { return seconds_.load(); }
  void pause(double seconds) override { seconds_ = seconds_.load() + seconds; }

 private:
  std::atomic<double> seconds_ = 0;
};

const bool kInstantLoaderTimingInstalled = [] {
  platform::testing::atEveryStart(
      [] { AppInfoDataLoader::setTimingSource(std::make_shared<InstantLoaderTiming>()); });
  return true;
}();

// A pause moves the run's own clock, not the real one, in a test's later launches as in its first.
TEST(LaunchTestsLoaderTiming, APauseAfterAStartOverIsInstant) {
  for (int launch = 0; launch < 2; ++launch) {
    const std::shared_ptr<AppsLoaderTiming> timing = AppInfoDataLoader::timingSource();
    const double before = timing->now();
    timing->pause(AppInfoDataLoader::kInstalledListPollPause);
    EXPECT_EQ(timing->now(), before + AppInfoDataLoader::kInstalledListPollPause) << "launch " << launch;
    platform::testing::startOver();
  }
}

}  // namespace
