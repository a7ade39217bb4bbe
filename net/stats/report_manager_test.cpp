/*
 * Runs the click report manager and the clean result helper against a local test server. The
 * fixture starts the app and points the hosts at that server, so a test sets a route's answer,
 * triggers reports, calls settle() and then compares the server's hits with the state left behind.
 * For clicks that state is the task list and the log; for clean results it is the stored totals,
 * the statistics records and the posted form.
 */
#include "net/stats/report_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "net/net_test_support.h"
#include "net/ports/charge_plan_notifications_port.h"
#include "net/request/net_request_test_support.h"
#include "net/stats/async_report_result_helper.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"

namespace {

using platform::testing::settle;
using platform::Value;

class ReportTest : public nettest::ServerTest {
 protected:
  // The hosts must point at the test server before a link is built, because buildReportUrl()
  // extends only links that start with the click host's own address.
  void SetUp() override {
    nettest::startApp();
    nettest::pointHostsAt(server.url(""));
  }

  std::string clickLink(std::string_view query) { return server.url("/c?" + std::string(query)); }
};

// Counts the registrations a clean's report asks of the charge plans.
class CountedRegistrations final : public ChargePlanNotificationsPort {
 public:
  explicit CountedRegistrations(int& count) : count_(count) {}
  void registerAllNotifications() override { ++count_; }

 private:
  int& count_;
};

TEST_F(ReportTest, ClickLinksOfTheClickHostCarryTheDeviceIdentity) {
  CvnApp& app = CvnApp::currentApp();
  // Nothing follows "&idfa=", so the test expects the advertising identifier to be empty here.
  const std::string identity =
      "&m=" + app.pureWifiMacAddress() + "&d=" + app.udid() + "&dv=" + app.systemVersion() + "&idfa=";
  EXPECT_EQ(kReportManager::buildReportUrl(clickLink("s=1"), false), clickLink("s=1") + identity);
  EXPECT_EQ(kReportManager::buildReportUrl(clickLink("s=1"), true), clickLink("s=1") + identity + "&nojump=1");
  const std::string store = "https://itunes.example/app/id604327811";
  EXPECT_EQ(kReportManager::buildReportUrl(store, true), store);
}

TEST_F(ReportTest, EachClickIsSentOnceAndOnlyTwoHundredsCountAsDelivered) {
  kReportManager& manager = kReportManager::sharedSingleton();
  server.route("/c", platform::testing::Reply{.status = 200});
  manager.addAppModulesPopularizeReport(clickLink("s=1"), false);
  manager.addAppModulesPopularizeReport(clickLink("s=2"), true);
  settle();
  ASSERT_TRUE(manager.reportTasks().empty());
  EXPECT_EQ(server.hits("/c"), 2);
  int nojump = 0;
  // The two requests are counted by their ending and not looked up by position, so the test does
  // not depend on which arrives first.
  for (const auto& sent : server.requests()) nojump += sent.query.ends_with("&idfa=&nojump=1") ? 1 : 0;
  EXPECT_EQ(nojump, 1);

  server.route("/c", platform::testing::Reply{.status = 500});
  platform::LogCapture log;
  // A built task has no guarantee of its own, so it is set before the task is added; adding sends
  // it at once. The click added after it has none and is dropped when the server answers 500.
  ReportTask guaranteed = ReportTaskHelper::build(clickLink("s=3"), 1, Value());
  ReportTaskHelper::setGuarantee(guaranteed, true);
  manager.addReportTask(guaranteed);
  manager.addAppModulesPopularizeReport(clickLink("s=4"), false);
  settle();
  ASSERT_EQ(server.hits("/c"), 4);
  ASSERT_EQ(manager.reportTasks().size(), 1u);
  EXPECT_TRUE(log.contains("click report not delivered (status 500)"));
  // Back at 0 the task counts as waiting; at 1 the next pass would skip it.
  EXPECT_EQ(ReportTaskHelper::status(guaranteed), 0);

  // The guaranteed task waits for the next added task, then goes out again.
  server.route("/c", platform::testing::Reply{.status = 200});
  manager.addAppModulesPopularizeReport(clickLink("s=5"), false);
  settle();
  ASSERT_TRUE(manager.reportTasks().empty());
  // Four hits came before; the new click and the resent guaranteed task make six.
  EXPECT_EQ(server.hits("/c"), 6);
}

// A report's query carries the device's identity, which the log never shows.
TEST_F(ReportTest, AnUndeliveredReportIsLoggedWithoutItsQuery) {
  CvnApp& app = CvnApp::currentApp();
  // Searching a line for an empty string finds it at position 0, so an empty identity would make
  // the loop below fail for the wrong reason.
  ASSERT_FALSE(app.udid().empty());
  ASSERT_FALSE(app.pureWifiMacAddress().empty());
  server.route("/c", platform::testing::Reply{.status = 500});
  platform::LogCapture log;
  kReportManager::sharedSingleton().addAppModulesPopularizeReport(clickLink("s=7"), false);
  settle();
  ASSERT_EQ(server.hits("/c"), 1);
  // This would also accept a line that runs on into the query, so the loop below looks for the
  // identity values and the link's own query in each line.
  EXPECT_TRUE(log.contains("click report not delivered (status 500): " + server.url("/c")));
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find(app.udid()), std::string::npos) << line;
    EXPECT_EQ(line.find(app.pureWifiMacAddress()), std::string::npos) << line;
    EXPECT_EQ(line.find("s=7"), std::string::npos) << line;
  }
}

