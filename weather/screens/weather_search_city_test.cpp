// The city search over the real engine and the loopback weather server, its waits driven by the
// manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/testing/user_path.h"
#include "platform/ui/label.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "weather/screens/weather_screens_test_support.h"
#include "weather/screens/weather_search_city_view_controller.h"

namespace {

using namespace weathertest;

// Counts calls instead of setting flags, so a test can tell one notification from two. It does
// nothing else: the search stays on the stack after either call.
class RecordingSearchOpener : public WeatherSearchCityViewControllerDelegate {
 public:
  void userCancelWeatherSearch() override { ++cancelled; }
  void userSelectedCityInfo() override { ++selected; }
  int cancelled = 0;
  int selected = 0;
};

class WeatherSearchTest : public WeatherScreenTest {
 protected:
  // The base set-up goes first, since the route is laid on the fixture's server. By default a
  // search gets two districts of Beijing; a test that needs to watch a search in flight puts a
  // HeldReply in its place.
  void SetUp() override {
    WeatherScreenTest::SetUp();
    server.route("/api/city/search", jsonReply(cityReply({cityObject("101010200", "Asia/Shanghai", "北京", "海淀"),
                                                          cityObject("101010300", "Asia/Shanghai", "北京", "朝阳")})));
  }

  // The opener is set before the push: viewWillAppear looks for a weather screen below only when
  // it finds no live delegate.
  std::shared_ptr<WeatherSearchCityViewController> showSearch() {
    auto search = WeatherSearchCityViewController::create();
    search->setDelegate(opener);
    navigation->pushViewController(search, false);
    platform::RunLoop::main().advanceBy(1);
    return search;
  }

  // Calls the screen's handler directly, without going through the bar's delegate. The handler
  // works from its argument and doesn't read the bar, so the bar's text is set only to keep the
  // two in step.
  static void type(WeatherSearchCityViewController& search, const std::string& text) {
    search.searchBar().setText(text);
    search.searchBarTextDidChange(text);
  }

  // The screen holds its delegate weakly, so the fixture has to keep the opener alive for the
  // length of the test.
  std::shared_ptr<RecordingSearchOpener> opener = std::make_shared<RecordingSearchOpener>();
};

// White space of any script: ASCII spaces and line breaks, ideographic spaces (U+3000), no-break
// spaces (U+00A0).
TEST_F(WeatherSearchTest, OnlySpacesBringTheSuggestionsBackAfterTheirWaitAndSendNothing) {
  auto search = showSearch();
  const std::size_t suggestions = search->arrCityInfo().size();
  ASSERT_GT(suggestions, 0u);
  for (const char* blank : {"   ", "\u3000\u3000", "\u00A0 \n\u3000"}) {
    SCOPED_TRACE(blank);
    type(*search, blank);
    EXPECT_EQ(search->strUserSearch(), "");
    EXPECT_TRUE(search->tableView().isHidden()) << "the loading notice stands in for the list meanwhile";
    // 1.1 s lies between the two waits: past the 1.0 s of a search, short of the 1.2 s of the
    // suggestions. A list shown by now would mean that blank text had taken the wrong wait.
    platform::RunLoop::main().advanceBy(1.1);
    EXPECT_TRUE(search->tableView().isHidden());
    // 1.3 s in all, just past the suggestions' wait.
    platform::RunLoop::main().advanceBy(0.2);
    EXPECT_FALSE(search->tableView().isHidden());
    EXPECT_EQ(search->arrCityInfo().size(), suggestions);
    // Two more seconds give a search wrongly set going time to reach the server before the hits
    // are counted.
    platform::RunLoop::main().advanceBy(2);
    EXPECT_EQ(server.hits("/api/city/search"), 0);
  }
}

// The list sits on the dark page like every other list: the rule under each row is dark, never the
// table's default light line.
TEST_F(WeatherSearchTest, TheRuleUnderEachRowIsDark) {
  auto search = showSearch();
  const int rows = static_cast<int>(search->arrCityInfo().size());
  ASSERT_GT(rows, 0);
  const platform::Snapshot picture = platform::snapshot(search->tableView());
  for (int row = 0; row < rows; ++row) {
    const platform::Rect rect = search->tableView().rectForRowAtIndexPath({0, row});
    // Samples the middle of the row, a quarter of a point above its bottom edge, where the rule
    // lies.
    const platform::Rgba8 rule = picture.at(platform::Point(rect.midX(), rect.maxY() - 0.25));
    // Taking the brightest channel means all three must be dark; a white line would give 255.
    EXPECT_LT(std::max({rule.red, rule.green, rule.blue}), 100) << "row " << row;
  }
}

TEST_F(WeatherSearchTest, ThreeLettersWithinASecondSendOneSearchASecondAfterTheLast) {
  auto search = showSearch();
  // The reply is held back so that the time between sending and answer can be observed; otherwise
  // getCity could be true and false again before the test looked.
  HeldReply answer(server, "/api/city/search",
                   jsonReply(cityReply({cityObject("101010200", "Asia/Shanghai", "北京", "海淀"),
                                        cityObject("101010300", "Asia/Shanghai", "北京", "朝阳")})));
  type(*search, "b");
  platform::RunLoop::main().advanceBy(0.4);
  type(*search, "be");
  platform::RunLoop::main().advanceBy(0.4);
  type(*search, "bei");
  // The letters fall at 0, 0.4 and 0.8 s, so this is 1.7 s. Waits left running from the first two
  // would have ended at 1.0 and 1.4 s; the last one ends at 1.8 s.
  platform::RunLoop::main().advanceBy(0.9);
  EXPECT_FALSE(search->getCity());
  // Now 1.9 s, past the end of the last letter's wait.
  platform::RunLoop::main().advanceBy(0.2);
  EXPECT_TRUE(search->getCity()) << "under way while the server holds its answer";
  answer.release();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(search->getCity());
  EXPECT_EQ(server.hits("/api/city/search"), 1);
  ASSERT_EQ(search->arrCityInfo().size(), 2u);
  EXPECT_EQ(search->arrCityInfo()[1]->getDisplayName(), "朝阳");
  EXPECT_FALSE(search->tableView().isHidden());
}

TEST_F(WeatherSearchTest, ATraditionalChineseInterfaceOpensWithAnEmptyList) {
  // The language must change before the screen opens, because viewDidLoad is what reads the
  // suggestions.
  useLanguage("zh-Hant");
  auto search = showSearch();
  EXPECT_TRUE(search->arrCityInfo().empty());
  EXPECT_EQ(search->tableView().numberOfRowsInSection(0), 0);
}

TEST_F(WeatherSearchTest, AChoiceStoresExactlyOneCityAndTellsTheOpenerOnce) {
  // Two cities are stored beforehand, so finding one afterwards shows that the choice replaces the
  // list and isn't added to it.
  engine().saveUserDefinedCityInfos({city(kBeijing, "北京"), city(kShanghai, "上海")});
  auto search = showSearch();
  ASSERT_GT(search->arrCityInfo().size(), 2u);
  const std::shared_ptr<CityInfo> chosen = search->arrCityInfo()[2];
  // Goes through the table's delegate as a tap does; {0, 2} is the third row, hence the check for
  // more than two suggestions above.
  search->tableView().delegate()->didSelectRowAtIndexPath(search->tableView(), {0, 2});
  const CityList stored = engine().getUserDefinedCityInfos();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored.front()->isEqualCity(*chosen));
  EXPECT_EQ(opener->selected, 1);
  // The recorder left the screen open after the choice, so back can still be pressed and is
  // reported apart from the selection.
  search->whenBackButtonPressed();
  EXPECT_EQ(opener->cancelled, 1);
}

