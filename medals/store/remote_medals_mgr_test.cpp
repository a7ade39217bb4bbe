#include "medals/store/remote_medals_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "market/data/hub/medal_network.h"
#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_abstract.h"
#include "medals/engine/medal_backup_mgr.h"
#include "medals/engine/medal_data_source.h"
#include "medals/engine/medal_engine.h"
#include "medals/engine/medal_event_types.h"
#include "medals/medals_test_support.h"
#include "medals/store/down_load_medal_helper.h"
#include "medals/store/medal_list_requests.h"
#include "medals/store/medal_pictures.h"
#include "medals/store/remote_medal_abstract_with_id.h"
#include "medals/store/ui_medals_mgr.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/relaunch.h"

using platform::Value;
using platform::testing::Reply;

namespace {

using namespace medals_testing;

std::string png() {
  std::optional<platform::Data> bytes = platform::Image::fromPixels(platform::PixelBuffer::make(4, 4))->pngData();
  return std::string(bytes->begin(), bytes->end());
}

Value item(const char* predicate, int event) {
  return Value::dictionary({{"t", 1}, {"p", predicate}, {"e", event}, {"i.s", false}});
}

class RemoteMedalsMgrTest : public MedalsTest {
 protected:
  void SetUp() override {
    MedalsTest::SetUp();
    CvnApp::currentApp().initialize();  // the application's version, which "rsav" is compared with
    setClock(2026, 3, 4);
    server.route("/big.png", Reply{.body = png()});
    server.route("/small.png", Reply{.body = png()});
    server.route("/missing.png", Reply{.status = 404});
    server.setFallback([picture = png()](const platform::testing::ServedRequest& request) {
      return request.path.starts_with("/pic/") ? Reply{.body = picture} : Reply{.status = 404};
    });
  }

  // A server medal inside its window, with both pictures on the loopback server.
  Value medal(int id, Value rules = Value::array({})) {
    const double now = platform::nowSince1970();
    return Value::dictionary({{"id", id},
                              {"rn", Value::dictionary({{"en", "Night owl"}, {"default", "Owl"}})},
                              {"rdp", Value::dictionary({{"default", "Charged at night"}})},
                              {"rsc", Value::dictionary({{"default", "I am a night owl"}})},
                              {"re", rules},
                              {"ret", now - 3600},
                              {"rit", now + 86400},
                              {"rip", server.url("/big.png")},
                              {"rlip", server.url("/small.png")},
                              {"rbip", ""},
                              {"rsav", "4.0"}});
  }

  // A medal without rules inside its window, named in one language, whose two pictures are its own:
  // "/pic/<id>-big.png" and "/pic/<id>-small.png". Short, so that thousands fit in an answer the
  // request hub takes (1 MB).
  Value medalWithOwnPictures(int id) {
    const double now = platform::nowSince1970();
    const std::string pictures = server.url("/pic/" + std::to_string(id));
    return Value::dictionary({{"id", id},
                              {"rn", Value::dictionary({{"default", "Owl"}})},
                              {"re", Value::array({})},
                              {"ret", now - 3600},
                              {"rit", now + 86400},
                              {"rip", pictures + "-big.png"},
                              {"rlip", pictures + "-small.png"}});
  }

  // The server's list answer becomes `count` such medals from `firstId` on, and the list is fetched.
  void fetchList(std::size_t count, int firstId = 1) {
    platform::Array medals;
    for (std::size_t n = 0; n < count; ++n) medals.push_back(medalWithOwnPictures(firstId + static_cast<int>(n)));
    const std::optional<std::string> answer =
        platform::writeJSON(Value::dictionary({{"errno", 0}, {"medals", Value(std::move(medals))}}));
    ASSERT_TRUE(answer);
    ASSERT_LT(answer->size(), std::size_t{1} << 20);
    server.route("/rpc/Medal/dispatch", Reply{.body = *answer});
    ASSERT_TRUE(remote().downloadNewRemoteMedals());
    ASSERT_TRUE(settle());
  }

