#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/config/app_check_versions_manage.h"
#include "net/net_test_support.h"
#include "net/ports/manifest_list_check_ports.h"
#include "net/request/net_request_test_support.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"
#include "shell/settings/c_app_setting.h"

namespace {

using platform::testing::settle;
using platform::Value;
using platform::testing::Reply;

constexpr const char* kManifestPath = "/corvane/options/t/versions.php";
constexpr const char* kUpdatePath = "/corvane/options/t/app.php";

class VersionManifestTest : public nettest::ServerTest {
 protected:
  void SetUp() override {
    nettest::startApp();
    nettest::pointHostsAt(server.url(""));
    platform::NotificationCenter::defaultCenter().addObserver(
        this, appUpdateCheckHelper::kHasNewAppVersionMessageNotification, nullptr,
        [this](const platform::Notification& notice) { updateMessages.push_back(Value(notice.userInfo)); });
  }
  void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

  // Asks for the manifest and settles: the helper hears of the manifest a turn after its answer, and
  // may then ask for the update message.
  void check() {
    appCheckVersionsManage& manager = appCheckVersionsManage::sharedSingleton();
    manager.checkUpdate();
    settle();
    ASSERT_FALSE(manager.isCheckUpdateing());
    ASSERT_FALSE(appUpdateCheckHelper::sharedSingleton().isCheckUpdateIng());
  }

  std::vector<Value> updateMessages;
};

TEST_F(VersionManifestTest, AtMostOneRequestEveryTenSeconds) {
  server.route(kManifestPath, Reply{.body = R"({"p.v":3})"});
  check();
  platform::RunLoop::main().advanceBy(9);
  check();
  EXPECT_EQ(server.hits(kManifestPath), 1);
  platform::RunLoop::main().advanceBy(2);
  check();
  EXPECT_EQ(server.hits(kManifestPath), 2);
  EXPECT_EQ(appCheckVersionsManage::sharedSingleton().lastVersionsInfo()["p.v"], Value(3));
}

// A list check that notes its name when the manifest holder asks it.
class RecordedListCheck final : public AppModuleListCheckPort, public PushMessageListCheckPort {
 public:
  RecordedListCheck(std::vector<std::string>& calls, std::string name) : calls_(calls), name_(std::move(name)) {}
  void checkIsNeedUpdate() override { calls_.push_back(name_); }

 private:
  std::vector<std::string>& calls_;
  std::string name_;
};

TEST_F(VersionManifestTest, ATurnAfterAManifestTheModuleListChecksBeforeThePushMessages) {
  std::vector<std::string> calls;
  appModuleListCheckPort().install(std::make_shared<RecordedListCheck>(calls, "modules"));
  pushMessageListCheckPort().install(std::make_shared<RecordedListCheck>(calls, "push messages"));
  server.route(kManifestPath, Reply{.body = R"({"p.v":4})"});
  check();
  EXPECT_EQ(calls, (std::vector<std::string>{"modules", "push messages"}));
}

TEST_F(VersionManifestTest, ANewerVersionFetchesTheUpdateMessageOnlyWhenWhole) {
  server.route(kManifestPath, Reply{.body = R"({"a.v":"9.0.0","p.v":1})"});
  server.route(kUpdatePath, Reply{.body = R"({"a.t":{"en":"New"},"a.c":{"en":"Faster"},"l.i":["en"]})"});
  check();
  EXPECT_EQ(CAppSetting::sharedInstance().newestAppVersion(), "9.0.0");
  EXPECT_EQ(server.hits(kUpdatePath), 1);
  ASSERT_EQ(updateMessages.size(), 1u);
  EXPECT_EQ(appUpdateMessageItemHelper::titles(updateMessages[0])["en"], Value("New"));

  // A message without its language indexes posts nothing.
  appUpdateCheckHelper& helper = appUpdateCheckHelper::sharedSingleton();
  helper.doUpdateWithUpdateInfo(Value::dictionary({{"a.t", "x"}, {"a.c", "y"}}));
  EXPECT_EQ(updateMessages.size(), 1u);
}

TEST_F(VersionManifestTest, UnusableManifestsChangeNothingAndLeaveTheHolderReady) {
  struct Case {
    const char* name;
    const char* body;
    int status = 200;
  };
  const Case cases[] = {{"not JSON", "<html>busy</html>"},
                        {"an array", R"([{"a.v":"9.0.0"}])"},
                        {"a server error", R"({"a.v":"99.0"})", 500},
                        {"not found", R"({"a.v":"99.0"})", 404},
                        {"a version of words", R"({"a.v":"99.0; rm"})"},
                        {"five parts", R"({"a.v":"1.2.3.4.5"})"},
                        {"a part of nine digits", R"({"a.v":"123456789.0"})"},
                        {"an empty part", R"({"a.v":"9..0"})"},
                        {"no version", R"({"p.v":2})"},
                        {"an empty version", R"({"a.v":""})"}};
  const std::string before = CAppSetting::sharedInstance().newestAppVersion();
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    server.route(kManifestPath, Reply{.status = each.status, .body = each.body});
    platform::RunLoop::main().advanceBy(11);
    check();
    EXPECT_FALSE(appCheckVersionsManage::sharedSingleton().isCheckUpdateing());
    EXPECT_EQ(CAppSetting::sharedInstance().newestAppVersion(), before);
    EXPECT_EQ(server.hits(kUpdatePath), 0);
  }
  // Only the two objects were taken as manifests.
  EXPECT_EQ(appCheckVersionsManage::sharedSingleton().lastVersionsInfo(), Value::dictionary({{"a.v", ""}}));
}

}  // namespace
