// The storage clean's result rules: the gain's classification, the star, total and beat texts, the
// gigabyte count-down's figures and the storage-full explanation's 7-day rule.

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "tools/storage/storage_clean_rules.h"

namespace {

TEST(StorageCleanRulesTest, GainClassification) {
  struct Case {
    std::int64_t gain;
    float share;
    StorageGainResult result;
  };
  for (Case c : {Case{1048576, 0.2f, StorageGainResult::GoodState}, Case{1048576, 0.19f, StorageGainResult::Suggestion},
                 Case{-5000000, 0.5f, StorageGainResult::GoodState}, Case{1048577, 0.1f, StorageGainResult::MegabyteCountDown},
                 Case{1048575999, 0.5f, StorageGainResult::MegabyteCountDown},
                 Case{1048576000, 0.5f, StorageGainResult::GigabyteCountDown}}) {
    EXPECT_EQ(StorageCleanRules::classifyGain(c.gain, c.share), c.result) << c.gain;
  }
}

TEST(StorageCleanRulesTest, StarTotalAndBeatTexts) {
  platform::Languages::setPreferred({"en"});
  auto stars = [](int n) { return platform::localizedString("storageClean_share" + std::to_string(n) + "StarRecordName"); };
  for (auto [shown, n] : std::vector<std::pair<std::string, int>>{
           {"20MB", 1}, {"20.5MB", 2}, {"50MB", 4}, {"51MB", 5}, {"1.2GB", 5}, {"", 1}}) {
    EXPECT_EQ(StorageCleanRules::getScordString(shown), stars(n)) << shown;
  }
  for (auto [total, text] : std::vector<std::pair<double, std::string>>{
           {0, "0.0MB"}, {1023, "1023MB"}, {1024, "1.0GB"}, {102400, "100GB"}, {1048576, "1.0TB"}}) {
    EXPECT_EQ(StorageCleanRules::getTotalCleanedMB(total), text) << total;
  }
  for (auto [mebibytes, percent] : std::vector<std::pair<int, int>>{{11, 50}, {50, 89}, {51, 90}, {100, 94}, {300, 98}, {301, 99}}) {
    EXPECT_EQ(StorageCleanRules::getBeatPercent(mebibytes), percent) << mebibytes;
  }
}

TEST(StorageCleanRulesTest, TheGigabyteCountDownShowsEveryTenth) {
  std::vector<std::string> figures = StorageCleanRules::gigabyteCountDownFigures(2.5f);
  ASSERT_EQ(figures.size(), 26u);
  EXPECT_EQ(figures.front(), "2.5");
  EXPECT_EQ(figures[24], "0.1");
  EXPECT_EQ(figures.back(), "0");
}

TEST(StorageCleanRulesTest, TheStorageFullAlertShowsOncePerSevenCalendarDays) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  EXPECT_TRUE(StorageCleanRules::shouldShowStorageFullAlert()) << "never shown";
  EXPECT_FALSE(StorageCleanRules::shouldShowStorageFullAlert()) << "asking twice on one day";
  const double now = platform::nowSince1970();
  defaults.setObject(platform::Value(platform::Date::fromSince1970(now - 6 * 86400)), "lastShowDate");
  EXPECT_FALSE(StorageCleanRules::shouldShowStorageFullAlert());
  defaults.setObject(platform::Value(platform::Date::fromSince1970(now - 6 * 86400 - 3600 * 20)), "lastShowDate");
  const int days = StorageCleanRules::daysBetweenDate(platform::Date::fromSince1970(now - 6 * 86400 - 3600 * 20),
                                                      platform::Date::fromSince1970(now));
  EXPECT_EQ(StorageCleanRules::shouldShowStorageFullAlert(), days >= 7) << "days are counted between day starts";
  defaults.setObject(platform::Value(platform::Date::fromSince1970(now - 7 * 86400)), "lastShowDate");
  EXPECT_TRUE(StorageCleanRules::shouldShowStorageFullAlert());
}

}  // namespace
