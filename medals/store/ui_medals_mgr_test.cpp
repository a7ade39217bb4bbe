/*
 * Drives the medal store through its file and its public calls and compares what it then holds,
 * hints at or saves. Most tests put a file in place before the first store() call, because the
 * singleton loads while it is being made and would otherwise start empty. To see what reached the
 * disk, a test reads the file directly or takes the store again through relaunchedStore(). Medals
 * are compared as pairs of id and sub id, so dates, ranks and beats need expectations of their
 * own.
 */
#include "medals/store/ui_medals_mgr.h"

#include <gtest/gtest.h>

#include "medals/engine/config_file_utility.h"
#include "medals/medals_test_support.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/relaunch.h"

using platform::Value;

namespace {

using namespace medals_testing;

using Medal = std::pair<int, int>;

Value recordDictionary(int id, int sid, double date = 0) {
  Value record = Value::dictionary({{"id", id}, {"sid", sid}});
  if (date > 0) record.set("date", Value(date));
  return record;
}

std::shared_ptr<MedalUiAbstract> recordOf(int id, int sid, double date = 0) {
  return MedalUiAbstract::UiMedalfromDictionary(recordDictionary(id, sid, date).dictionaryItems());
}

std::vector<Medal> medalsOf(const UiMedalsMgr::Records& records) {
  std::vector<Medal> medals;
  for (const auto& record : records) medals.emplace_back(record->medalId(), record->medalSubId());
  return medals;
}

class UiMedalsMgrTest : public MedalsTest {
 protected:
  const std::string path = documentsFile(UiMedalsMgr::kFileName);

