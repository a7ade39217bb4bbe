// The message center's calls into the networking layer below it: the version manifest it asks for
// a while after the application comes back, and the statistics of what the person opens.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "messages/center/message_center_helper.h"
#include "messages/center/messages_manage.h"
#include "net/net_test_support.h"
#include "net/request/net_request_test_support.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/device/device.h"
#include "platform/services/store_product_page.h"
#include "platform/ui/url_opener.h"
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

// Pressing the module of a recommended app (the App Store id its preview's store sheet shows)
// deletes that app's recommendation and no other.
TEST_F(MessageCenterNetTest, PressingARecommendedAppsModuleDeletesItsRecommendation) {
  MessagesManage& store = MessagesManage::sharedSingleton();
  store.addRecommendAppMsg(2);
  for (std::int64_t other : {604327812, 7}) {
    platform::NotificationCenter::defaultCenter().post("onAppModulesViewButtonClick.notification", nullptr,
                                                       {{"id", Value(other)}});
  }
  EXPECT_TRUE(store.isHasRecommendAppMsg());
  platform::NotificationCenter::defaultCenter().post("onAppModulesViewButtonClick.notification", nullptr,
                                                     {{"id", Value(604327813)}});
  EXPECT_FALSE(store.isHasRecommendAppMsg());
}

// As a module preview's delegate the producers take the download button of the market app's
// preview (tag 1): from system 6 on its store sheet and a queued click report of the preview's
// link, before 6 the system opens the report's address. Another button or preview does nothing.
TEST_F(MessageCenterNetTest, TheMarketPreviewsDownloadButtonFollowsTheSystemVersion) {
  server.route("/c", platform::testing::Reply{});
  const std::string previewLink = "/c?s=201305170001&appid=604327811&";
  MessageCenterHelper& producers = MessageCenterHelper::sharedSingleton();
  producers.AppModulePreviewViewControllerCloseButtonType(1, 0);
  producers.AppModulePreviewViewControllerCloseButtonType(2, 1);
  settle();
  EXPECT_EQ(server.hits("/c"), 0);
  EXPECT_FALSE(platform::StoreProductPage::presented());

  producers.AppModulePreviewViewControllerCloseButtonType(1, 1);
  settle();
  ASSERT_EQ(server.hits("/c"), 1);
  EXPECT_TRUE(("/c?" + server.lastRequest().query).starts_with(previewLink));
  std::shared_ptr<platform::StoreProductPage> sheet = platform::StoreProductPage::presented();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->itemId(), "604327815");
  sheet->pressDone();
  settle();

  platform::DeviceProfile profile = platform::Device::current().profile();
  profile.systemVersion = "5.1.1";
  platform::Device::setProfile(profile);
  producers.AppModulePreviewViewControllerCloseButtonType(1, 1);
  settle();
  EXPECT_EQ(server.hits("/c"), 1) << "the system opens the address itself";
  ASSERT_FALSE(platform::UrlOpener::shared().openedURLs().empty());
  EXPECT_TRUE(platform::UrlOpener::shared().openedURLs().back().starts_with(server.url(previewLink)));
}

}  // namespace