  int pictureRequests() const {
    const std::vector<platform::testing::ServedRequest> served = server.requests();
    return static_cast<int>(std::count_if(served.begin(), served.end(),
                                          [](const auto& request) { return request.path.starts_with("/pic/"); }));
  }

  // Waits (in real time) until the loopback pictures are kept with the medals.
  void cachePictures() { ASSERT_TRUE(keepMedalPictures({server.url("/big.png"), server.url("/small.png")})); }

  bool intake(std::initializer_list<Value> medals) {
    RemoteMedalsMgr::Medals list;
    for (const Value& m : medals) list.push_back(std::make_shared<RemoteMedalAbstract>(m));
    return remote().addRemoteMedals(std::move(list));
  }

  void post(int type, int p1 = 0) { remote().onEventForRemoteMedals(type, p1, 0, Value(), now(), counters()); }

  void relaunch() {
    platform::testing::relaunchProcess();
    MedalsTest::SetUp();
  }

  static RemoteMedalsMgr& remote() { return RemoteMedalsMgr::sharedSingleton(); }
  static UiMedalsMgr& store() { return UiMedalsMgr::sharedSingleton(); }
  static std::vector<int> owned() {
    std::vector<int> ids;
    for (const auto& record : store().allRemoteMedals()) ids.push_back(record->medalSubId());
    return ids;
  }

  MedalHubServer hub;
  platform::testing::HttpTestServer& server = hub.server;
};

TEST_F(RemoteMedalsMgrTest, OnlyValidMedalsAreJudged) {
  cachePictures();
  const double now = platform::nowSince1970();
  struct Case {
    const char* name;
    const char* key;
    Value value;
    bool won;
  };
  const Case cases[] = {
      {"as served", "rbip", Value(""), true},
      {"version above the application's", "rsav", Value("4.3"), false},
      {"version at the application's", "rsav", Value("4.2.1"), true},
      {"no lowest version", "rsav", Value(), true},
      {"a lowest version that is no text", "rsav", Value(5), true},
      {"window not begun", "ret", Value(now + 60), false},
      {"window ended", "rit", Value(now - 60), false},
      {"no end reads as 1970", "rit", Value(), false},
      {"a start that is no number reads as 1970", "ret", Value("soon"), true},
      {"big picture still downloading", "rip", Value(server.url("/big-later.png")), false},
      {"background picture missing", "rbip", Value(server.url("/missing.png")), false},
  };
  int id = 100;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Value served = medal(++id);
    served.set(test.key, test.value);
    ASSERT_TRUE(intake({served}));
    post(MedalEventResume);
    const std::vector<int> held = owned();
    EXPECT_EQ(std::find(held.begin(), held.end(), id) != held.end(), test.won);
  }
}

TEST_F(RemoteMedalsMgrTest, RulesAreJudgedOnTheirEventsAndTheMedalIsAwardedOnce) {
  cachePictures();
  std::vector<Value> heard;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, MedalEngine::kHasNewMedalNotification, nullptr,
      [&heard](const platform::Notification& note) { heard.push_back(note.userInfo.at("Medals")); });
  counters().setCount(medal_counter::useQuicken_All, 4);
  ASSERT_TRUE(intake({medal(7, Value::array({item("event.p1 == 2", 8), item("environment.useQuicken_All >= 5", 11)})),
                      medal(9, Value::array({item("event.p1 ==", 8)}))}));

  post(MedalEventFunctionUse, 2);
  post(MedalEventFeedback);
  post(MedalEventResume);
  EXPECT_TRUE(owned().empty()) << "the second rule does not hold yet; the unreadable one never does";
  EXPECT_TRUE(remote().allRemoteMedals()[0]->remoteMedalExpressions()[0]->isCoincidence());

  counters().setCount(medal_counter::useQuicken_All, 5);
  post(MedalEventFunctionUse, 3);
  EXPECT_TRUE(owned().empty()) << "an event of another type leaves the second rule alone";
  post(MedalEventFeedback);
  ASSERT_EQ(owned(), std::vector<int>{7});
  EXPECT_TRUE(store().allRemoteMedals()[0]->isNew());
  EXPECT_EQ(store().allRemoteMedals()[0]->name(), "Night owl");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].count(), 1u);
  EXPECT_EQ(hub.rankRequests(false), (std::vector<std::vector<MedalRankItem>>{{{200, 7}}}));
  EXPECT_TRUE(MedalBackupMgr::sharedSingleton().isNeedBackup());
  EXPECT_TRUE(platform::readPropertyList(documentsFile(MedalBackupMgr::kFileName))["isNeedBackup"].boolValue());

  post(MedalEventFeedback);
  EXPECT_EQ(heard.size(), 1u) << "awarded once";
  EXPECT_FALSE(intake({medal(7)})) << "a held medal is not taken in again";
  platform::NotificationCenter::defaultCenter().removeObserver(this);

  relaunch();
  EXPECT_EQ(owned(), std::vector<int>{7});
  ASSERT_EQ(remote().allRemoteMedals().size(), 1u) << "the won medal left the saved list";
  EXPECT_EQ(remote().allRemoteMedals()[0]->remoteMedalSubId(), 9);
}