  UiMedalsMgr& store() { return UiMedalsMgr::sharedSingleton(); }
  // A new launch reads the file again.
  UiMedalsMgr& relaunchedStore() {
    platform::testing::relaunchProcess();
    MedalsTest::SetUp();
    return store();
  }
  // The ASSERT ends just this helper: after a failed write the calling test is marked failed but
  // runs on.
  void writeStore(const Value& dictionary) { ASSERT_TRUE(ConfigFileUtility::saveData(path, dictionary)); }
};

TEST_F(UiMedalsMgrTest, SavedStoreReadsBackWithKeysOfItsOwn) {
  writeStore(Value::dictionary({{"medals", Value::array({recordDictionary(12, 5, 100)})},
                                {"r.m", Value::array({recordDictionary(200, 7)})},
                                {"v", 2},
                                {"kept", Value("as it came")}}));
  EXPECT_EQ(medalsOf(store().allLocalMedals()), (std::vector<Medal>{{12, 5}}));
  EXPECT_EQ(medalsOf(store().allRemoteMedals()), (std::vector<Medal>{{200, 7}}));
  ASSERT_TRUE(store().addNewMedal(recordOf(6, 2, 200)));
  // A medal is the same by id and sub id alone: the later date 300 does not make 6/2 a new one.
  EXPECT_FALSE(store().addNewMedal(recordOf(6, 2, 300)));
  ASSERT_TRUE(store().saveToFile());

  Value saved = ConfigFileUtility::reloadFromFile(path);
  EXPECT_EQ(saved["kept"], Value("as it came"));
  EXPECT_EQ(saved["v"], Value(2));
  // 6/2 comes last although its date 200 is the later: the list is saved in the order of adding,
  // not newest first.
  EXPECT_EQ(medalsOf(relaunchedStore().allLocalMedals()), (std::vector<Medal>{{12, 5}, {6, 2}}));
}

TEST_F(UiMedalsMgrTest, LegacyFileIsReadAndRewrittenAsAContainerOnTheNextTurn) {
  // The older form holds the archive as plain data under "medals" and the check value of those
  // same bytes under "c".
  std::string archive = *platform::archivedData(Value::array({recordDictionary(2, 1, 100)}));
  ASSERT_TRUE(platform::writePropertyList(
      Value::dictionary({{"medals", Value(platform::Data(archive.begin(), archive.end()))},
                         {"c", Value(*ConfigFileUtility::getDataCheckValue(archive))}}),
      path));
  EXPECT_EQ(medalsOf(store().allLocalMedals()), (std::vector<Medal>{{2, 1}}));
  EXPECT_TRUE(store().allRemoteMedals().empty());
  // The container reader answers nil for the older form, which shows that loading alone has not
  // rewritten the file.
  EXPECT_TRUE(ConfigFileUtility::reloadFromFile(path).isNil()) << "not yet";
  settle();
  Value rewritten = ConfigFileUtility::reloadFromFile(path);
  EXPECT_EQ(rewritten["v"], Value(2));
  // Whole dictionaries are compared, so the rewrite must not add a rank or beat to a record that
  // had none.
  EXPECT_EQ(rewritten["medals"], Value::array({recordDictionary(2, 1, 100)}));
}

TEST_F(UiMedalsMgrTest, FileThatDoesNotCheckIsKeptAsideBeforeTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> write;
  };
  const Value held = Value::dictionary({{"medals", Value::array({recordDictionary(12, 5)})}, {"v", 2}});
  const Case cases[] = {
      {"a changed check value",
       [&](const std::string& file) {
         ASSERT_TRUE(ConfigFileUtility::saveData(file, held));
         Value container = platform::readPropertyList(file);
         container.set("c", Value(std::string(32, '0')));
         ASSERT_TRUE(platform::writePropertyList(container, file));
       }},
      {"a legacy file with a wrong check", [](const std::string& file) {
         ASSERT_TRUE(platform::writePropertyList(
             Value::dictionary({{"medals", Value(platform::Data{1, 2, 3})}, {"c", Value("x")}}), file));
       }},
      {"not a property list", [](const std::string& file) { ASSERT_TRUE(platform::files::writeFile(file, "garbage")); }},
      {"a store of an unknown form", [&](const std::string& file) {
         // Here the check value matches; the store is refused for its "v", since loadStore takes 1
         // and 2 only.
         ASSERT_TRUE(ConfigFileUtility::saveData(file, Value::dictionary({{"medals", held["medals"]}, {"v", 3}})));
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    platform::files::remove(path + ".damaged");
    test.write(path);
    // Read before the relaunch, because loading moves the file away.
    const auto bytes = platform::files::readFile(path);
    UiMedalsMgr& reloaded = relaunchedStore();
    EXPECT_TRUE(reloaded.allLocalMedals().empty());
    EXPECT_FALSE(platform::files::exists(path));
    EXPECT_EQ(platform::files::readFile(path + ".damaged"), bytes);
    reloaded.saveToFile();
    EXPECT_EQ(platform::files::readFile(path + ".damaged"), bytes) << "the next save keeps it";
  }
}

TEST_F(UiMedalsMgrTest, MergeKeepsTheEarlierOfOneMedalAndAppendsTheRest) {
  writeStore(Value::dictionary(
      {{"medals", Value::array({recordDictionary(12, 5, 500), recordDictionary(6, 2, 500), recordDictionary(2, 1, 500)})},
       {"v", 2}}));
  int notices = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, UiMedalsMgr::kMergeMedalsNotification, nullptr,
                                                            [&](const platform::Notification&) { ++notices; });
  // 12/5 is held with 500 and comes with 400, so the earlier 400 takes over in its old place; 2/1
  // comes with 600 and keeps 500; 6/2 ties at 500; 17/1 is not held and goes to the end despite
  // its early date of 100.
  store().mergeMedals({recordOf(17, 1, 100), recordOf(12, 5, 400), recordOf(6, 2, 500), recordOf(2, 1, 600)});
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(medalsOf(store().allLocalMedals()), (std::vector<Medal>{{12, 5}, {6, 2}, {2, 1}, {17, 1}}));
  std::vector<double> dates;
  for (const auto& record : store().allLocalMedals()) dates.push_back(record->medalDate()->since1970());
  EXPECT_EQ(dates, (std::vector<double>{400, 500, 500, 100}));
  EXPECT_EQ(notices, 1);
  // Newest first gives 500, 500, 400, 100; the two medals of equal date stay in list order.
  EXPECT_EQ(medalsOf(store().allHaveMedals()), (std::vector<Medal>{{6, 2}, {2, 1}, {12, 5}, {17, 1}}));

  store().mergeRemoteMedal({recordOf(200, 7, 50), recordOf(200, 8, 60)});
  EXPECT_EQ(medalsOf(store().allRemoteMedals()), (std::vector<Medal>{{200, 7}, {200, 8}}));
  EXPECT_EQ(Value(store().allLoseInfoIds()), Value::array({7, 8})) << "no names yet";
  EXPECT_EQ(store().allHaveMedals().size(), 4u) << "server medals without pictures are not shown";
  EXPECT_EQ(store().allHaveMedalsUsingInRank().size(), 6u);
  EXPECT_TRUE(store().isAlreadyCoincidenceMedal(200, 8));
  EXPECT_FALSE(store().isAlreadyCoincidenceMedal(12, 1));
}

TEST_F(UiMedalsMgrTest, HintsFollowTheHighestLevelHeld) {
  // The hints after use time depend on the switches, so the test fixes these to the defaults
  // first.
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(RemoteSwitchConfig::defaultConfig());
  auto hintIds = [this] {
    std::vector<Medal> hints;
    for (const auto& hint : store().nextMedals()) hints.emplace_back(hint->medalId(), 0);
    return hints;
  };
  EXPECT_EQ(medalsOf({store().nextMedalWithId(1), store().nextMedalWithId(2), store().nextMedalWithId(6),
                      store().nextMedalWithId(12), store().nextMedalWithId(17)}),
            (std::vector<Medal>{{1, 3}, {2, 1}, {6, 2}, {12, 1}, {17, 1}}));
  EXPECT_EQ(hintIds(), (std::vector<Medal>{{1, 0}, {2, 0}, {6, 0}, {12, 0}, {17, 0}}));

  // The records stay in the store from round to round, so the highest one decides: with 80 and 90
  // held, the next is 100.
  for (auto [held, next] : {std::pair{80, 90}, std::pair{90, 100}, std::pair{100, 120}, std::pair{59990, 60020}}) {
    store().addNewMedal(recordOf(1, held));
    EXPECT_EQ(store().nextMedalWithId(1)->medalSubId(), next) << held;
  }
  store().addNewMedal(recordOf(2, 140));
  EXPECT_EQ(store().nextMedalWithId(2)->medalSubId(), 200);
  store().addNewMedal(recordOf(2, 200));
  EXPECT_EQ(store().nextMedalWithId(2), nullptr);
  // 6, 12 and 17 still have next levels, yet their hints go with the one for 2; the days in a row,
  // id 1, do not depend on it.
  EXPECT_EQ(hintIds(), (std::vector<Medal>{{1, 0}})) << "no use-time hint, nor the ones that follow it";
}

TEST_F(UiMedalsMgrTest, UseTimeHintCountsTotalUseTime) {
  platform::Languages::setPreferred({"en"});
  platform::dropLocalizedStringCache();
  counters().setSeconds(medal_counter::useTimes, 3 * 3600 + 10);
  counters().setTime(medal_counter::theTimeOfLastUse, now());
  store().addNewMedal(recordOf(2, 1));
  auto hint = NextMedalAbstract::nextMedalAbstractWithUiMedalAbstract(*store().nextMedalWithId(2));
  EXPECT_EQ(hint->strDescription(),
            platform::format(platform::localizedString("medal_next_usetimesinterval_description"), {Value(5)}));
}

TEST_F(UiMedalsMgrTest, RankRequestGoesOutForUnrankedMedalsAndItsAnswerIsSaved) {
  MedalHubServer hub;
  writeStore(Value::dictionary({{"medals", Value::array({recordDictionary(6, 5, 2), recordDictionary(6, 2, 1),
                                                         Value::dictionary({{"id", 12}, {"sid", 1}, {"rank", 3},
                                                                            {"beat", 0.5}})})},
                                {"v", 2}}));
  store().synRankAndBeats();
  // One request carries both unranked medals; 12/1 already has rank and beat and is left out.
  EXPECT_EQ(hub.rankRequests(false), (std::vector<std::vector<MedalRankItem>>{{{6, 5}, {6, 2}}}));

  // In a reply "bid" is the medal id and "id" the sub id, so this item is for 6/5.
  auto item = [](Value n, Value b) { return Value::dictionary({{"bid", 6}, {"id", 5}, {"n", n}, {"b", b}}); };
  auto reply = [](Value rankList) { return Value::dictionary({{"data", Value::dictionary({{"rank", rankList}})}}); };
  struct Case {
    const char* name;
    int status;
    Value reply;
  };
  // Each answer is spoiled in one way. 1e308 fits a double but lies beyond the float range of
  // about 3.4e38 that a beat is held in.
  const Case refused[] = {
      {"failed", MedalRankRequests::kStatusFailed, reply(Value::array({item(Value(9), Value(0.5))}))},
      {"an array root", 0, Value::array({item(Value(9), Value(0.5))})},
      {"rank not an array", 0, reply(Value("1,2"))},
      {"n as text", 0, reply(Value::array({item(Value("9"), Value(0.5))}))},
      {"b beyond a float", 0, reply(Value::array({item(Value(9), Value(1e308))}))},
  };
  for (const Case& test : refused) {
    SCOPED_TRACE(test.name);
    platform::LogCapture captured;
    store().onRequestReturn(test.status, 3, test.reply);
    // Rank 1 and beat -1 are what a record without these keys answers, so they show that nothing
    // was applied.
    EXPECT_EQ(store().allLocalMedals()[0]->nRank(), 1);
    EXPECT_EQ(store().allLocalMedals()[0]->nBeat(), -1.0f);
    if (test.status == 0) {
      EXPECT_TRUE(captured.contains("medals: a rank")) << "logged";
    }
  }
  // The stray 4 is no rank item; it is skipped and the good item beside it still counts.
  store().onRequestReturn(0, 3, reply(Value::array({item(Value(9), Value(0.25)), Value(4)})));
  EXPECT_EQ(store().allLocalMedals()[0]->nRank(), 9);
  EXPECT_EQ(store().allLocalMedals()[1]->nRank(), 1) << "6/2 is another medal";
  // The test does not save by itself, so the beat read after the relaunch proves that the reply
  // was saved; 0.25 is exact as a float.
  EXPECT_EQ(relaunchedStore().allLocalMedals()[0]->nBeat(), 0.25f);
}

}  // namespace
