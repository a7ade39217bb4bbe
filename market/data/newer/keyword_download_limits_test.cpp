// The search keyword files against a host that answers them without end: each download stops at the
// file's limit and leaves nothing in Documents, and the refusal counts as the refresh, so the next
// try waits the eight hours the refresh waits after an installed list instead of coming at every
// launch.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "market/data/newer/app_item_data_source.h"
#include "net/net_test_support.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::Reply;

constexpr std::uintmax_t kKeywordFileLimit = std::uintmax_t{1} << 20;

class EndlessKeywordFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    nettest::pointHostsAt(server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    const Reply endless{.generated = platform::fixtures::GeneratedBody{.item = "<string>x</string>"}};
    server.route("/data/keywords.plist", endless);
    server.route("/data/newtop3000.zip", endless);
  }
  void TearDown() override { platform::Reachability::setOverride(std::nullopt); }

  // One launch's refreshes of both files.
  void refresh() {
    source.synAppCompetePlist();
    source.synSearchNewTop3000File();
    ASSERT_TRUE(platform::testing::settle());
  }

  // Every file in Documents and the folders inside it, with its size.
  static std::vector<std::pair<std::string, std::uintmax_t>> documentsFiles() {
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::Sandbox::current().documentsPath())) {
      if (entry.is_regular_file()) files.emplace_back(entry.path().filename().string(), entry.file_size());
    }
    return files;
  }

  int hits() const { return server.hits("/data/keywords.plist") + server.hits("/data/newtop3000.zip"); }

  platform::testing::HttpTestServer server;
  AppItemDataSource& source = AppItemDataSource::sharedSingleton();
};

TEST_F(EndlessKeywordFilesTest, ThreeLaunchesLeaveNoFileAndAskOnlyWhenARefreshIsDue) {
  const std::int64_t eightHours = AppItemDataSource::kKeywordRefreshSeconds;
  const struct {
    std::int64_t secondsBefore;
    int hitsAfter;
  } launches[] = {{0, 2}, {600, 2}, {eightHours, 4}};
  for (const auto& launch : launches) {
    SCOPED_TRACE("a launch " + std::to_string(launch.secondsBefore) + " s later");
    platform::RunLoop::main().advanceBy(static_cast<double>(launch.secondsBefore));
    refresh();
    EXPECT_EQ(hits(), launch.hitsAfter);
    for (const auto& [name, size] : documentsFiles()) {
      EXPECT_LE(size, kKeywordFileLimit) << name;
      EXPECT_NE(name, "keywords.plist") << "no list was installed";
      EXPECT_EQ(name.find("keywords.plist.tmp"), std::string::npos) << name;
      EXPECT_EQ(name.find("newtop3000"), std::string::npos) << name;
    }
  }
  EXPECT_FALSE(AppItemDataSource::getAppCompetFile().arrayItems().empty()) << "the resource list stands in";
}

}  // namespace