// No built-in rule awards a share; a server medal over the share counter does, through the event
// source and the intake as a sent share reaches them, and only for a share of one's own medal.
TEST_F(RemoteMedalsMgrTest, SharingAMedalWinsTheServerShareMedalOnce) {
  cachePictures();
  ASSERT_TRUE(intake({medal(104, Value::array({item("environment.isShareMyMedal != 0", MedalEventShare)}))}));
  MedalDataSource::sharedSingleton();
  const auto share = [](int screen) {
    platform::NotificationCenter::defaultCenter().post("notify_charging_share", nullptr,
                                                       {{"wherebeshare", Value(screen)}, {"sharetype", Value("WeiXin")}});
  };
  share(0);
  EXPECT_TRUE(owned().empty()) << "a share of the charging screen";
  share(5);
  EXPECT_EQ(owned(), std::vector<int>{104});
  share(4);
  share(5);
  EXPECT_EQ(owned(), std::vector<int>{104}) << "won once";
  EXPECT_TRUE(remote().allRemoteMedals().empty());
}

TEST_F(RemoteMedalsMgrTest, ListAnswersAreTakenInWhenGoodAndChangeNothingOtherwise) {
  ASSERT_TRUE(remote().downloadNewRemoteMedals());
  settle();
  ASSERT_EQ(server.lastRequest().path, "/rpc/Medal/dispatch") << "asked the server; its 404 changes nothing";
  struct Case {
    const char* name;
    int status;
    Value reply;
  };
  const Case refused[] = {
      {"failed", MedalRankRequests::kStatusFailed, Value::dictionary({{"medals", Value::array({medal(1)})}})},
      {"medals not a list", 0, Value::dictionary({{"medals", medal(1)}})},
      {"no medals", 0, Value::dictionary({{"errno", 0}})},
  };
  for (const Case& test : refused) {
    SCOPED_TRACE(test.name);
    remote().onRequestReturn(test.status, MedalListRequests::kRequestTypeMedalList, test.reply);
    EXPECT_TRUE(remote().allRemoteMedals().empty());
  }
  EXPECT_FALSE(platform::files::exists(documentsFile(RemoteMedalsMgr::kFileName))) << "nothing saved";

  Value ended = medal(3);
  ended.set("rit", Value(platform::nowSince1970() - 1));
  Value badRules = medal(4);
  badRules.set("re", Value("event.type == 1"));
  platform::LogCapture captured;
  remote().onRequestReturn(0, 0, Value::dictionary({{"medals", Value::array({medal(1), Value(5), medal(1), ended, badRules})}}));
  EXPECT_TRUE(captured.contains("passed over"));
  ASSERT_EQ(remote().allRemoteMedals().size(), 2u) << "one of a server id; a medal with unreadable rules is refused";

  relaunch();
  ASSERT_EQ(remote().allRemoteMedals().size(), 1u) << "the ended medal is dropped at the save";
  EXPECT_EQ(remote().allRemoteMedals()[0]->remoteMedalSubId(), 1);

  MedalNetwork::sharedSingleton().setSending(true, MedalNetwork::kRequestDownloadNewMedals);
  EXPECT_FALSE(remote().downloadNewRemoteMedals());
  MedalNetwork::sharedSingleton().setSending(false, MedalNetwork::kRequestDownloadNewMedals);
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  EXPECT_TRUE(remote().downloadNewRemoteMedals()) << "no network: nothing changes";
  EXPECT_EQ(remote().allRemoteMedals().size(), 1u);
}

