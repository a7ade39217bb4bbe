// The older market's screens against a loopback market server: the limited-free days, the paged
// hot and must-have lists, the album list and the root's segments, tip and entry points.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/utility_helper.h"
#include "market/data/market_data_test_fixtures.h"
#include "market/data/newer/function_state_market_data.h"
#include "market/screens/market_screens_module.h"
#include "market/screens/newer/k_web_view.h"
#include "market/screens/newer/k_web_view_manager.h"
#include "market/screens/older/album_list_detail_view_controller.h"
#include "market/screens/older/app_market_view_controller.h"
#include "market/screens/older/market_paged_list_view_controller.h"
#include "market/screens/older/xsmf_view_controller.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "net/net_test_support.h"
#include "platform/codec/zip_writer.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/application.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "shell/tabs/k_page_directory.h"

namespace {

namespace fx = marketfixture;
using platform::Dictionary;
using platform::Value;
using platform::testing::Reply;

// Gives each test its own loopback server with seven limited-free days, a banner and album 7.
// Tests add or replace routes to shape a reply, call showRoot() to bring up the market, and count
// hits to see what was asked.
class MarketScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before any screen is made, since showing the root already sends requests.
    nettest::pointHostsAt(server.url(""));
    // Ids step by ten and each day has three apps, so no two days share one. Day 3, for example,
    // holds apps 31 to 33 under the date 2026-12-10.
    for (int day = 0; day <= 6; ++day) {
      server.route("/data/lf-" + std::to_string(day) + ".json",
                   Reply{.body = fx::dayReply(fx::apps(day * 10 + 1, 3), "2026-12-" + std::to_string(13 - day))});
    }
    server.route("/data/recommend.json", Reply{.body = fx::bannerReply()});
    server.route("/data/album-7.json", Reply{.body = fx::listReply(fx::apps(80, 4))});
  }

  // The root in a navigation stack in a window, its first load answered.
  std::shared_ptr<AppMarketViewController> showRoot() {
    // Putting the root in a visible window is what starts its first load; settling then waits for
    // the answers, so callers can check the lists straight away.
    auto root = AppMarketViewController::create();
    navigation = std::make_shared<platform::NavigationController>(root);
    window = std::make_shared<platform::Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    settle();
    return root;
  }

  static void settle() { EXPECT_TRUE(platform::testing::settle()); }
  // Lets that many seconds pass for what a screen does on later turns, settling after each step.
  static void settleFor(double seconds) { EXPECT_TRUE(platform::testing::settleFor(seconds)); }

  // Members are destroyed in reverse order: the window and navigation stack let go of their
  // screens before the server stops.
  platform::testing::HttpTestServer server;
  std::shared_ptr<platform::NavigationController> navigation;
  std::shared_ptr<platform::Window> window;
};

TEST_F(MarketScreens, LimitedFreeLoadsDayAfterDayToTheSixthAndMarksNewApps) {
  auto root = showRoot();
  XSMFViewController& list = *root->xsmfViewController();
  ASSERT_EQ(list.days().size(), 1u);
  EXPECT_EQ(list.newAppIds().size(), 3u) << "every app of a first load is new";
  platform::TableView& table = *list.tableView();
  // Each round works on the newest section, whose fourth row (index 3) is the load-more row.
  // Building that cell sends the request for the next day, so after round 1 there are two days and
  // after round 6 there are seven.
  for (int day = 1; day <= 6; ++day) {
    ASSERT_EQ(table.numberOfRowsInSection(day - 1), 4) << "three apps and the load-more row";
    list.cellForRowAtIndexPath(table, {day - 1, 3});
    settle();
    EXPECT_EQ(list.days().size(), static_cast<std::size_t>(day + 1));
  }
  // The sixth day is asked for once, and the missing fourth row below shows that nothing can ask
  // for a seventh.
  EXPECT_EQ(server.hits("/data/lf-6.json"), 1);
  EXPECT_EQ(table.numberOfRowsInSection(6), 3) << "no load-more row after the sixth day";
  // Opening a new app removes its mark.
  platform::LogCapture log;
  list.didSelectRowAtIndexPath(table, {0, 0});
  // Three marks were set by the first load, and opening app 1 takes one of them away.
  EXPECT_EQ(list.newAppIds().size(), 2u);
  EXPECT_TRUE(log.contains("app detail page for app 1, list 0"));
}

// The list shows the status bar as it appears, whatever the screen before it did with the bar, and
// a day's count ends at the screen's edge.
TEST_F(MarketScreens, TheLimitedFreeListShowsTheStatusBarAndItsDayCountRunsToTheEdge) {
  // Hidden beforehand, so that a visible bar afterwards can only come from showing the list.
  platform::Application::shared().setStatusBarHidden(true);
  auto root = showRoot();
  EXPECT_FALSE(platform::Application::shared().isStatusBarHidden());
  XSMFViewController& list = *root->xsmfViewController();
  ASSERT_EQ(list.days().size(), 1u);
  std::shared_ptr<platform::View> header = list.viewForHeaderInSection(*list.tableView(), 0);
  ASSERT_EQ(header->subviews().size(), 3u);
  // The third subview of the day header is the count. Its frame starts at 200 and is 120 wide,
  // which ends at 320, the full width of the screen.
  const auto* count = dynamic_cast<const platform::Label*>(header->subviews()[2].get());
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->frame(), platform::Rect(200, 8, 120, 16));
  EXPECT_EQ(count->textAlignment(), platform::TextAlignment::Right);
}