TEST_F(WeatherSearchTest, NoNetworkWhenTheSearchIsDueShowsItsNoticeAndSendsNothing) {
  auto search = showSearch();
  // The network goes only after the screen is up. It is checked when the wait ends, not at the
  // keystroke, so the notice is looked for at 1.1 s.
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  type(*search, "bei");
  platform::RunLoop::main().advanceBy(1.1);
  EXPECT_EQ(search->labelNotice().text(), platform::localizedString("weather_searching_no_network"));
  EXPECT_EQ(server.hits("/api/city/search"), 0);
}

// The facade relays every error of the engine, a refresh's too, and the screen cannot tell whose it
// was: an error, no network included, only ends the search under way and leaves the screen as it
// shows, a search's loading notice too. The next text typed is searched.
TEST_F(WeatherSearchTest, AnErrorEndsTheSearchUnderWayAndLeavesTheScreenAsItShows) {
  const std::string loading = platform::localizedString("loading...");
  const struct {
    bool searching;
    int error;
    std::string notice;  // empty: the notice is hidden
    bool tableShown;
  } cases[] = {{true, 0, loading, false},
               {true, 13, loading, false},
               {false, 0, "", true},
               {false, 13, "", true}};
  platform::testing::UserPath person;
  for (const auto& c : cases) {
    SCOPED_TRACE((c.searching ? "under way, error " : "none under way, error ") + std::to_string(c.error));
    auto search = showSearch();
    ASSERT_TRUE(person.tap(search->searchBar().searchField()));
    // Filled only in the cases with a search under way; the others leave the server's usual route
    // in place.
    std::optional<HeldReply> answer;
    if (c.searching) {
      answer.emplace(server, "/api/city/search",
                     jsonReply(cityReply({cityObject("101020100", "Asia/Shanghai", "上海", "")})));
      ASSERT_TRUE(person.type("shang"));
      platform::RunLoop::main().advanceBy(1.1);  // the server holds the answer: the search stays under way
      ASSERT_TRUE(search->getCity());
    }
    // Hands the error to the facade as the engine would, so the case also covers the relay to the
    // screen, which joined the listeners in viewDidAppear.
    weather::WeatherSyncAdapter::sharedInstance().weatherManagerError(WeatherManagerV2::sharedInstance(), c.error);
    EXPECT_FALSE(search->getCity());
    EXPECT_EQ(search->labelNotice().isHidden() ? "" : search->labelNotice().text(), c.notice);
    EXPECT_EQ(!search->tableView().isHidden(), c.tableShown);

    // The held answer has to arrive before the next text is typed, or it could be taken for that
    // text's result.
    if (answer) answer->release();
    ASSERT_TRUE(settle());
    // Hits add up over the cases, so each one compares with its own starting count.
    const int sent = server.hits("/api/city/search");
    ASSERT_TRUE(person.type("hai"));
    ASSERT_TRUE(settleFor(1.1));
    EXPECT_EQ(server.hits("/api/city/search"), sent + 1) << "the next text typed is searched";
    EXPECT_FALSE(search->tableView().isHidden());
    // Leaves the stack at its root, so that the next case opens a fresh screen with no earlier
    // search listening.
    navigation->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(settle());
  }
}

TEST_F(WeatherSearchTest, PushedOverTheWeatherScreenTheSearchAnswersToIt) {
  auto screen = pushWeatherScreen();
  // No delegate is set here on purpose: viewWillAppear has to find the weather screen below by
  // itself.
  auto search = WeatherSearchCityViewController::create();
  navigation->pushViewController(search, false);
  settleFor(1);
  EXPECT_EQ(search->delegate(), screen);
  search->whenBackButtonPressed();
  settleFor(1);
  EXPECT_EQ(navigation->topViewController(), root) << "a cancelled search closes the weather screen too";
}

}  // namespace