TEST_F(RemoteMedalsMgrTest, ListFileThatDoesNotCheckGivesAnEmptyList) {
  ASSERT_TRUE(intake({medal(1)}));
  Value container = platform::readPropertyList(documentsFile(RemoteMedalsMgr::kFileName));
  container.set("c", Value("0123"));
  ASSERT_TRUE(platform::writePropertyList(container, documentsFile(RemoteMedalsMgr::kFileName)));
  relaunch();
  EXPECT_TRUE(remote().allRemoteMedals().empty());
}

TEST_F(RemoteMedalsMgrTest, PollerTellsWhenPicturesArriveAndDropsMedalsThatCannotBecomeValid) {
  auto good = std::make_shared<RemoteMedalAbstract>(medal(1));
  Value deadPicture = medal(2);
  deadPicture.set("rip", Value(server.url("/missing.png")));
  auto dead = std::make_shared<RemoteMedalAbstract>(deadPicture);
  Value tooNew = medal(3);
  tooNew.set("rsav", Value("9.0"));
  auto ruledOut = std::make_shared<RemoteMedalAbstract>(tooNew);
  auto unnamed = MedalUiAbstract::UiMedalfromDictionary({{"id", Value(200)}, {"sid", Value(5)}});

  std::vector<int> ready;
  for (const auto& m : {good, dead, ruledOut}) {
    DownLoadMedalHelper::downloadMedal(m, [&ready](const auto& medal) { ready.push_back(medal->remoteMedalSubId()); });
  }
  DownLoadMedalHelper::downloadMedal(unnamed);
  ASSERT_TRUE(DownLoadMedalHelper::current());
  EXPECT_EQ(DownLoadMedalHelper::current()->entryCount(), 3u) << "a record without names is not queued";
  settle();  // the downloads, in real time
  settleFor(1);
  EXPECT_EQ(DownLoadMedalHelper::current(), nullptr) << "the timer stopped with the last entry";
  EXPECT_EQ(ready, std::vector<int>{1});

  DownLoadMedalHelper::downloadMedal(good);
  EXPECT_EQ(DownLoadMedalHelper::current(), nullptr) << "a valid medal is not queued";
}

// Each listed medal is two or three downloads and files, and is judged at every medal event: a list
// of thousands kept the program downloading, and judging, for many minutes.
TEST_F(RemoteMedalsMgrTest, AListOverTheBoundIsRefusedWholeAndFetchesNoPicture) {
  const std::size_t most = RemoteMedalsMgr::kMostListedMedals;
  {
    platform::LogCapture log;
    fetchList(4096);
    EXPECT_TRUE(log.contains("a server medal list of 4096 medals is refused: a list holds at most 64"));
  }
  ASSERT_TRUE(settleFor(10));  // past the checks that start a list's downloads
  EXPECT_TRUE(remote().allRemoteMedals().empty());
  EXPECT_FALSE(platform::files::exists(documentsFile(RemoteMedalsMgr::kFileName))) << "nothing saved";
  EXPECT_EQ(pictureRequests(), 0);
  EXPECT_EQ(DownLoadMedalHelper::current(), nullptr);

  fetchList(most + 1);
  EXPECT_TRUE(remote().allRemoteMedals().empty()) << "one over the bound";
  fetchList(most);
  ASSERT_EQ(remote().allRemoteMedals().size(), most) << "at the bound";
  // Lists add up: one that would take the listed medals past the bound adds none of its own.
  platform::LogCapture log;
  fetchList(2, static_cast<int>(most));
  EXPECT_TRUE(log.contains("a server medal list is refused: with it the list would hold 65 medals, more than 64"));
  EXPECT_EQ(remote().allRemoteMedals().size(), most);
  EXPECT_EQ(remote().allRemoteMedals().back()->remoteMedalSubId(), static_cast<int>(most));
}