TEST_F(MarketScreens, AFailedDayKeepsTheMarketMarkAndADayClearsIt) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // Set by hand first, since the test is about who clears it: the failed load must leave it true
  // and the later good one must make it false.
  defaults.setBool(true, XSMFViewController::kMarketHasNewKey);
  server.route("/data/lf-0.json", Reply{.status = 500});
  int tips = 0;
  // Counts the posts of the network-bad notification, so that one failed request can be seen to
  // raise exactly one tip.
  platform::NotificationCenter::defaultCenter().addObserver(this, MarketPagedListViewController::kNetworkBadNotification,
                                                            nullptr, [&](const platform::Notification&) { ++tips; });
  auto root = showRoot();
  // The placeholder and the tip are worked in on later turns, so waiting for the network alone
  // would be too early for the checks below.
  settleFor(1);
  XSMFViewController& list = *root->xsmfViewController();
  EXPECT_TRUE(list.days().empty());
  EXPECT_TRUE(list.tableView()->isHidden());
  EXPECT_EQ(list.wifiFailView()->alpha(), 1) << "the failed placeholder shows";
  EXPECT_EQ(tips, 1);
  EXPECT_TRUE(defaults.boolForKey(XSMFViewController::kMarketHasNewKey)) << "a failure is not a load";
  server.route("/data/lf-0.json", Reply{.body = fx::dayReply(fx::apps(1, 3), "2026-12-13")});
  // Stands in for the retry tap. The route was replaced just above, so this second request gets a
  // good day.
  list.WifiFailViewClicked(*list.wifiFailView());
  settle();
  EXPECT_EQ(list.days().size(), 1u);
  EXPECT_FALSE(defaults.boolForKey(XSMFViewController::kMarketHasNewKey));
  // The observer's lambda holds a reference to the local tips, so it has to be gone before the
  // test returns.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(MarketScreens, ASkinChangeRebuildsTheLimitedFreeListOutOfSightOnly) {
  auto root = showRoot();
  XSMFViewController& shown = *root->xsmfViewController();
  const std::shared_ptr<platform::View> onScreen = shown.view();
  // A second list that is in no window. Asking for its view builds it, which gives a loaded list
  // out of sight beside the one on screen.
  auto hidden = XSMFViewController::create();
  // Holding the old view also keeps its address in use, so the later comparison with the rebuilt
  // view cannot match by chance.
  const std::shared_ptr<platform::View> before = hidden->view();
  platform::NotificationCenter::defaultCenter().post(XSMFViewController::kSkinChangeNotification);
  // viewIfLoaded() is used because view() would build a missing view and hide the difference.
  EXPECT_EQ(shown.viewIfLoaded(), onScreen) << "the list on screen keeps its view";
  // Both checks must come before the next call to view(), which builds the view again.
  EXPECT_FALSE(hidden->isViewLoaded());
  EXPECT_FALSE(hidden->tableView()) << "the old view's parts are let go";
  EXPECT_NE(hidden->view(), before);
  EXPECT_TRUE(hidden->tableView()) << "built again in the new skin";
  settle();
}

// What nothing asks of the limited-free list yet: its table reloads on request and then shows the
// loading state while no day is in, and a complete keyword download is unpacked into Documents and
// its archive deleted.
TEST_F(MarketScreens, TheLimitedFreeTableReloadsOnRequestAndACompleteKeywordArchiveIsUnpacked) {
  auto list = XSMFViewController::create();
  list->view();
  // Hidden first, so that an alpha of 1 after the reload is the reload's doing.
  list->wifiFailView()->hide();
  list->reloadTableView();
  EXPECT_EQ(list->wifiFailView()->alpha(), 1);
  EXPECT_EQ(list->wifiFailView()->loadingView().alpha(), 1) << "the loading state, not the failure";

  const std::string documents = platform::Sandbox::current().documentsPath();
  const std::string archive = documents + "/" + XSMFViewController::kKeywordArchiveName;
  const std::string unpacked = documents + "/newtop3000.plist";
  // The app list is written as a real property list, because the unpacked file is read back and
  // compared by value.
  const platform::Value apps = platform::Value::array({platform::Value::dictionary({{"n", "潮汐时钟"}})});
  const std::string appList = *platform::serializePropertyList(apps, platform::PropertyListFormat::XML);
  ASSERT_TRUE(platform::codec::writeZip(archive, {{"newtop3000.plist", appList}}));
  // State 1 is a download still running and state 2 a complete one. The same archive goes through
  // both, so the state alone decides whether it is unpacked.
  list->downloadManager(1);
  EXPECT_TRUE(platform::files::exists(archive)) << "a download under way leaves the archive";
  EXPECT_FALSE(platform::files::exists(unpacked));
  list->downloadManager(2);
  EXPECT_EQ(platform::readPropertyList(unpacked, platform::PropertyListRoot::Array), apps);
  EXPECT_FALSE(platform::files::exists(archive));
  settle();
}

