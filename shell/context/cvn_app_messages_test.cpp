/*
 * Checks how live messages and new versions reach the delegate, which links get opened, and what a
 * crash report contains. Most tests launch the application through the fixture, write a message
 * package into its documents folder and move the main loop's time forward by hand. A recording
 * delegate then holds what arrived. The new-version test serves its file from a local HTTP server
 * and waits for the worker thread to finish, while one live-message test runs the real loop on the
 * system clock. Opened links are read from the shared URL opener, whose list is compared only from
 * the point where each test began.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/widgets/ui_alert_view2.h"
#include "platform/device/reachability.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_app_test_support.h"

namespace {

using platform::Value;

// Keeps each call as one line of text joined by "|". Returning true for a live message tells the
// application it was dealt with, so no alert is queued.
class RecordingContextDelegate final : public CvnAppDelegate {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> versions;
  bool CvnAppNewLiveMessage(const CvnLiveMessage& message, const std::string& messageId) override {
    messages.push_back(message.title + "|" + messageId);
    return true;
  }
  bool CvnAppNewVersionAvailable(const std::string& version, const std::string& note,
                                 const std::string& url) override {
    versions.push_back(version + "|" + note + "|" + url);
    return true;
  }
};

// The fixture owns the delegate because the application keeps only a weak pointer to it. The
// application itself is not owned here: launch returns a reference and the fixture stores its
// address.
class CvnAppMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = &shell_testing::launch();
    app->setDelegate(delegate);
    folder = app->documentsPath() + "/livemessage";
    // The folder must exist before writeMessage puts its files there.
    platform::files::createDirectories(folder);
  }
  void writeMessage() {
    // All five fields are filled, as a message lacking one would not be shown. The entry sits
    // under "default", so it is found whatever the preferred language is.
    Value entry = Value::dictionary({{"title", "Hello"}, {"text", "t"}, {"button_ok_title", "OK"},
                                     {"button_ok_url", "http://x"}, {"button_ok_cancel", "No"}});
    ASSERT_TRUE(platform::writePropertyList(Value::dictionary({{"default", entry}}), folder + "/msg.plist"));
    // The version ends up in the message id with underscores, "1_0_2_0".
    ASSERT_TRUE(platform::writePropertyList(Value::dictionary({{"version", "1.0.2.0"}}), folder + "/pkgversion"));
  }

  CvnApp* app = nullptr;
  std::shared_ptr<RecordingContextDelegate> delegate = std::make_shared<RecordingContextDelegate>();
  std::string folder;
};

TEST_F(CvnAppMessagesTest, ALiveMessageIsShownOnceUntilItsMarkGoes) {
  writeMessage();
  app->tryCheckLiveMessage();
  app->tryCheckLiveMessage();  // replaces the pending check
  // The first step stops at 1.4 s, short of the 1.5 s delay, and the second reaches 1.6 s. Exactly
  // one message after two requests shows that the second replaced the first.
  platform::RunLoop::main().advanceBy(1.4);
  EXPECT_TRUE(delegate->messages.empty());
  platform::RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(delegate->messages, std::vector<std::string>{"Hello|1_0_2_0"});
  // The mark written after the first showing makes this direct check return early. Once the mark
  // is removed, the next check shows the message again.
  app->doCheckLiveMessage();
  EXPECT_EQ(delegate->messages.size(), 1u);
  platform::files::remove(folder + "/already.show");
  app->doCheckLiveMessage();
  EXPECT_EQ(delegate->messages.size(), 2u);
}

// The loop's own sleep is what is tested here, so the clock moves by itself for once: the check
// 1.5 s after a heart tick, beside a repeating timer of the battery poll's 5 s, wakes the loop at its
// own date instead of waiting for the poll's.
TEST(CvnAppLiveMessageCheckTest, FiresAtItsDateBesideTheFiveSecondPollUnderTheMovingClock) {
  // A destructor restores the manual clock on every way out, including a failed ASSERT, which
  // returns from the test. The shared pointer has an empty owner, so it never deletes the test
  // clock it points to.
  struct RestoreManualClock {
    ~RestoreManualClock() {
      platform::Clock::install(std::shared_ptr<platform::Clock>(std::shared_ptr<void>(), &platform::testing::clock()));
    }
  } restore;
  // The system clock goes in before the launch and before the timers are started, so their dates
  // are on the same clock as the measured times.
  platform::Clock::install(std::make_shared<platform::SystemClock>());
  platform::RunLoop& loop = platform::RunLoop::main();

  // Notes the time of the message and stops the loop, which ends loop.run below. The starting
  // value of -1 stays if no message comes.
  struct StoppingDelegate final : CvnAppDelegate {
    double shownAt = -1;
    bool CvnAppNewLiveMessage(const CvnLiveMessage&, const std::string&) override {
      shownAt = platform::nowSince1970();
      platform::RunLoop::main().stop();
      return true;
    }
  };
  CvnApp& app = shell_testing::launch();
  auto delegate = std::make_shared<StoppingDelegate>();
  app.setDelegate(delegate);
  const std::string folder = app.documentsPath() + "/livemessage";
  platform::files::createDirectories(folder);
  Value entry = Value::dictionary({{"title", "Hello"}, {"text", "t"}, {"button_ok_title", "OK"},
                                   {"button_ok_url", "http://x"}, {"button_ok_cancel", "No"}});
  ASSERT_TRUE(platform::writePropertyList(Value::dictionary({{"default", entry}}), folder + "/msg.plist"));

  platform::MemberTimer poll;
  poll.start(5, true, [](platform::Timer&) {});
  platform::MemberTimer giveUp;
  // Bounds the test: without a message the loop stops after 7 s, and the check of shownAt against
  // the asking time fails instead of the test hanging.
  giveUp.start(7, false, [&loop](platform::Timer&) { loop.stop(); });
  const double asked = platform::nowSince1970();
  app.tryCheckLiveMessage();
  // The loop's own part is exact: it means to wake at the check's date, not at the poll's.
  EXPECT_NEAR(loop.nextWakeDate() - asked, 1.5, 0.01);
  loop.run();
  // Both timers are stopped before the expectations, as a failed ASSERT would leave the test at
  // once.
  poll.stop();
  giveUp.stop();

  ASSERT_GE(delegate->shownAt, asked) << "no check within 7 s";
  // The check may be late but never early, so the lower bound is the exact delay.
  EXPECT_GE(delegate->shownAt - asked, 1.5);
  // What the system adds to that wake-up: a few hundredths on a quiet machine (before, the check
  // waited for the poll's wake-up); the bound leaves room for a machine loaded many times over.
  EXPECT_LT(delegate->shownAt - asked, 1.75) << "late by " << delegate->shownAt - asked - 1.5 << " s";
}

// This platform never reports a significant time change (the UI kit exports no such notice), so
// the handler is called here as the system would call it.
TEST_F(CvnAppMessagesTest, ASignificantTimeChangeLooksForALiveMessage) {
  writeMessage();
  platform::Notification notice;
  notice.name = "UIApplicationSignificantTimeChangeNotification";
  app->applicationSignificantTimeChange(notice);
  // 1.6 s takes the loop past the 1.5 s delay of a scheduled check.
  platform::RunLoop::main().advanceBy(1.6);
  EXPECT_EQ(delegate->messages, std::vector<std::string>{"Hello|1_0_2_0"});
}

TEST_F(CvnAppMessagesTest, AnIncompleteLiveMessageIsNeitherShownNorMarked) {
  // Only the title is given, so reading stops at the missing "text". The check then ends before
  // the delegate is called and before the mark is written.
  ASSERT_TRUE(platform::writePropertyList(Value::dictionary({{"default", Value::dictionary({{"title", "x"}})}}),
                                          folder + "/msg.plist"));
  app->doCheckLiveMessage();
  EXPECT_TRUE(delegate->messages.empty());
  EXPECT_FALSE(platform::files::exists(folder + "/already.show"));
}

TEST_F(CvnAppMessagesTest, ALiveMessageOpensOnlyLinksThatPassTheServerLinkRule) {
  // The opener is shared and may already hold links, so only those added after this count are
  // compared.
  const std::size_t before = platform::UrlOpener::shared().openedURLs().size();
  for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "https://example.com/offer"}) {
    // The alert is built by hand with the same context keys that CvnAppNewLiveMessage sets, and
    // index 1 stands for the OK button. A new alert is needed for each link, because handling one
    // clears its context.
    UIAlertView2 alert("Hello", "t", std::string("No"), {"OK"});
    alert.setUserContext(Value::dictionary({{"messageid", "1_0_2_0"}, {"okurl", link}}));
    app->alertLiveMessage(alert, 1);
  }
  const std::vector<std::string> opened = platform::UrlOpener::shared().openedURLs();
  EXPECT_EQ(std::vector<std::string>(opened.begin() + static_cast<std::ptrdiff_t>(before), opened.end()),
            std::vector<std::string>{"https://example.com/offer"});
}

TEST_F(CvnAppMessagesTest, NewVersionFileIsReadByItsProtocolAndVersion) {
  platform::testing::HttpTestServer server;
  // Points the "config" host at the local server, so the check's address resolves to the route set
  // below.
  platform::ServerHosts::shared().set("config", server.url(""));
  // tryCheckNewVersion returns at once without a network, so the test fixes the route instead of
  // relying on the machine's.
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  // Builds the body of a new-version file. A null protocol leaves the key out, and without withUrl
  // the entry has no update link. It is written to disk and read back to get the text the server
  // sends.
  auto plist = [](const char* protocol, const char* version, bool withUrl) {
    Value entry = Value::dictionary({{"version", version}, {"releasenote", "faster"}});
    if (withUrl) entry.set("updateurl", "http://get");
    Value file = Value::dictionary({{"locale", Value::dictionary({{"default", entry}})}});
    if (protocol) file.set("protocolversion", protocol);
    std::string path = platform::testing::homePath() + "/nv.plist";
    EXPECT_TRUE(platform::writePropertyList(file, path));
    return *platform::files::readText(path);
  };
  std::string itunes = app->iTunesUrlForAppId(app->appId());
  // In order: protocol "2" is refused, a missing protocol is accepted and the store link fills in
  // for the absent one, a full entry keeps its own link, version 0.1 is not newer, and a body that
  // is no property list gives nothing.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {plist("2", "99.0", true), {}},
      {plist(nullptr, "99.0", false), {"99.0|faster|" + itunes}},
      {plist("1", "99.1", true), {"99.1|faster|http://get"}},
      {plist("1", "0.1", true), {}},
      {"not a list", {}}};
  for (const auto& [body, expected] : cases) {
    delegate->versions.clear();
    server.route("/corvane/options/t/newversion.plist", platform::testing::Reply{.body = body});
    app->tryCheckNewVersion();
    // The answer passes through a worker thread and then the main loop, so the result may be
    // compared only after things have settled.
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_EQ(delegate->versions, expected) << body;
  }
  // A server's error answer is no new-version file, whatever it carries.
  delegate->versions.clear();
  // The body is valid and offers 99.2, which would be announced with a good status. Only the
  // status 500 can be the reason that nothing arrives.
  server.route("/corvane/options/t/newversion.plist",
               platform::testing::Reply{.status = 500, .body = plist("1", "99.2", true)});
  app->tryCheckNewVersion();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(delegate->versions.empty());
}

TEST(CvnAppExceptionReport, FortyAddressesAndTheDepthBeyond) {
  std::vector<std::uintptr_t> stack;
  // Makes 57 addresses, from 0x10AB to 0x390AB. The 40th is 0x280AB, the last one listed, and the
  // 41st, 0x290AB, must be absent.
  for (std::uintptr_t address = 1; address <= 57; ++address) stack.push_back(address * 0x1000 + 0xab);
  std::string report = CvnApp::uncaughtExceptionReport("iPhone5,2", "7.0.4", stack);
  EXPECT_EQ(report.rfind("\n====Environment====\nDevice: iPhone5,2\niOS:    7.0.4\n\n====Stack====\n0x10AB,\n", 0), 0u)
      << report;
  EXPECT_NE(report.find("0x280AB,\n...\n<too deep: 57>\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("0x290AB"), std::string::npos);
  std::string shallow = CvnApp::uncaughtExceptionReport("m", "v", {0x5});
  // The last 22 characters are the 14 of the stack heading and the 8 of "0x0005,", each with its
  // line break. Matching the very end proves that no depth line follows.
  EXPECT_EQ(shallow.substr(shallow.size() - 22), "====Stack====\n0x0005,\n") << "at least four digits, no depth line";
}

}  // namespace

// The store page of an app, by number or by text; a text id stays one path segment.
TEST_F(CvnAppMessagesTest, TheStorePageOpensForANumberOrATextId) {
  const std::size_t before = platform::UrlOpener::shared().openedURLs().size();
  app->openAppStoreWithAppId(514370522);
  app->openAppStoreWithAppIdString("514370522");
  // Each reserved character must come out encoded: "?" as %3F, "=" as %3D and "/" as %2F. The
  // "?mt=8" that follows is then still the link's only query.
  app->openAppStoreWithAppIdString("1?x=/y");
  const std::vector<std::string> opened = platform::UrlOpener::shared().openedURLs();
  EXPECT_EQ(std::vector<std::string>(opened.begin() + static_cast<std::ptrdiff_t>(before), opened.end()),
            (std::vector<std::string>{"itms-apps://itunes.apple.com/cn/app/id514370522?mt=8",
                                      "itms-apps://itunes.apple.com/cn/app/id514370522?mt=8",
                                      "itms-apps://itunes.apple.com/cn/app/id1%3Fx%3D%2Fy?mt=8"}));
}