// The launch's check, the list's and a resume's may come while the pictures are still on their way:
// a check restarted every download it found unfinished.
TEST_F(RemoteMedalsMgrTest, AListAtTheBoundDownloadsEachPictureOnce) {
  const std::size_t most = RemoteMedalsMgr::kMostListedMedals;
  fetchList(most);
  ASSERT_EQ(remote().allRemoteMedals().size(), most);
  remote().checkDownloadRemoteMedalInfo();
  remote().checkDownloadRemoteMedalInfo();
  ASSERT_TRUE(DownLoadMedalHelper::current());
  EXPECT_EQ(DownLoadMedalHelper::current()->entryCount(), most) << "one entry a medal";
  ASSERT_TRUE(settleFor(10));
  EXPECT_EQ(pictureRequests(), static_cast<int>(2 * most));
  EXPECT_EQ(DownLoadMedalHelper::current(), nullptr) << "every medal's pictures arrived";
  // They were kept with the medals, not in the image cache, and not decoded.
  const platform::ImageCache& cache = platform::ImageCache::shared();
  for (std::size_t id = 1; id <= most; ++id) {
    for (const char* which : {"-big.png", "-small.png"}) {
      const std::string url = server.url("/pic/" + std::to_string(id) + which);
      EXPECT_TRUE(MedalPictures::shared().has(url)) << id << which;
      EXPECT_FALSE(cache.hasCachedImage(url)) << id << which;
    }
  }
}

// Whether a medal's pictures are there is a look-up each; a medal's pictures are decoded only to be
// drawn. Damaged files show what was decoded: the store removes such a file when it decodes it.
TEST_F(RemoteMedalsMgrTest, AListAtTheBoundWithItsPicturesCachedIsJudgedWithNothingDecoded) {
  const std::size_t most = RemoteMedalsMgr::kMostListedMedals;
  fetchList(most);
  ASSERT_TRUE(settleFor(10));
  const std::string folder = documentsFile(MedalPictures::kFolderName);
  const std::vector<std::string> files = platform::files::list(folder);
  ASSERT_EQ(files.size(), 2 * most);
  for (const std::string& name : files) ASSERT_TRUE(platform::files::writeFile(folder + "/" + name, "damaged"));

  remote().checkDownloadRemoteMedalInfo();
  EXPECT_EQ(DownLoadMedalHelper::current(), nullptr) << "every medal counts as having its pictures";
  post(MedalEventResume);
  EXPECT_EQ(owned().size(), most) << "every medal was judged, and won by its empty rules";
  EXPECT_EQ(platform::files::list(folder).size(), 2 * most) << "no picture was decoded";
  EXPECT_EQ(pictureRequests(), static_cast<int>(2 * most));
}

// A won medal leaves the list for the owned-medal store, which keeps it and its pictures for good,
// each a tile of the medals page: a server that lists new medals at every launch, each won at the
// first event, grew the store without end. Those held and those listed stay within their bound; a
// list past it is refused whole, and none of its pictures is fetched.
TEST_F(RemoteMedalsMgrTest, NewMedalsWonAtEveryLaunchStopAtTheOwnedBound) {
  const std::size_t listed = RemoteMedalsMgr::kMostListedMedals;
  const std::size_t most = RemoteMedalsMgr::kMostOwnedServerMedals;
  for (std::size_t launch = 0; launch < 4; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch + 1));
    const int fetchedBefore = pictureRequests();
    const bool refused = (launch + 1) * listed > most;
    platform::LogCapture log;
    fetchList(listed, static_cast<int>(launch * listed + 1));
    ASSERT_TRUE(settleFor(10));  // the pictures of a list that was taken arrive
    post(MedalEventResume);
    EXPECT_EQ(owned().size(), std::min((launch + 1) * listed, most));
    EXPECT_TRUE(remote().allRemoteMedals().empty()) << "every medal taken was won";
    EXPECT_EQ(log.contains("a server medal list is refused: 128 server medals are held and 0 listed; with it they "
                           "would be 192, more than 128"),
              refused);
    EXPECT_EQ(pictureRequests() - fetchedBefore, refused ? 0 : static_cast<int>(2 * listed));
    relaunch();
    hub.connect();
  }
  EXPECT_EQ(owned().size(), most) << "as the store file holds them";
}