// The archive is the suggestion list: one past its limits was unpacked into Documents whole, up to
// 256 MiB and 10,000 entries. Refused, it leaves Documents as it was, and is deleted.
TEST_F(MarketScreens, AKeywordArchivePastItsLimitsLeavesDocumentsAsItWas) {
  auto list = XSMFViewController::create();
  const std::string documents = platform::Sandbox::current().documentsPath();
  const std::string archive = documents + "/" + XSMFViewController::kKeywordArchiveName;
  const std::string stored = documents + "/newtop3000.plist";
  const platform::codec::UnzipLimits limits = XSMFViewController::kKeywordArchiveUnzipLimits;
  std::vector<platform::codec::ZipEntry> tooMany;
  // Running up to and including the limit gives maximumEntries + 1 files: with a limit of 3 it
  // would make more0 to more3.
  for (std::size_t n = 0; n <= limits.maximumEntries; ++n) tooMany.push_back({"more" + std::to_string(n) + ".plist", "<plist/>"});
  const std::pair<const char*, std::vector<platform::codec::ZipEntry>> cases[] = {
      {"a list one byte past the size", {{"newtop3000.plist", std::string(limits.maximumTotalSize + 1, ' ')}}},
      {"one entry past the count", tooMany},
  };
  for (const auto& [what, entries] : cases) {
    // Names the failing case in the messages, as both cases run through the same checks.
    SCOPED_TRACE(what);
    ASSERT_TRUE(platform::files::writeFile(stored, "<plist>kept</plist>"));
    // Sorted, because the two listings are compared item by item and the order must not matter.
    auto listed = [&documents] {
      std::vector<std::string> names = platform::files::list(documents);
      std::sort(names.begin(), names.end());
      return names;
    };
    // Taken before the archive is written. An equal listing afterwards therefore proves two things
    // at once: the archive was deleted and no new file appeared.
    const std::vector<std::string> before = listed();
    ASSERT_TRUE(platform::codec::writeZip(archive, entries));
    list->downloadManager(2);
    EXPECT_EQ(listed(), before) << "the archive gone, nothing unpacked";
    EXPECT_TRUE(platform::files::readText(stored) == "<plist>kept</plist>") << "the list as it was";
  }
  settle();
}

// As a light update's package, the archive replaces no place the program keeps and puts nothing in
// one; the suggestion list goes in only as a list of apps, as its store takes it.
TEST_F(MarketScreens, AKeywordArchiveLeavesThePlacesTheProgramKeeps) {
  auto list = XSMFViewController::create();
  const std::string documents = platform::Sandbox::current().documentsPath();
  const std::string archive = documents + "/" + XSMFViewController::kKeywordArchiveName;
  const std::string stored = documents + "/newtop3000.plist";
  // The suffixes make one kept place cover two files, store.dat and store.dat-journal. The folder
  // below is kept as a whole, so a path inside it counts too.
  const platform::KeptPlace store([&] { return documents + "/store.dat"; }, {"", "-journal"});
  const platform::KeptPlace folder([&] { return documents + "/keptfolder"; });
  // Of the kept places only store.dat exists beforehand. The test thus covers both replacing a
  // kept file and creating one that is not there yet.
  ASSERT_TRUE(platform::files::writeFile(documents + "/store.dat", "mine"));
  const platform::Value apps = platform::Value::array({platform::Value::dictionary({{"n", "潮汐时钟"}})});
  const std::string appList = *platform::serializePropertyList(apps, platform::PropertyListFormat::XML);
  // Three entries aim at kept places and two do not. The free note and the app list must still
  // arrive, which shows that entries are refused one by one and not the archive as a whole.
  ASSERT_TRUE(platform::codec::writeZip(archive, {{"store.dat", "theirs"},
                                                  {"store.dat-journal", "theirs"},
                                                  {"keptfolder/inner.txt", "theirs"},
                                                  {"notes/free.txt", "free"},
                                                  {"newtop3000.plist", appList}}));
  const platform::LogCapture log;
  list->downloadManager(2);
  EXPECT_TRUE(platform::files::readText(documents + "/store.dat") == "mine");
  EXPECT_FALSE(platform::files::exists(documents + "/store.dat-journal"));
  // Not even the empty folder may be made for the refused inner.txt.
  EXPECT_FALSE(platform::files::exists(documents + "/keptfolder"));
  EXPECT_TRUE(platform::files::readText(documents + "/notes/free.txt") == "free");
  EXPECT_EQ(platform::readPropertyList(stored, platform::PropertyListRoot::Array), apps);
  EXPECT_FALSE(platform::files::exists(archive));
  const std::string kept = "market: keyword archive's store.dat not unpacked over a place the program keeps, ";
  EXPECT_TRUE(log.contains(kept + documents + "/store.dat")) << ::testing::PrintToString(log.lines());
  EXPECT_TRUE(log.contains("keyword archive's keptfolder/inner.txt not unpacked over a place the program keeps"));
  // A suggestion list that is no list of apps leaves the stored one.
  ASSERT_TRUE(platform::codec::writeZip(archive, {{"newtop3000.plist", "<plist><string>x</string></plist>"}}));
  // This archive's list has a string at its root. The stored list still equals the apps from the
  // first archive, so the bad one was turned away before it replaced anything.
  list->downloadManager(2);
  EXPECT_EQ(platform::readPropertyList(stored, platform::PropertyListRoot::Array), apps);
  EXPECT_TRUE(log.contains("keyword archive's suggestion list is no list of apps"));
  settle();
}

