#include "market/screens/search/search_suggestion_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

Value suggestionApp(const std::string& name, const std::string& pinyin) {
  Dictionary app{{"id", name}, {"py", pinyin}};
  if (!name.empty()) app["n"] = name;
  return Value(app);
}

Value suggestionKeyword(const std::string& keyword, const std::string& pinyin, Array apps) {
  return Value(Dictionary{{"k", keyword}, {"pyk", pinyin}, {"list", Value(std::move(apps))}});
}

std::vector<std::string> suggestionNames(const Array& apps) {
  std::vector<std::string> names;
  for (const Value& app : apps) names.push_back(app["n"].stringValue());
  return names;
}

SearchSuggestionLists suggestionFixture() {
  Array top{suggestionApp("天气大师", "tianqidashi"), suggestionApp("ABC", "abc"), suggestionApp("地图", "ditu"),
            suggestionApp("my map", "mymap"), suggestionApp("", "noname")};
  Array keywords{suggestionKeyword("天气", "tianqi", {suggestionApp("天气大师", "tianqidashi"), suggestionApp("晴雨", "qingyu")}),
                 suggestionKeyword("Maps", "maps", {suggestionApp("大地图", "dadi")}),
                 suggestionKeyword("tianqi", "tq", {suggestionApp("天气日记", "tianqiriji")})};
  return SearchSuggestionLists(std::move(top), std::move(keywords));
}

TEST(SearchSuggestions, KeywordAppsFirstThenTopEntriesLiterally) {
  const SearchSuggestionLists lists = suggestionFixture();
  const struct {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      // The keyword's apps first, the same app again from the top list.
      {"天气", {"天气大师", "晴雨", "天气大师"}},
      // The pinyin of a keyword, with six-per-em spaces between the syllables, and a keyword "k"
      // equal to it: both entries add their lists.
      {"tian\u2006qi", {"天气大师", "晴雨", "天气日记", "天气大师"}},
      // Only beginning with the text is not enough for a keyword.
      {"天", {"天气大师"}},
      // Typed capitals are lower-cased: "ABC" is found through its pinyin only.
      {"ABC", {"ABC"}},
      // A keyword stored with capitals never matches; "maps" is its pinyin and does.
      {"Maps", {"大地图"}},
      // A leading space spoils the prefix tests; only a name containing the spaced text is left.
      {" map", {"my map"}},
      // An entry without a name matches nothing by name.
      {"zzz", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(suggestionNames(lists.getSearchThinkArray(c.text)), c.names) << c.text;
  }
}

TEST(SearchSuggestions, TenAtMostAndTheWholeListForNoText) {
  Array top;
  for (int i = 0; i < 25; ++i) top.push_back(suggestionApp("app" + std::to_string(i), "app"));
  const SearchSuggestionLists lists(top, {});
  const Array found = lists.getSearchThinkArray("app");
  ASSERT_EQ(found.size(), 10u);
  EXPECT_EQ(found.front()["n"].stringValue(), "app0");
  EXPECT_EQ(found.back()["n"].stringValue(), "app9");
  EXPECT_EQ(lists.top3000ForKeyword("").size(), 25u);
}

TEST(SearchSuggestions, BlankTexts) {
  const struct {
    Value value;
    bool blank;
  } cases[] = {{Value(), true}, {Value::null(), true}, {Value(""), true}, {Value("   "), true},
               {Value("\n"), true}, {Value(" \t\u3000 "), true}, {Value(" a "), false}, {Value(3), false}};
  for (const auto& c : cases) EXPECT_EQ(SearchSuggestionLists::isBlankString(c.value), c.blank) << c.value.stringValue();
}

TEST(SearchSuggestions, TheResourceListsMatchOnTheKeywordPinyin) {
  const SearchSuggestionLists lists = SearchSuggestionLists::load();
  ASSERT_FALSE(lists.keywords().empty());
  const Value first = lists.keywords().front();
  const Array byPinyin = lists.getSearchThinkArray(first["pyk"].stringValue());
  ASSERT_FALSE(byPinyin.empty());
  EXPECT_EQ(byPinyin.front(), first["list"][std::size_t{0}]);
}

}  // namespace
