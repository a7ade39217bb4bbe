#include "market/data/outside/market_reports.h"

#include <gtest/gtest.h>

#include "common/foundation/string_extensions.h"
#include "net/net_test_support.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"

namespace {

using platform::Dictionary;
using platform::Value;
using platform::testing::Reply;

class MarketReportsTest : public ::testing::Test {
 protected:
  void SetUp() override { nettest::pointHostsAt(server.url("")); }

  // Lets every report out be sent and answered, checks that the path was asked that often, and
  // answers the last request the server saw.
  platform::testing::ServedRequest settledLastRequest(const std::string& path, int hits = 1) {
    settle();
    EXPECT_GE(server.hits(path), hits) << path;
    return server.lastRequest();
  }

  static void settle() { EXPECT_TRUE(platform::testing::settle()); }

  platform::testing::HttpTestServer server;
  ReportManager& reports = ReportManager::sharedSingleton();
};

TEST_F(MarketReportsTest, DownloadReportsNameTheirSourceAndEscapeEachValue) {
  const std::string device = NSString_CvnExtension::urlEncode(CvnApp::currentApp().deviceID());
  const std::string tail = "&deviceuid=" + device + "&enable=";
  struct Case {
    Value report;
    bool withPosition;
    std::string query;
  };
  const std::vector<Case> cases{
      {Value(Dictionary{{"r.s", 0}, {"r.a", "12"}, {"r.su", "e1"}, {"r.pos", "1004"}}), true,
       "t=ad&appid=12&source=corvaneList" + tail + "e1"},
      {Value(Dictionary{{"r.s", 1}, {"r.a", 12}, {"r.su", "0"}}), false, "t=ad&appid=12&source=corvaneDetail" + tail + "0"},
      // Without "r.s" a report is a list download; without "r.pos" the position is empty.
      {Value(Dictionary{{"r.a", "12"}, {"r.su", ""}}), true, "t=ad&appid=12&source=corvaneList" + tail},
      // An "&" or "=" in a value stays inside that value.
      {Value(Dictionary{{"r.s", 0}, {"r.a", "12&x=1"}, {"r.su", "a=b"}, {"r.pos", "1007_5"}}), true,
       "t=ad&appid=12%26x%3D1&source=corvaneList" + tail + "a%3Db"},
  };
  int sent = 0;
  for (const Case& c : cases) {
    if (c.withPosition) {
      reports.addDownloadReportItemPos(c.report);
    } else {
      reports.addDownloadReportItem(c.report);
    }
    const platform::testing::ServedRequest request = settledLastRequest("/count", ++sent);
    const std::string position = c.report["r.pos"].stringValue();
    const std::string expected =
        c.query + "&dv=" + NSString_CvnExtension::urlEncode(CvnApp::currentApp().systemVersion()) + "&idfa=" +
        (c.withPosition ? "&pos=" + position : "");
    EXPECT_EQ(request.query, expected);
  }
  EXPECT_TRUE(ReportManager::downloadReportUrl(Value(Dictionary{{"r.s", 2}, {"r.a", "12"}}), true).empty());
}

TEST_F(MarketReportsTest, ClickReportsAndTheHotWordEscapedTwice) {
  reports.addClickAlbumReportItem(7, "corvaneRec");
  EXPECT_EQ(settledLastRequest("/click").query, "type=album&src=corvaneRec&albumid=7");
  reports.addClickAppIdReport("33");
  EXPECT_EQ(settledLastRequest("/click", 2).query, "type=app&src=corvaneRec&appid=33");
  reports.addClickHotWordReportItem("hot word");
  EXPECT_EQ(settledLastRequest("/HotSearchClick").query, "id=hot%2520word");
}

TEST_F(MarketReportsTest, ReportFromAURLIsEscapedAsAWholeAndNothingWaitsInAList) {
  reports.postReportFromURL(server.url("/click?type=app&src=corvaneRec&appid=hot word"),
                            Dictionary{{"kind", "manual"}});
  EXPECT_EQ(settledLastRequest("/click").query, "type=app&src=corvaneRec&appid=hot%20word");
  // Reports are sent at once; the pending list stays empty whatever its operations are asked.
  reports.readWillReportArrary();
  reports.autoReport();
  reports.writeReportArrayToFile();
  reports.receiveReportReturn();
  reports.reportInTimer();
  settle();
  EXPECT_EQ(reports.pendingReportCount(), 0u);
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(MarketReportsTest, InstallReportIsSentUntilOneAnswerIsAccepted) {
  nettest::startApp(Dictionary{{"cpakey", "d04e2a6f"}, {kAppCPA::kKeySetting, "4f0a9e3d"}});
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  for (int status : {500, 302}) {
    server.route("/a", Reply{.status = status});
    kAppCPA::start();
    settledLastRequest("/a", status == 500 ? 1 : 2);
    EXPECT_EQ(defaults.integerForKey(kAppCPA::kDefaultsKey), 0) << status;
  }
  const std::string query = server.lastRequest().query;
  EXPECT_EQ(query.rfind("k=4f0a9e3d&a=", 0), 0u) << query;
  server.route("/a", Reply{.status = 200});
  kAppCPA::start();
  settledLastRequest("/a", 3);
  EXPECT_EQ(defaults.integerForKey(kAppCPA::kDefaultsKey), 1);
  kAppCPA::start();
  reports.addClickAppIdReport("1");  // a later request: the install report would have gone out before it
  settledLastRequest("/click");
  EXPECT_EQ(server.hits("/a"), 3);
}

TEST_F(MarketReportsTest, InstallReportWithoutAKeySendsNothing) {
  nettest::startApp(Dictionary{{"cpakey", "d04e2a6f"}, {kAppCPA::kKeySetting, ""}});
  EXPECT_TRUE(kAppCPA::reportUrl("").empty());
  kAppCPA::start();
  reports.addClickAppIdReport("1");
  settledLastRequest("/click");
  EXPECT_EQ(server.hits("/a"), 0);
}

}  // namespace