TEST_F(MarketScreens, NoteTextsAndASecondNoteWhileOneShowsIsDropped) {
  // With both counts the text takes two numbers; with one count at zero it takes the other alone,
  // and with both at zero there is no text.
  EXPECT_EQ(XSMFViewController::noteText(3, 2), platform::format(platform::localizedString("newandupdateappcount"), {3, 2}));
  EXPECT_EQ(XSMFViewController::noteText(3, 0), platform::format(platform::localizedString("newappcount"), {3}));
  EXPECT_EQ(XSMFViewController::noteText(0, 2), platform::format(platform::localizedString("updateappcount"), {2}));
  EXPECT_EQ(XSMFViewController::noteText(0, 0), "");
  auto root = showRoot();
  XSMFViewController& list = *root->xsmfViewController();
  // Gives the note of the first load time to go away, as it would otherwise cause "first" to be
  // dropped.
  platform::RunLoop::main().advanceBy(6);
  list.showNoteLabelWithString("first");
  // At 2 s the first note still shows and the second is dropped, not queued. At 2 + 3 = 5 s the
  // first has gone and the third is taken.
  platform::RunLoop::main().advanceBy(2);
  list.showNoteLabelWithString("second");
  EXPECT_EQ(list.noteLabel()->text(), "first");
  platform::RunLoop::main().advanceBy(3);
  list.showNoteLabelWithString("third");
  EXPECT_EQ(list.noteLabel()->text(), "third");
}

TEST_F(MarketScreens, BannerAppsReportAndAlbumsOpenTheirList) {
  auto root = showRoot();
  XSMFViewController& list = *root->xsmfViewController();
  platform::LogCapture log;
  // Selecting the app entry does two things: it reports a click to the server and opens the app's
  // detail page.
  list.AlbumViewDidSelectedAtIndex(0);  // the app entry
  settle();
  ASSERT_EQ(server.hits("/click"), 1);
  // Checked before the album is opened, because later requests would take the place of the last
  // one.
  EXPECT_EQ(server.lastRequest().query, "type=app&src=corvaneRec&appid=101");
  EXPECT_TRUE(log.contains("app detail page for app 101"));
  list.AlbumViewDidSelectedAtIndex(1);  // the album entry
  auto album = std::dynamic_pointer_cast<AlbumListDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(album);
  // The album number and source come from the banner entry and must reach the new screen
  // unchanged.
  EXPECT_EQ(album->albumId(), 7);
  EXPECT_EQ(album->albumSource(), "corvaneRec");
}