// The pictures are kept with the medals, within the medal bounds: a list at its bound whose
// pictures are 4 MiB each pushed its own pictures out of the image cache as they came, and fetched
// them again at every launch. Now, by the next launch, every medal of such a list is won or refused,
// and no picture is fetched twice.
TEST_F(RemoteMedalsMgrTest, AListOfFourMegabytePicturesIsWonOrRefusedAndNoPictureIsFetchedTwice) {
  // Shared, not copied: the server copies its handler for each request it answers.
  auto huge = std::make_shared<std::string>(platform::testing::greyPng(1700, 1700));
  huge->resize(std::size_t{4} << 20, '\0');
  server.setFallback([huge, picture = png()](const platform::testing::ServedRequest& request) {
    if (!request.path.starts_with("/pic/")) return Reply{.status = 404};
    return Reply{.body = std::stoi(request.path.substr(5)) >= 1000 ? *huge : picture};
  });
  const std::size_t half = RemoteMedalsMgr::kMostListedMedals / 2;
  std::map<std::string, int> fetches;
  const auto countFetches = [&] {
    fetches.clear();
    for (const auto& request : server.requests()) {
      if (request.path.starts_with("/pic/")) ++fetches[request.path];
    }
  };
  {
    platform::LogCapture log;
    fetchList(half, 1);
    fetchList(half, 1000);
    ASSERT_EQ(remote().allRemoteMedals().size(), 2 * half);
    ASSERT_TRUE(settleFor(10));  // every picture came or was refused
    EXPECT_TRUE(log.contains("a medal picture is refused, its body passes the 524288 bytes a medal's picture may have"));
  }
  post(MedalEventResume);
  EXPECT_EQ(owned().size(), half) << "the medals of small pictures are won";
  countFetches();
  EXPECT_EQ(fetches.size(), 4 * half);

  for (int launch = 2; launch <= 3; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    relaunch();
    hub.connect();
    remote();
    ASSERT_TRUE(settleFor(10));  // the launch's first check
    EXPECT_TRUE(remote().allRemoteMedals().empty()) << "the medals of refused pictures left the list";
    fetchList(half, 1);
    fetchList(half, 1000);
    ASSERT_TRUE(settleFor(10));
    EXPECT_TRUE(remote().allRemoteMedals().empty()) << "listed again, they are held or refused";
    EXPECT_EQ(owned().size(), half);
    const auto shown = store().allHaveMedals();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const auto& record) { return record->medalId() == 200; }),
              static_cast<std::ptrdiff_t>(half))
        << "the won medals keep their pictures";
  }
  countFetches();
  EXPECT_EQ(fetches.size(), 4 * half);
  EXPECT_TRUE(std::all_of(fetches.begin(), fetches.end(), [](const auto& fetch) { return fetch.second == 1; }))
      << "no picture fetched twice";
  EXPECT_EQ(platform::files::list(documentsFile(MedalPictures::kFolderName)).size(), 2 * half + 1)
      << "the held medals' pictures and the refused addresses, nothing else";
  // The list's room came back: a list of new medals is taken.
  fetchList(half, 2000);
  EXPECT_EQ(remote().allRemoteMedals().size(), half);
}

