// The launched program starts installed-app loader runs on worker threads; their pauses (1 s
// between looks, up to 60 s in all) would outlive a test that takes milliseconds of real time. In
// the launch tests every run takes its pauses on a clock of its own, so it ends at once.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "apps/info/app_info_data_loader.h"

namespace {

class InstantLoaderTiming final : public AppsLoaderTiming {
 public:
  double now() override { return seconds_.load(); }
  void pause(double seconds) override { seconds_ = seconds_.load() + seconds; }

 private:
  std::atomic<double> seconds_ = 0;
};

class InstantLoaderTimingListener final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    AppInfoDataLoader::setTimingSource(std::make_shared<InstantLoaderTiming>());
  }
};

const bool kInstantLoaderTimingInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new InstantLoaderTimingListener);
  return true;
}();

}  // namespace