TEST_F(MarketScreens, MustHaveAndHotPages) {
  // The server counts pages from 1 and the lists from 0, so page 0 is asked for as p1 and page 1
  // as p2. The must-have page holds all 4 apps; the hot list needs two pages, 30 and then 10.
  server.route("/data/tag-necessary-p1.json", Reply{.body = fx::pageReply(fx::apps(1, 4), 4, 4)});
  server.route("/data/tag-hot-p1.json", Reply{.body = fx::pageReply(fx::apps(10, 30), 40, 40)});
  server.route("/data/tag-hot-p2.json", Reply{.body = fx::pageReply(fx::apps(40, 10), 40, 40)});
  auto root = showRoot();
  root->segView()->setSelectionIndex(2);
  settle();
  MarketPagedListViewController& mustHave = *root->neskViewController();
  EXPECT_EQ(mustHave.appData().size(), 4u);
  EXPECT_FALSE(mustHave.showsLoadMoreRow()) << "a whole list in its first page";
  auto unnumbered = std::dynamic_pointer_cast<kAppMarketCell>(mustHave.cellForRowAtIndexPath(*mustHave.tableView(), {0, 0}));
  ASSERT_TRUE(unnumbered);
  // rfind() with start 0 looks at the beginning alone: it returns 0 when the text starts with "1."
  // and something else otherwise.
  EXPECT_NE(unnumbered->appName().text().rfind("1.", 0), 0u) << "the must-have list does not number its rows";
  root->segView()->setSelectionIndex(1);
  settle();
  MarketPagedListViewController& hot = *root->rankListViewController();
  platform::TableView& table = *hot.tableView();
  // 30 apps and the load-more row.
  EXPECT_EQ(table.numberOfRowsInSection(0), 31);
  auto first = std::dynamic_pointer_cast<kAppMarketCell>(hot.cellForRowAtIndexPath(table, {0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->appName().text().rfind("1.", 0), 0u) << first->appName().text();
  hot.cellForRowAtIndexPath(table, {0, 30});  // the load-more row
  settle();
  // The second page is appended: 30 + 10 = 40. As it is the last one, the next page becomes -1 and
  // the load-more row goes.
  EXPECT_EQ(hot.appData().size(), 40u);
  EXPECT_EQ(hot.nextPage(), -1);
  EXPECT_FALSE(hot.showsLoadMoreRow());
  hot.beginLoadWithPage(-1);
  EXPECT_FALSE(hot.isReloading()) << "the hot list asks nothing past its last page";
  // A pull while a page is loading still asks for page 0.
  server.route("/data/tag-hot-p1.json", Reply{.body = fx::pageReply(fx::apps(10, 30), 40, 40), .delaySeconds = 0.2});
  // Puts a page in flight, so that the next call is made while reloading_ is true. The second hit
  // on p1 then shows that a pull is not held back by it; the first hit was the list's first
  // selection.
  hot.beginLoadWithPage(1);
  hot.reloadTableViewDataSource();  // what the pull asks
  settle();
  EXPECT_EQ(server.hits("/data/tag-hot-p1.json"), 2);
}

// The must-have list's retry asks the page the list stopped at again: after a list that came whole
// and empty (next page -1) and a failure, it asks that page, never the first one over again.
TEST_F(MarketScreens, TheMustHaveRetryAsksTheNextPageAgainAndTheTableReloadsOnRequest) {
  // p1 is what page 0 asks for and p0 is what page -1 asks for. Separate counts on the two tell
  // which page a retry went to.
  server.route("/data/tag-necessary-p1.json", Reply{.status = 500});
  server.route("/data/tag-necessary-p0.json", Reply{.status = 500});
  auto root = showRoot();
  root->segView()->setSelectionIndex(2);
  settle();
  MarketPagedListViewController& mustHave = *root->neskViewController();
  // A whole list with no apps, as the request source hands it (this server's pages always hold some).
  DataSource& source = DataSource::sharedSingleton();
  // -2 stands for a whole list in one answer: it clears the rows and sets the next page to -1.
  // With no apps in it the list stays empty, so the placeholder remains on screen in its loading
  // state.
  mustHave.dataSource(source, DataSource::kIdentify_NecessaryList, 0, Value(platform::Array{}), 2, -2);
  ASSERT_TRUE(mustHave.appData().empty());
  ASSERT_EQ(mustHave.nextPage(), -1);
  // The request is sent past the list, yet its failure reaches it, because the kind matches. That
  // turns the placeholder from loading to failed and counts as the first hit on p0.
  source.getNecessaryAppsArrayWithPageNum(-1);  // another must-have list's request fails: every list hears it
  settle();
  ASSERT_EQ(mustHave.wifiFailView()->panel().alpha(), 1) << "the failed placeholder shows";
  const platform::testing::UserPath user;
  for (int retry = 1; retry <= 2; ++retry) {
    // A real tap on the placeholder, so the way from touch to request is tested as well.
    ASSERT_TRUE(user.tap(*mustHave.wifiFailView()));
    settle();
    // One hit came from the request above and one comes from each tap: 2 after the first retry, 3
    // after the second.
    EXPECT_EQ(server.hits("/data/tag-necessary-p0.json"), 1 + retry) << retry;
    EXPECT_EQ(mustHave.nextPage(), -1) << "a failure keeps the next page";
  }
  // The single hit is from selecting the segment.
  EXPECT_EQ(server.hits("/data/tag-necessary-p1.json"), 1) << "the first page is not asked over again";

  // The same page now succeeds, and its 3 apps fill the list with no load-more row.
  server.route("/data/tag-necessary-p0.json", Reply{.body = fx::pageReply(fx::apps(1, 3), 3, 3)});
  ASSERT_TRUE(user.tap(*mustHave.wifiFailView()));
  settle();
  platform::TableView& table = *mustHave.tableView();
  ASSERT_EQ(table.numberOfRowsInSection(0), 3);
  // The selection serves as a probe: reloading a table drops it, so its absence afterwards proves
  // that the reload took place.
  table.selectRowAtIndexPath(platform::IndexPath{0, 1}, false, platform::TableViewScrollPosition::None);
  mustHave.reloadTableView();
  EXPECT_FALSE(table.indexPathForSelectedRow()) << "a reloaded table has no row selected";
}

// A push or a message names the album by a text: one that is no plain album number opens nothing
// (it used to open album 0, or album 12 for "12abc") and is reported once.
TEST_F(MarketScreens, AnAlbumIdThatIsNoPlainNumberOpensNoAlbum) {
  auto root = showRoot();
  const std::shared_ptr<platform::ViewController> shown = navigation->topViewController();
  // The texts cover letters, digits with a tail, a leading space, both signs, an exponent, a
  // number too large for a 32-bit int, and nothing at all. A lenient number parser would accept
  // several of them.
  for (const char* id : {"abc", "12abc", " 7", "+7", "-7", "1e3", "99999999999", ""}) {
    // A fresh capture for each text, so the count below covers that text alone.
    platform::LogCapture log;
    root->showAppListWithListID(id);
    EXPECT_EQ(navigation->topViewController(), shown) << id;
    EXPECT_EQ(std::ranges::count_if(log.lines(), [](const std::string& line) {
                return line.find("album not opened") != std::string::npos;
              }),
              1)
        << id;
  }
  // Zero is a plain number and still opens an album, so the refusals above come from the form of
  // the text and not from its value.
  root->showAppListWithListID("0");
  EXPECT_TRUE(std::dynamic_pointer_cast<AlbumListDetailViewController>(navigation->topViewController()));
}

TEST_F(MarketScreens, AlbumListTakesOnlyItsOwnAlbumAndShowsFailures) {
  auto root = showRoot();
  // Moved away from the first segment, so that the later 0 shows that opening an album selects it
  // again.
  root->segView()->setSelectionIndex(1);
  root->showAppListWithListID("7");
  auto album = std::dynamic_pointer_cast<AlbumListDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(album);
  // No source was passed, so this is the default one.
  EXPECT_EQ(album->albumSource(), "corvaneMsg");
  EXPECT_EQ(root->segView()->currentSelection(), 0);
  settleFor(1);
  EXPECT_EQ(album->appData().size(), 4u);
  // The report travels on its own; the settle above waited for it too.
  ASSERT_GE(server.hits("/click"), 1);
  EXPECT_EQ(server.hits("/click"), 1) << "the album click is reported once";
  // Another album's reply changes nothing.
  server.route("/data/album-8.json", Reply{.body = fx::listReply(fx::apps(90, 2))});
  // Asked for directly at the shared source, which hands its answers to each registered screen.
  // The open album has to tell by the album number that these 2 apps are not its own.
  DataSource::sharedSingleton().getAlbumArrayWithAlbumID("8");
  settleFor(1);
  EXPECT_EQ(album->appData().size(), 4u);
  EXPECT_TRUE(album->loadingIconView()->isHidden());
  // Nor does another album's rejected reply, which names no album.
  server.route("/data/album-8.json", Reply{.body = "<html>busy</html>"});
  // The body is no valid list, so the reply is rejected. It must not be taken for a failure of
  // album 7, and the failure icon stays hidden.
  DataSource::sharedSingleton().getAlbumArrayWithAlbumID("8");
  settleFor(1);
  EXPECT_TRUE(album->loadingIconView()->isHidden());
  // The loading area, with its label in the album's loading colours, stays hidden.
  ASSERT_TRUE(album->loadingView());
  EXPECT_TRUE(album->loadingView()->isHidden());
  EXPECT_EQ(album->loadingViewLabel()->superview().get(), album->loadingView());
  EXPECT_EQ(album->loadingViewLabel()->textColor(), UtilityHelper::marketAlbumDetailLoadingViewLabelTextColor());
  EXPECT_EQ(album->loadingViewLabel()->shadowColor(), UtilityHelper::marketAlbumDetailLoadingViewLabelTextShadowColor());
  // A rejected reply shows the failure icon and keeps the rows.
  server.route("/data/album-7.json", Reply{.body = "<html>busy</html>"});
  // This time the rejected reply answers the album's own request, so the icon shows while the 4
  // rows stay.
  album->beginLoadWithAlbumId(7);
  settleFor(1);
  EXPECT_FALSE(album->loadingIconView()->isHidden());
  EXPECT_EQ(album->appData().size(), 4u);
  // The list's edges: the bottom one at the table's origin inside it, and two in the view just
  // above the table over its ends; unloading the view lets the bottom edge go.
  const platform::Rect list = album->tableView()->frame();
  // A shared pointer keeps the picture alive past the unloading, so its missing superview can be
  // checked afterwards.
  std::shared_ptr<platform::ImageView> bottomEdge =
      std::dynamic_pointer_cast<platform::ImageView>(album->tableViewBorderBotton()->shared_from_this());
  EXPECT_EQ(bottomEdge->superview().get(), album->tableView());
  EXPECT_EQ(bottomEdge->frame().origin, platform::Point(0, 0));
  EXPECT_EQ(bottomEdge->image(), UIImage_Skin::imageForName("kAppMarketTableViewBorderBotton.png"));
  const auto& layers = album->view()->subviews();
  // Subviews are drawn in order, so what follows the table in this list lies in front of it.
  const auto table = std::ranges::find_if(layers, [&](const auto& layer) { return layer.get() == album->tableView(); });
  std::vector<platform::Rect> edgesAbove;
  for (auto layer = std::next(table); layer != layers.end(); ++layer) {
    // Height 12 picks out the edge strips among the other pictures in front of the table.
    if (auto edge = std::dynamic_pointer_cast<platform::ImageView>(*layer); edge && edge->frame().size.height == 12) {
      edgesAbove.push_back(edge->frame());
    }
  }
  // The strips cover the first and last 12 points of the table's height: for a table at y 0 and
  // 400 high they start at 0 and 388. Their order among the subviews does not matter.
  EXPECT_THAT(edgesAbove, ::testing::UnorderedElementsAre(platform::Rect(0, list.origin.y, 320, 12),
                                                          platform::Rect(0, list.origin.y + list.size.height - 12, 320, 12)));
  // The album must be off screen before the memory warning, which then unloads its view.
  navigation->popViewControllerAnimated(false);
  album->didReceiveMemoryWarning();
  EXPECT_FALSE(album->tableViewBorderBotton());
  EXPECT_FALSE(bottomEdge->superview());
  // Showing the album again builds its view anew but sends no second click report.
  navigation->pushViewController(album, false);
  settleFor(1);
  EXPECT_EQ(server.hits("/click"), 1);
}

// An album made with the segment bar shows it over its list, and a touch on the bar leaves the album
// as it is; made without, it shows none. Its table reloads on request.
TEST_F(MarketScreens, AnAlbumWithTheSegmentBarKeepsItsListWhenTheBarIsTouched) {
  showRoot();
  // The last argument asks for the segment bar.
  auto album = AlbumListDetailViewController::create(7, "Album", "corvaneRec", true);
  navigation->pushViewController(album, false);
  settleFor(1);
  ASSERT_EQ(album->appData().size(), 4u);
  MarketSegmentControl* bar = album->segControl();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->superview(), album->view());
  EXPECT_EQ(bar->frame(), platform::Rect(0, 8, 320, 34));
  // Found by the text on the bar, as a person would. The bar's own selection moves to 1, while the
  // rows stay as they were.
  ASSERT_TRUE(platform::testing::UserPath().tap("最热"));
  EXPECT_EQ(bar->currentSelection(), 1);
  EXPECT_EQ(album->appData().size(), 4u);
  platform::TableView& table = *album->tableView();
  EXPECT_EQ(table.numberOfRowsInSection(0), 4);
  // Selected so that the reload can be seen: it clears the selection.
  table.selectRowAtIndexPath(platform::IndexPath{0, 2}, false, platform::TableViewScrollPosition::None);
  album->reloadTableView();
  EXPECT_FALSE(table.indexPathForSelectedRow()) << "a reloaded table has no row selected";

  // An album can also be made from apps already at hand. It has the number 0, and its segment bar
  // exists but is placed in no view.
  auto handedIn = AlbumListDetailViewController::initWithAppArray(Value(fx::apps(50, 3)), false);
  navigation->pushViewController(handedIn, false);
  settleFor(1);
  EXPECT_FALSE(handedIn->segControl()->superview());
  EXPECT_EQ(handedIn->albumId(), 0);
  EXPECT_EQ(handedIn->tableView()->numberOfRowsInSection(0), 3) << "the handed-in apps are the rows";
}

TEST_F(MarketScreens, RootSegmentsTipAndNewLimitedFreeApps) {
  auto root = showRoot();
  root->segView()->setSelectionIndex(1);
  settle();
  // Leaves the hot list and comes back, to see whether the second visit loads again.
  root->segView()->setSelectionIndex(0);
  root->segView()->setSelectionIndex(1);
  settle();
  EXPECT_EQ(server.hits("/data/tag-hot-p1.json"), 1) << "the hot list loads on its first selection only";
  EXPECT_EQ(root->currentTag(), 1);
  root->segView()->setSelectionIndex(1);  // a re-touch only scrolls
  EXPECT_EQ(root->currentTag(), 1);
  // The tip shows once in 5 s.
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  center.post(MarketPagedListViewController::kNetworkBadNotification);
  // Counted from the first post, the tip is fully visible at 1 s. A second post at 4.5 s falls
  // within the 5 s and is ignored, so at 5.5 s the tip is gone. A third at 6.5 s is taken, and at
  // 7.5 s the tip is visible again.
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(root->alertNetworkBadTipsLabel()->alpha(), 1);
  platform::RunLoop::main().advanceBy(3.5);
  center.post(MarketPagedListViewController::kNetworkBadNotification);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(root->alertNetworkBadTipsLabel()->alpha(), 0) << "ignored while the first is on its way out";
  platform::RunLoop::main().advanceBy(1);
  center.post(MarketPagedListViewController::kNetworkBadNotification);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(root->alertNetworkBadTipsLabel()->alpha(), 1);
  // New limited-free apps while away reload the first segment on return.
  root->viewDidDisappear(false);
  // Read before the notification, so that the check at the end measures the one extra load and not
  // a total.
  const int loads = server.hits("/data/lf-0.json");
  center.post(AppMarketViewController::kNewFreeLimitedNotification);
  // While the root is away the news is just remembered; the reload waits for viewDidAppear().
  EXPECT_TRUE(root->isHasNewFreeLimited());
  root->viewDidAppear(false);
  settleFor(0.1);
  EXPECT_EQ(root->segView()->currentSelection(), 0);
  EXPECT_EQ(server.hits("/data/lf-0.json"), loads + 1);
}

TEST_F(MarketScreens, TheModuleRegistersThePageAndItsEntryPoints) {
  // Makes the page known to the directory by name, which the next line relies on.
  installMarketScreensModule();
  auto root = std::dynamic_pointer_cast<AppMarketViewController>(KPageDirectory::shared().makePage("AppMarketViewController"));
  ASSERT_TRUE(root);
  // The entry points reach the market through this static accessor, so it must give the very page
  // that the directory made.
  EXPECT_EQ(AppMarketViewController::currentAppMarketViewController(), root);
  platform::LogCapture log;
  AppMarketViewController::currentAppMarketViewController()->showAppDetailWithAppID("55");
  EXPECT_TRUE(log.contains("app detail page for app 55"));
}

}  // namespace

