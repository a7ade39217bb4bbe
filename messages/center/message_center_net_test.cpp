// The message center's calls into the networking layer below it: the version manifest it asks for
// a while after the application comes back, and the statistics of what the person opens.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "messages/center/message_center_helper.h"
#include "net/net_test_support.h"
#include "net/request/net_request_test_support.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::settle;
using platform::Value;

constexpr const char* kMessageCenterManifestPath = "/corvane/options/t/versions.php";

class MessageCenterNetTest : public nettest::ServerTest {
 protected:
  void SetUp() override {
    nettest::startApp();
    nettest::pointHostsAt(server.url(""));
    MessageCenterHelper::sharedSingleton().initMessageCenterHelper();
  }
};

TEST_F(MessageCenterNetTest, ComingBackAsksForTheVersionManifestThreeSecondsLater) {
  server.route(kMessageCenterManifestPath, platform::testing::Reply{.body = R"({"p.v":1})"});
  platform::NotificationCenter::defaultCenter().post("onBackgroundTaskManagerDidBecomeActive.notification");
  platform::RunLoop::main().advanceBy(2.9);
  EXPECT_EQ(server.hits(kMessageCenterManifestPath), 0);
  platform::RunLoop::main().advanceBy(0.2);
  settle();
  EXPECT_EQ(server.hits(kMessageCenterManifestPath), 1);
}

TEST_F(MessageCenterNetTest, OpeningARecommendedAppIsCounted) {
  std::shared_ptr<TqmStat> stat = TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));
  platform::NotificationCenter::defaultCenter().post("onAppModulesViewButtonClick.notification", nullptr,
                                                     {{"id", Value(7)}});
  int counted = 0;
  for (const TqmStatV5Record& record : stat->recorder().allRecords()) {
    if (record.valueForKey("func") == Value("more.showVantrelAPP")) ++counted;
  }
  EXPECT_EQ(counted, 1);
}

}  // namespace