TEST_F(ReportTest, CleanResultsUpdateTotalsRecordAndPostTheForm) {
  std::shared_ptr<TqmStat> stat =
      TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));
  int registered = 0;
  chargePlanNotificationsPort().install(std::make_shared<CountedRegistrations>(registered));
  server.route("/rpc/cm/report", platform::testing::Reply{.status = 200});
  platform::UserDefaults& defaults = platform::UserDefaults::standard();

  // The shown size of 0 decides, although half a megabyte was really cleaned: no total, record or
  // registration follows.
  AsyncReportResultHelper::reportStorageCleanResult(0, 0.5, 2);  // nothing below one shown megabyte
  EXPECT_EQ(defaults.integerForKey(AsyncReportResultHelper::kTotalStorageKey), 0);
  EXPECT_TRUE(stat->recorder().allRecords().empty());
  EXPECT_EQ(registered, 0);

  AsyncReportResultHelper::reportStorageCleanResult(3, 2.5, 1.5);
  AsyncReportResultHelper::reportStorageCleanResult(3, 2.5, 1.5);
  settle();
  ASSERT_EQ(server.hits("/rpc/cm/report"), 2);
  // Two cleans of 3 shown megabytes add up to 6.
  EXPECT_EQ(defaults.integerForKey(AsyncReportResultHelper::kTotalStorageKey), 6);
  const platform::testing::ServedRequest form = server.lastRequest();
  const platform::testing::HeaderList fields = form.formFields();
  auto field = [&](std::string_view name) {
    for (const auto& [key, value] : fields) {
      if (key == name) return value;
    }
    // A marker value keeps a field that is absent apart from one sent empty.
    return std::string("<missing>");
  };
  EXPECT_EQ(field("type"), "file");
  // Megabytes are posted as bytes: 3 * 1048576 = 3145728 for the shown size and 2.5 * 1048576 =
  // 2621440 for the real one.
  EXPECT_EQ(field("size"), "3145728");
  EXPECT_EQ(field("rsize"), "2621440");
  EXPECT_EQ(field("rtime"), "1.5");
  EXPECT_EQ(field("appver"), CvnApp::currentApp().appInternalVersion());
  EXPECT_EQ(registered, 2);

  AsyncReportResultHelper::reportMemoryBoostResult(0, 0, 1);  // no lower bound for a boost
  settle();
  ASSERT_EQ(server.hits("/rpc/cm/report"), 3);
  EXPECT_EQ(defaults.integerForKey(AsyncReportResultHelper::kLastMemoryKey), 0);

  std::map<std::string, int> names;
  // Each reported clean leaves two records, a result and a history entry, so two storage cleans
  // and one boost give six. Counting by name leaves their order open.
  for (const TqmStatV5Record& record : stat->recorder().allRecords()) ++names[record.recordName()];
  EXPECT_EQ(names, (std::map<std::string, int>{{"MemoryBoostResult", 1},
                                               {"MemoryHistoryCleanMB", 1},
                                               {"StorageCleanResult", 2},
                                               {"StorageHistoryCleanMB", 2}}));
}

// A total another version or a damaged file left counts from nothing; a total counts up to the most
// its pages show and stops there.
TEST_F(ReportTest, ACleanTotalCountsFromADamagedStoreAndStopsAtItsMost) {
  server.route("/rpc/cm/report", platform::testing::Reply{.status = 200});
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const std::int64_t most = AsyncReportResultHelper::kMostTotalMB;
  // The first three stored values cannot serve as a total, so counting starts at 0 and gives 5. A
  // stored 12 gives 17, and most - 2 would pass the limit by 3, so it ends at most.
  const std::pair<Value, std::int64_t> cases[] = {
      {Value(-40), 5}, {Value("lots"), 5}, {Value(1e300), 5}, {Value(12), 17}, {Value(most - 2), most}};
  for (const auto& [stored, total] : cases) {
    SCOPED_TRACE(stored.description());
    // The stored value is replaced for each case, so the totals do not build on one another.
    defaults.setObject(stored, AsyncReportResultHelper::kTotalMemoryKey);
    AsyncReportResultHelper::reportMemoryBoostResult(5, 4, 1);
    EXPECT_EQ(defaults.integerForKey(AsyncReportResultHelper::kTotalMemoryKey), total);
  }
  settle();
}

TEST_F(ReportTest, CleanResultAnsweredWithAnErrorIsLogged) {
  server.route("/rpc/cm/report", platform::testing::Reply{.status = 503});
  platform::LogCapture log;
  AsyncReportResultHelper::reportMemoryBoostResult(5, 4, 1);
  settle();
  ASSERT_TRUE(log.contains("clean result report not delivered: status 503"));
  // The local total grows by 5 although the server answered 503; it does not depend on delivery.
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey(AsyncReportResultHelper::kTotalMemoryKey), 5);
}

}  // namespace