namespace {

// Counts close calls, so the tests can tell a close that was reported from a link that was merely
// refused.
struct WebCloseListener : kWebViewDelegate {
  int closes = 0;
  void kWebViewWillClose(kWebView&) override { ++closes; }
};

TEST(MarketWebView, CloseLinksCloseAndOrdinaryLinksLoad) {
  auto web = kWebView::create(platform::Rect(0, 20, 320, 411));
  auto listener = std::make_shared<WebCloseListener>();
  web->setWebDelegate(listener);
  platform::URLRequest close;
  // A query after the close command must not keep it from being recognised.
  close.url = "corvaneinvoke://close?from=market";
  // False tells the web view not to load the link: it is a command to the app and not a page.
  EXPECT_FALSE(web->shouldStartLoadWithRequest(*web, close, platform::WebViewNavigationType::LinkClicked));
  EXPECT_EQ(listener->closes, 1);
  // Without a listener the close link has nobody to tell, but it must still not be loaded as a
  // page. The count stays at 1.
  web->setWebDelegate({});
  close.url = "corvaneinvoke://close";
  EXPECT_FALSE(web->shouldStartLoadWithRequest(*web, close, platform::WebViewNavigationType::LinkClicked))
      << "refused without a listener";
  EXPECT_EQ(listener->closes, 1);
  web->startLoadWithURL("https://market.example/web/index.html");
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(web->request().url, "https://market.example/web/index.html");
  platform::URLRequest link;
  link.url = "https://market.example/web/next.html";
  EXPECT_TRUE(web->shouldStartLoadWithRequest(*web, link, platform::WebViewNavigationType::LinkClicked))
      << "an ordinary link loads inside the view";
}

}  // namespace