// A list whose pictures were all refused holds no room: the next launch's list, answered before
// that launch's first check has dropped them, is taken whole.
TEST_F(RemoteMedalsMgrTest, MedalsOfRefusedPicturesHoldNoRoomForTheNextList) {
  // Shared, not copied: the server copies its handler for each request it answers.
  auto huge = std::make_shared<std::string>(platform::testing::greyPng(1700, 1700));
  huge->resize(std::size_t{4} << 20, '\0');
  server.setFallback([huge, picture = png()](const platform::testing::ServedRequest& request) {
    if (!request.path.starts_with("/pic/")) return Reply{.status = 404};
    const int id = std::stoi(request.path.substr(5));
    return Reply{.body = id >= 1000 && id < 2000 ? *huge : picture};
  });
  const std::size_t full = RemoteMedalsMgr::kMostListedMedals;
  fetchList(full, 1000);
  remote().checkDownloadRemoteMedalInfo();
  ASSERT_TRUE(settle());  // every picture is refused
  ASSERT_EQ(remote().allRemoteMedals().size(), full) << "listed until a check drops them";
  relaunch();
  hub.connect();
  fetchList(full, 2000);
  const auto listed = remote().allRemoteMedals();
  EXPECT_EQ(listed.size(), full);
  EXPECT_TRUE(std::all_of(listed.begin(), listed.end(), [](const auto& medal) { return medal->remoteMedalSubId() >= 2000; }))
      << "the new list is listed";
  ASSERT_TRUE(settleFor(10));
  post(MedalEventResume);
  EXPECT_EQ(owned().size(), full) << "and its medals are won";
}

// The first check of a launch removes the pictures of medals neither held nor listed.
TEST_F(RemoteMedalsMgrTest, ALaunchRemovesThePicturesOfMedalsNoLongerListed) {
  fetchList(2);
  ASSERT_TRUE(settleFor(10));
  const std::string folder = documentsFile(MedalPictures::kFolderName);
  ASSERT_EQ(platform::files::list(folder).size(), 4u);
  platform::testing::clock().set(platform::nowSince1970() + 2 * 86400);  // past both medals' end
  ASSERT_TRUE(remote().saveToFile());                                     // which drops them
  relaunch();
  hub.connect();
  remote();
  ASSERT_TRUE(settleFor(10));
  EXPECT_TRUE(platform::files::list(folder).empty());
}

// A picture that did not come is not asked for again in the same launch; the next launch asks again.
TEST_F(RemoteMedalsMgrTest, APictureThatFailedIsAskedAgainOnlyAtTheNextLaunch) {
  Value dead = medal(1);
  dead.set("rip", Value(server.url("/missing.png")));
  ASSERT_TRUE(intake({dead}));
  for (int check = 0; check < 3; ++check) {
    remote().checkDownloadRemoteMedalInfo();
    ASSERT_TRUE(settleFor(2));
  }
  EXPECT_EQ(server.hits("/missing.png"), 1);
  relaunch();
  hub.connect();
  remote();
  ASSERT_TRUE(settleFor(10));
  EXPECT_EQ(server.hits("/missing.png"), 2);
  ASSERT_EQ(remote().allRemoteMedals().size(), 1u) << "a failure is no refusal";
}

// A list whose window has closed stays in its file until a save drops it; it takes no room from the
// next list.
TEST_F(RemoteMedalsMgrTest, AListWhoseWindowClosedLeavesRoomForTheNext) {
  const std::size_t most = RemoteMedalsMgr::kMostListedMedals;
  fetchList(most);
  ASSERT_EQ(remote().allRemoteMedals().size(), most);
  platform::testing::clock().set(platform::nowSince1970() + 2 * 86400);  // past every medal's end
  relaunch();
  hub.connect();
  ASSERT_EQ(remote().allRemoteMedals().size(), most) << "the load keeps every stored medal";
  platform::LogCapture log;
  fetchList(4, 1000);
  EXPECT_FALSE(log.contains("refused"));
  relaunch();
  ASSERT_EQ(remote().allRemoteMedals().size(), 4u) << "the save dropped the ended medals";
  EXPECT_EQ(remote().allRemoteMedals().front()->remoteMedalSubId(), 1000);
}

