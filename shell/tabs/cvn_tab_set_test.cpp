/*
 * Checks the tab set in two ways. The parameterised test sets a real language, takes the
 * conditions from current, and compares router names and localised titles found through the page
 * directory. The plain test builds Conditions by hand, which reaches an old system version and
 * shows page classes and observer flags that the names don't reveal.
 */
#include "shell/tabs/cvn_tab_set.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_page_directory.h"

namespace {

// One combination of language and switches with the five names and title keys it should give, both
// in tab order.
struct TabSetCase {
  const char* language;
  bool cleaning;
  bool market;
  std::vector<std::string> names;
  std::vector<std::string> titleKeys;
};

class CvnTabSetTest : public ::testing::TestWithParam<TabSetCase> {};

TEST_P(CvnTabSetTest, TheTabsFollowTheSwitchesTheLanguageAndTheSystem) {
  const TabSetCase& c = GetParam();
  // Has to come before current, which reads the language.
  platform::Languages::setPreferred({c.language});
  CvnApp::currentApp().initialize();
  std::vector<std::string> names;
  std::vector<std::string> titles;
  for (const CvnTabSlot& slot : CvnTabSet::slotsFor(CvnTabSet::current(c.cleaning, c.market))) {
    const KPageDescription* description = KPageDirectory::describe(slot.pageClass);
    // Stops the test at a slot the directory doesn't know, before the pointer is dereferenced.
    ASSERT_TRUE(description) << slot.pageClass;
    names.emplace_back(description->name);
    titles.push_back(platform::localizedString(description->titleKey));
  }
  EXPECT_EQ(names, c.names);
  std::vector<std::string> expectedTitles;
  // The keys are localised here under the same language as the titles above, so no translated text
  // is written into the cases.
  for (const auto& key : c.titleKeys) expectedTitles.push_back(platform::localizedString(key));
  EXPECT_EQ(titles, expectedTitles);
}

const std::vector<std::string> kOffNames{"state", "charge", "more", "maintenance", "chargeplan"};
const std::vector<std::string> kOffTitles{"status", "charge", "more", "maintenance", "Remind"};
// The third name, storage, is expected only on iOS 5 or later; an older system would give
// maintenance in that place.
const std::vector<std::string> kOnNames{"state", "charge", "storage", "clear", "market"};
const std::vector<std::string> kOnTitles{"status", "charge", "storageClean_title", "clearNameTitle", "market_title"};

INSTANTIATE_TEST_SUITE_P(
    Combinations, CvnTabSetTest,
    ::testing::Values(
        TabSetCase{"zh-Hans", false, false, kOffNames, kOffTitles},
        TabSetCase{"zh-Hans", true, true, kOnNames, kOnTitles},
        TabSetCase{"zh-Hans", false, true, {"state", "charge", "more", "maintenance", "market"},
                   {"status", "charge", "more", "maintenance", "market_title"}},
        TabSetCase{"en", true, true, kOnNames, kOnTitles},
        TabSetCase{"en", true, false, {"state", "charge", "storage", "clear", "chargeplan"},
                   {"status", "charge", "storageClean_title", "clearNameTitle", "Remind"}},
        TabSetCase{"ja", true, true, {"state", "charge", "storage", "clear", "deviceinfo"},
                   {"status", "charge", "storageClean_title", "clearNameTitle", "detail_title"}},
        TabSetCase{"ja", false, false, {"state", "charge", "more", "maintenance", "deviceinfo"},
                   {"status", "charge", "more", "maintenance", "detail_title"}}));

// Both market pages share the name market, so the parameterised cases can't tell them apart. This
// test compares the page class instead.
TEST(CvnTabSetChoiceTest, ThePagesChosenDependOnTheMarketsGenerationAndTheSystem) {
  // The values follow the order of the fields: cleaning, market, Japanese, Chinese, iOS 5 or
  // later.
  CvnTabSet::Conditions english{true, true, false, false, true};
  EXPECT_EQ(CvnTabSet::slotsFor(english)[4].pageClass, "AppMarketViewController");
  CvnTabSet::Conditions chinese{true, true, false, true, true};
  EXPECT_EQ(CvnTabSet::slotsFor(chinese)[4].pageClass, "FreeAppRootViewController");
  // Cleaning is on but the system is older, so the handbook takes the third place while memory
  // boost keeps the fourth.
  CvnTabSet::Conditions oldSystem{true, false, false, true, false};
  const auto slots = CvnTabSet::slotsFor(oldSystem);
  EXPECT_EQ(slots[2].pageClass, "MaintainceViewController");
  EXPECT_EQ(slots[3].pageClass, "NewMemoryCleaningViewController");
  // Only the first two pages follow the charging state machine; the handbook and the markets
  // observe nothing.
  for (const CvnTabSlot& slot : slots) {
    EXPECT_EQ(slot.chargingObserver, slot.pageClass == "NewStateViewController" ||
                                         slot.pageClass == "ChargingViewController");
  }
  EXPECT_FALSE(slots[2].appControlObserver);
  EXPECT_TRUE(slots[3].appControlObserver);
  EXPECT_FALSE(CvnTabSet::slotsFor(chinese)[4].appControlObserver);
}

}  // namespace
