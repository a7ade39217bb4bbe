#include "medals/store/medal_ui_abstract.h"

#include <gtest/gtest.h>

#include "medals/engine/medal_abstract.h"
#include "medals/medals_test_support.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"

using platform::Value;

namespace {

using namespace medals_testing;

std::shared_ptr<MedalUiAbstract> record(int medalId, int subId, platform::Dictionary more = {}) {
  more["id"] = Value(medalId);
  more["sid"] = Value(subId);
  return MedalUiAbstract::UiMedalfromDictionary(more);
}

std::string text(const char* key, std::initializer_list<Value> args = {}) {
  return platform::format(platform::localizedString(key), args);
}

class MedalUiAbstractTest : public MedalsTest {
 protected:
  void useLanguage(const char* language) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
  }
};

TEST_F(MedalUiAbstractTest, StoredRankAndBeatReadWithTheirDefaults) {
  EXPECT_EQ(record(2, 1)->nRank(), 1);
  EXPECT_EQ(record(2, 1)->nBeat(), -1.0f);
  EXPECT_EQ(record(2, 1, {{"rank", Value(-7)}})->nRank(), 7);
  auto fresh = MedalUiAbstract::uiAbstractWithMedalAbstract(*MedalAbstract::medalWithUseQuickenTimes_all_countWith(5));
  EXPECT_EQ(Value(fresh->toDictionary()), Value::dictionary({{"id", 12}, {"sid", 5}, {"rank", -1}, {"beat", -1.0}}));
  EXPECT_FALSE(fresh->medalDate());
  EXPECT_FALSE(fresh->isNew());
}

TEST_F(MedalUiAbstractTest, SameMedalByIdAndForLevelsBySubId) {
  struct Case {
    int id, sid, otherId, otherSid;
    bool same;
  };
  const Case cases[] = {
      {1001, 0, 1001, 5, true}, {200, 7, 200, 8, false}, {200, 7, 200, 7, true},
      {12, 5, 12, 5, true},     {12, 5, 2, 5, false},    {0, 0, 0, 0, false},
      {2000, 1, 2000, 1, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(record(test.id, test.sid)->isTheSame(test.otherId, test.otherSid), test.same)
        << test.id << "/" << test.sid << " against " << test.otherId << "/" << test.otherSid;
  }
}

TEST_F(MedalUiAbstractTest, DescriptionsPickTheirWordingByValueAndLanguage) {
  useLanguage("en");
  EXPECT_EQ(record(3, 3600)->strDescription(), text("medal_day_online_one_hour", {Value(1)}));
  EXPECT_EQ(record(3, 7199)->strDescription(), text("medal_day_online_one_hour", {Value(1)}));
  EXPECT_EQ(record(4, 7200)->strDescription(), text("medal_week_online_hour", {Value(2)}));
  EXPECT_EQ(record(7, 1)->strDescription(), text("medal_day_download_app_once", {Value(1)}));
  EXPECT_EQ(record(10, 1)->strDescription(), text("medal_week_charge_one_time", {Value(1)}));
  EXPECT_EQ(record(17, 1)->strDescription(), text("medal_sweepora_description_0"));
  EXPECT_EQ(record(17, 50)->strDescription(), text("medal_sweepora_description_2", {Value(50)}));
  EXPECT_EQ(record(2, 8)->name(), text("medal_saving_level_1"));
  EXPECT_NE(record(2, 8)->name(), "medal_saving_level_1") << "the tables hold the key";
  EXPECT_EQ(record(2, 9)->name(), "") << "no such level";
  EXPECT_EQ(record(2, 9)->strDescription(), "");
  for (const char* language : {"zh-Hans", "ja"}) {
    useLanguage(language);
    EXPECT_EQ(record(7, 1)->strDescription(), text("medal_day_download_app", {Value(1)})) << language;
  }
}

TEST_F(MedalUiAbstractTest, PicturesOfEveryBuiltInMedalAreAmongTheResources) {
  for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 1001, 1002, 1004}) {
    auto medal = record(id, 1);
    ASSERT_TRUE(medal->imageName()) << id;
    EXPECT_NE(medal->image(), nullptr) << *medal->imageName();
  }
  EXPECT_EQ(record(1004, 0)->name(), "");
  EXPECT_EQ(record(1004, 0)->strDescription(), "");
  EXPECT_EQ(record(13, 0)->name(), "");
  EXPECT_FALSE(record(21, 0)->imageName());
}

TEST_F(MedalUiAbstractTest, RankTextOnlyForRankedMedalsWithAKnownBeat) {
  useLanguage("en");
  EXPECT_EQ(record(3, 7200, {{"rank", Value(4)}, {"beat", Value(0.5)}})->strRank(), "");
  EXPECT_EQ(record(2, 1, {{"rank", Value(1)}, {"beat", Value(0.0)}})->strRank(), "");
  EXPECT_EQ(record(2, 1, {{"rank", Value(4)}, {"beat", Value(0.5)}})->strRank(),
            text("aboutMedal_RankandBeat", {Value(4), Value(0.5)}));
}

TEST_F(MedalUiAbstractTest, ServerMedalIsValidOnlyWithNamesAndCachedPictures) {
  auto remote = record(200, 7, {{"pic", Value("http://127.0.0.1:9/big.png")}, {"r.i", Value("http://127.0.0.1:9/s.png")}});
  EXPECT_FALSE(remote->isValid()) << "no names";
  auto named = record(200, 7, {{"ns", Value::dictionary({{"default", Value("Night owl")}})},
                              {"pic", Value("http://127.0.0.1:9/big.png")}});
  EXPECT_EQ(named->name(), "Night owl");
  EXPECT_FALSE(named->isValid()) << "pictures not cached";
  EXPECT_TRUE(record(12, 1)->isValid());

  auto other = record(200, 7, {{"ns", Value("x")}});
  remote->updateRemoteMedalInfoWith(*other);
  EXPECT_EQ(Value(remote->toDictionary()), Value::dictionary({{"id", 200}, {"sid", 7}, {"ns", Value("x")}}));
  EXPECT_EQ(Value(named->toDictionary(true)), Value::dictionary({{"id", 200}, {"sid", 7}}));
}

}  // namespace