TEST_F(RemoteMedalsMgrTest, OwnedServerMedalsGetTheirTextsFromTheServer) {
  struct Case {
    const char* name;
    Reply reply;
    bool told;
  };
  const std::string good = R"({"errno":0,"medals":[{"id":7,"rn":{"default":"Owl"},"rip":"a","rlip":"b"},3]})";
  const Case cases[] = {
      {"good", Reply{.body = good}, true},
      {"errno 1", Reply{.body = R"({"errno":1,"medals":[{"id":7}]})"}, false},
      {"no errno", Reply{.body = R"({"medals":[{"id":7}]})"}, false},
      {"empty medals", Reply{.body = R"({"errno":0,"medals":[]})"}, false},
      {"truncated", Reply{.body = good.substr(0, 30)}, false},
      {"5 MB", Reply{.body = R"({"errno":0,"medals":[{"id":7,"x":")" + std::string(5 << 20, 'x') + "\"}]}"}, false},
      {"404", Reply{.status = 404, .body = good}, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    server.route("/rpc/Medal/getMinfo", test.reply);
    std::vector<int> told;
    auto fetcher = std::make_shared<RemoteMedalAbstractWithID>([&told](const auto& records) {
      for (const auto& record : records) told.push_back(record->medalSubId());
    });
    ASSERT_TRUE(fetcher->downloadRemoteMedalByID({Value(7), Value(12)}));
    std::weak_ptr<RemoteMedalAbstractWithID> alive = fetcher;
    fetcher.reset();  // it keeps itself alive until the answer
    settle();
    ASSERT_TRUE(alive.expired());
    EXPECT_EQ(told, test.told ? std::vector<int>{7} : std::vector<int>{});
  }
  const platform::testing::ServedRequest request = server.lastRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.formFields(), (platform::testing::HeaderList{{"ids", "[7,12]"}}));
  EXPECT_NE(request.query.find("product=corvane"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(RemoteMedalsMgrTest, StoreTakesTheTextsOfItsServerMedalsAndTellsWhenTheirPicturesArrive) {
  const std::string answer = R"({"errno":0,"medals":[{"id":7,"rn":{"default":"Owl"},"rip":")" +
                             server.url("/big.png") + R"(","rlip":")" + server.url("/small.png") + R"("}]})";
  server.route("/rpc/Medal/getMinfo", Reply{.body = answer});
  store().addRemoteMedalAbstract(MedalUiAbstract::UiMedalfromDictionary({{"id", Value(200)}, {"sid", Value(7)}}));
  store().addRemoteMedalAbstract(MedalUiAbstract::UiMedalfromDictionary({{"id", Value(200)}, {"sid", Value(8)}}));
  int merged = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, UiMedalsMgr::kRemoteMergeMedalsNotification,
                                                            nullptr, [&merged](const auto&) { ++merged; });
  store().updateRemoteMedalInfo();
  settle();
  ASSERT_TRUE(store().allRemoteMedals()[0]->isValidNames());
  EXPECT_EQ(store().allRemoteMedals()[0]->name(), "Owl");
  EXPECT_FALSE(store().allRemoteMedals()[1]->isValidNames()) << "8 was not in the answer";
  const std::vector<platform::testing::ServedRequest> requests = server.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().path, "/rpc/Medal/getMinfo");
  EXPECT_EQ(requests.front().formFields(), (platform::testing::HeaderList{{"ids", "[7,8]"}}));

  // The picture check on the turn after the answer queued 7 alone, and its pictures came.
  ASSERT_TRUE(DownLoadMedalHelper::current());
  EXPECT_EQ(DownLoadMedalHelper::current()->entryCount(), 1u);
  ASSERT_TRUE(store().allRemoteMedals()[0]->isValid());
  settleFor(1);
  EXPECT_EQ(merged, 1);
  EXPECT_EQ(store().allHaveMedals().size(), 1u);
  platform::NotificationCenter::defaultCenter().removeObserver(this);

  relaunch();
  EXPECT_EQ(store().allRemoteMedals()[0]->name(), "Owl") << "saved with its texts";
}

}  // namespace
