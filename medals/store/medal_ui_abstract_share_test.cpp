// The share texts of owned medals.
#include <gtest/gtest.h>

#include "medals/medals_test_support.h"
#include "medals/store/medal_ui_abstract.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"

using platform::Value;

namespace {

using namespace medals_testing;

constexpr const char* kLink = MedalUiAbstract::kProductLink;

std::shared_ptr<MedalUiAbstract> shared(int medalId, int subId, int rank = -1, double beat = -1) {
  return MedalUiAbstract::UiMedalfromDictionary(
      {{"id", Value(medalId)}, {"sid", Value(subId)}, {"rank", Value(rank)}, {"beat", Value(beat)}});
}

std::string text(const char* key, std::initializer_list<Value> args) {
  return platform::format(platform::localizedString(key), args);
}

class MedalShareTextTest : public MedalsTest {
 protected:
  void useLanguage(const char* language) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
  }
};

TEST_F(MedalShareTextTest, ChineseTextsCarryTheBeatAndOtherLanguagesDoNot) {
  for (const char* language : {"zh-Hans", "zh-Hant", "en", "ja"}) {
    SCOPED_TRACE(language);
    useLanguage(language);
    const bool chinese = language[0] == 'z';
    auto neverRanked = shared(2, 8);
    EXPECT_EQ(neverRanked->shareContent(),
              text("medal_usetimeonceinterval_norankbeat_share_body", {Value(neverRanked->name()), Value(kLink)}));
    // Boosts accept a rank and a beat of 0.
    auto boosted = shared(12, 5, 1, 0);
    const std::string ranked =
        chinese ? text("medal_usequicken_share_body", {Value(1), Value(boosted->name()), Value(0.0), Value(kLink)})
                : text("medal_usequicken_share_body", {Value(1), Value(boosted->name()), Value(kLink)});
    EXPECT_EQ(boosted->shareContent(), ranked);
    EXPECT_NE(ranked.find(boosted->name()), std::string::npos);
    auto rankedFeedback = shared(1004, 0, 3, 0.5);
    EXPECT_EQ(rankedFeedback->shareContent().find("0.50") != std::string::npos, chinese);
  }
}

TEST_F(MedalShareTextTest, RecordKeysFollowTheLanguageAndTheStorageFreed) {
  struct Case {
    const char* language;
    int medalId;
    int subId;
    double megabytes;
    const char* key;
    std::vector<Value> args;  // before the name and the link
  };
  const Case cases[] = {
      {"zh-Hans", 10, 3, 0, "medal_chargingtime_week_one_highest_share_body", {Value(3)}},
      {"en", 10, 3, 0, "medal_chargingtime_week_highest_share_body", {Value(3)}},
      {"en", 10, 1, 0, "medal_chargingtime_week_one_highest_share_body", {Value(1)}},
      {"en", 3, 7200, 0, "medal_usetime_day_highest_share_body", {Value(2)}},
      {"en", 4, 3600, 0, "medal_usetime_week_one_highest_share_body", {Value(1)}},
      {"en", 18, 4, 0, "medal_usesweepora_day_one_highest_nomb_share_body", {Value(4)}},
      // A total no clean could have counted reads as none.
      {"en", 18, 4, 1e300, "medal_usesweepora_day_one_highest_nomb_share_body", {Value(4)}},
      {"zh-Hans", 20, 0, 2048, "medal_usesweepora_month_highest_share_body", {Value(0), Value("2.0G")}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.key);
    useLanguage(test.language);
    platform::UserDefaults::standard().setObject(Value(test.megabytes), "totalstorageMB");
    auto medal = shared(test.medalId, test.subId);
    const std::string format = platform::localizedString(test.key);
    std::string expected;
    if (test.args.size() == 1) {
      expected = platform::format(format, {test.args[0], Value(medal->name()), Value(kLink)});
    } else {
      expected = platform::format(format, {test.args[0], test.args[1], Value(medal->name()), Value(kLink)});
    }
    EXPECT_EQ(medal->shareContent(), expected);
  }
}

TEST_F(MedalShareTextTest, ServerMedalsShareTheirOwnText) {
  useLanguage("en");
  auto owl = MedalUiAbstract::UiMedalfromDictionary(
      {{"id", Value(200)}, {"sid", Value(7)}, {"scon", Value::dictionary({{"default", "Night owl!"}})}});
  EXPECT_EQ(owl->shareContent(), "Night owl!");
  EXPECT_EQ(shared(200, 8)->shareContent(), "") << "no share text";
  EXPECT_EQ(shared(13, 1)->shareContent(), "");
}

}  // namespace