namespace {

TEST(MarketWebView, TheManagerFollowsTheDecisionAndTheCloseLink) {
  auto root = std::make_shared<platform::ViewController>();
  // The navigation controller has to exist, as the manager puts its web view into that
  // controller's view and not into the root's.
  auto navigation = std::make_shared<platform::NavigationController>(root);
  auto manager = kWebViewManager::create(root);
  manager->webViewWillAppear();
  EXPECT_FALSE(manager->webView().superview()) << "no web market chosen";
  // Flag 1 chooses the web market and flag 0 the built-in one. The answer is stored here and takes
  // effect at the next webViewWillAppear().
  manager->checkWhichViwWillDisplay(
      {{"code", "0"}, {"flag", "1"}, {"pattern_str", "TRUEPREDICATE"}, {"url", "https://m.example/web/"}});
  EXPECT_FALSE(manager->webView().superview()) << "the decision waits for the root's next showing";
  manager->webViewWillAppear();
  EXPECT_EQ(manager->webView().superview(), navigation->view());
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(manager->webView().request().url, "https://m.example/web/");
  platform::URLRequest close;
  close.url = "corvaneinvoke://close";
  // The close link, unlike a new decision, takes the web view away at once. It leaves the stored
  // decision alone, so the next showing brings the page back.
  manager->webView().shouldStartLoadWithRequest(manager->webView(), close, platform::WebViewNavigationType::LinkClicked);
  EXPECT_FALSE(manager->webView().superview());
  manager->webViewWillAppear();
  EXPECT_TRUE(manager->webView().superview()) << "shown again while the decision stands";
  manager->checkWhichViwWillDisplay({{"code", "0"}, {"flag", "0"}});
  EXPECT_TRUE(manager->webView().superview()) << "nor is the page taken away under the person's eyes";
  // The flag 0 stored before takes effect here, at the root's next showing, and removes the page.
  manager->webViewWillAppear();
  EXPECT_FALSE(manager->webView().superview());
}

}  // namespace
