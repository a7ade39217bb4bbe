/*
 * Checks string tables at three levels: parsing bytes, loading a file with its damage logged, and
 * looking up a key in the current language with its fallbacks. The lookup tests share a fixture
 * that writes small language folders under the test home and points Resources at them. The tests
 * after those read the shipped tables instead, first for damage and then for the name by which the
 * texts call the program. The resource root and the preferred languages are set through static
 * calls, so a test sets those it depends on before it reads.
 */
#include "platform/foundation/string_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/ascii.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/resources.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

using Entries = StringTable::Entries;

TEST(StringTableTest, ParsesTrickyInputs) {
  struct Case {
    const char* name;
    // A view rather than a C string, because the garbage row has a zero byte inside and must pass
    // its length of 4 explicitly.
    std::string_view input;
    Entries expected;
    int errorLine;
  } cases[] = {
      {"plain", R"("a" = "b";)", {{"a", "b"}}, 0},
      {"comments everywhere", "/* c */ \"a\" /* x */ = // y\n \"b\"; // end\n/* multi\nline */", {{"a", "b"}}, 0},
      {"escapes", R"("k" = "q\"uote\\ back\nnl\ttab\rcr\'s";)", {{"k", "q\"uote\\ back\nnl\ttab\rcr's"}}, 0},
      {"unicode escapes", R"("k" = "\U4E2D\u6587";)", {{"k", "中文"}}, 0},
      {"surrogate pair", R"("k" = "\UD83D\UDE00!";)", {{"k", "\xF0\x9F\x98\x80!"}}, 0},
      {"lone surrogate", R"("k" = "\UD83Dx";)", {{"k", "\xEF\xBF\xBDx"}}, 0},
      {"unquoted key and value", "app_name = Battery.Care;", {{"app_name", "Battery.Care"}}, 0},
      {"key alone", R"("same";)", {{"same", "same"}}, 0},
      {"utf8 text and line break inside quotes", "\"k\" = \"电池\n保养\";", {{"k", "电池\n保养"}}, 0},
      {"last duplicate wins", R"("a" = "1"; "a" = "2";)", {{"a", "2"}}, 0},
      {"utf8 byte order mark", "\xEF\xBB\xBF\"a\" = \"b\";", {{"a", "b"}}, 0},
      {"ill-formed utf8 in key and value", "\"k\xFF\" = \"v\xC3\";", {{"k\xEF\xBF\xBD", "v\xEF\xBF\xBD"}}, 0},
      {"empty", "", {}, 0},
      {"only comments", "// nothing\n/* here */", {}, 0},
      {"missing value", "\"a\" = \"1\";\n\"b\" = \"2\";\n\"c\" = ;\n\"d\" = \"4\";", {{"a", "1"}, {"b", "2"}}, 3},
      {"missing semicolon", "\"a\" = \"1\"\n\"b\" = \"2\";", {}, 2},
      {"unterminated text", "\"a\" = \"1\";\n\"b\" = \"open\n\n", {{"a", "1"}}, 2},
      {"unterminated comment", "\"a\" = \"1\";\n/* never closed", {{"a", "1"}}, 2},
      {"truncated after equals", "\"a\" = \"1\";\n\"b\" =", {{"a", "1"}}, 2},
      {"backslash at the end", "\"a\" = \"x\\", {}, 1},
      {"garbage", std::string_view("\x01\x02\0\xff", 4), {}, 1},
  };
  for (const Case& c : cases) {
    // Starts at -1, which is neither 0 nor a line number, so a parse that leaves it unwritten
    // fails the comparison.
    int errorLine = -1;
    StringTable table = StringTable::parse(c.input, &errorLine);
    EXPECT_EQ(table.entries(), c.expected) << c.name;
    EXPECT_EQ(errorLine, c.errorLine) << c.name;
  }
}

// Splits each unit by value with a mask and a shift, so the bytes come out the same whatever the
// host's own byte order. U+4E2D becomes 2D 4E when little-endian and 4E 2D when big-endian.
std::string utf16WithByteOrderMark(std::u16string_view text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  // Goes by UTF-16 units, not characters: U+1F600 is the pair D83D DE00 and is written as two
  // units, 3D D8 00 DE in little-endian order.
  for (char16_t unit : text) {
    char low = static_cast<char>(unit & 0xFF);
    char high = static_cast<char>(unit >> 8);
    bytes += littleEndian ? low : high;
    bytes += littleEndian ? high : low;
  }
  return bytes;
}

// The text mixes characters stored directly, one of them a surrogate pair, with an escape in
// lowercase hex digits, so both ways to a non-ASCII character are tried in both byte orders.
TEST(StringTableTest, ReadsUtf16WithEitherByteOrder) {
  std::u16string_view text = u"/* 注释 */\n\"k\" = \"中文 😀\";\n\"e\" = \"\\U00e9\";";
  for (bool little : {true, false}) {
    int errorLine = -1;
    StringTable table = StringTable::parse(utf16WithByteOrderMark(text, little), &errorLine);
    EXPECT_EQ(table.entries(), (Entries{{"k", "中文 😀"}, {"e", "é"}})) << (little ? "little" : "big");
    EXPECT_EQ(errorLine, 0);
  }
}

TEST(StringTableTest, LoadLogsTheDamagedFileAndLineAndKeepsEarlierEntries) {
  std::string path = platform::testing::homePath() + "/Broken.strings";
  ASSERT_TRUE(files::writeFile(path, "\"a\" = \"1\";\n\n\"b\" = oops oops;\n\"c\" = \"3\";"));
  // Must exist before load runs, or the logged line would be missed.
  LogCapture capture;
  std::optional<StringTable> table = StringTable::load(path);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->entries(), (Entries{{"a", "1"}}));
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_TRUE(capture.contains(path + ": damaged at line 3"));
  EXPECT_FALSE(StringTable::load(platform::testing::homePath() + "/Missing.strings"));
}

// The tables differ on purpose: "hello" is in both languages, "only_en" only in English, and the
// table Other only in Simplified Chinese. The fallback cases rest on these gaps.
class LocalizedStringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = platform::testing::homePath() + "/resources";
    put("en.lproj/Localizable.strings", R"("hello" = "Hello"; "only_en" = "English only";)");
    put("zh-Hans.lproj/Localizable.strings", R"("hello" = "你好";)");
    put("zh-Hans.lproj/Other.strings", R"("hello" = "其他";)");
    Resources::setRoot(root_);
  }
  // Writes over a file that is already there, which the caching test uses to change a table behind
  // the cache. The folder is the path up to its last slash.
  void put(const std::string& relative, std::string_view text) {
    std::string path = root_ + "/" + relative;
    ASSERT_TRUE(files::createDirectories(path.substr(0, path.rfind('/'))));
    ASSERT_TRUE(files::writeFile(path, text));
  }
  std::string root_;
};

// A regional language finds the folder of its base, zh-Hans-CN reading zh-Hans.lproj. A key
// missing there is not sought in English: "only_en" gives the default or the key itself, and
// ja-JP, which has no folder, gives the key too. An empty table name reads Localizable.
TEST_F(LocalizedStringTest, CurrentLanguageOrTheCallersDefault) {
  struct Case {
    const char* language;
    const char* key;
    const char* defaultValue;
    const char* table;
    const char* expected;
  } cases[] = {
      {"zh-Hans-CN", "hello", "", "Localizable", "你好"},
      {"zh-Hans-CN", "hello", "", "Other", "其他"},
      {"zh-Hans-CN", "hello", "", "", "你好"},
      {"zh-Hans-CN", "only_en", "Fallback", "Localizable", "Fallback"},
      {"zh-Hans-CN", "only_en", "", "Localizable", "only_en"},
      {"zh-Hans-CN", "hello", "Fallback", "Missing", "Fallback"},
      {"en-GB", "hello", "", "Localizable", "Hello"},
      {"en-GB", "only_en", "Fallback", "Localizable", "English only"},
      {"ja-JP", "hello", "", "Localizable", "hello"},
  };
  for (const Case& c : cases) {
    // The list holds one language, so no second preference can supply the text.
    Languages::setPreferred({c.language});
    EXPECT_EQ(localizedString(c.key, c.defaultValue, c.table), c.expected)
        << c.language << " " << c.key << " in " << c.table;
  }
  Languages::setPreferred({"zh-Hans"});
  EXPECT_EQ(localizedStringIfPresent("hello"), "你好");
  // Nothing here, where localizedString would hand back the key.
  EXPECT_FALSE(localizedStringIfPresent("only_en"));
}

// The first lookup has to come before the file is rewritten, as it is what fills the cache.
TEST_F(LocalizedStringTest, TablesAreCachedUntilTheLanguagesChange) {
  Languages::setPreferred({"en"});
  EXPECT_EQ(localizedString("hello"), "Hello");
  put("en.lproj/Localizable.strings", R"("hello" = "Hi";)");
  EXPECT_EQ(localizedString("hello"), "Hello");
  // The list is the same as before: the call itself drops the tables, even when no language
  // changes.
  Languages::setPreferred({"en"});
  EXPECT_EQ(localizedString("hello"), "Hi");
}

TEST(ShippedStringTablesTest, EveryLanguageReadsWithoutDamage) {
  Resources::setRoot(platform::testing::resourcesPath());
  for (const char* language : {"en", "zh-Hans", "zh-Hant", "ja"}) {
    for (const char* table : {"Localizable", "InfoPlist"}) {
      std::string path = Resources::pathForResource(table, "strings", std::string(language) + ".lproj");
      ASSERT_FALSE(path.empty()) << language << " " << table;
      int errorLine = -1;
      StringTable parsed = StringTable::parse(files::readText(path).value_or(""), &errorLine);
      EXPECT_EQ(errorLine, 0) << path;
      EXPECT_FALSE(parsed.entries().empty()) << path;
    }
  }
}

// No error line is asked for, so damage or an unreadable file shows only as absent entries.
// Callers have to check that what they look up is there.
StringTable shippedTable(const std::string& language, const char* table) {
  Resources::setRoot(platform::testing::resourcesPath());
  const std::string path = Resources::pathForResource(table, "strings", language + ".lproj");
  return StringTable::parse(files::readText(path).value_or(""));
}

// The names the program goes by: each language's display name and two others.
const std::vector<std::string>& programNames() {
  // No name here may contain another, or a text using the longer one would be reported for the
  // shorter.
  static const std::vector<std::string> names = {"Battery Care", "电池保养", "電池保養", "バッテリーケア", "Corvane", "Ellowen"};
  return names;
}

// Whether the text names the program by a name other than its language's own.
std::optional<std::string> otherProgramNameIn(const std::string& text, const std::string& ownName) {
  const std::string lowered = asciiLowercase(text);
  for (const std::string& name : programNames()) {
    // The own name is compared exactly, while the search ignores ASCII case. A display name must
    // therefore be spelled as in the list, or the list's spelling would count as another name. The
    // first match in list order is returned.
    if (name != ownName && lowered.find(asciiLowercase(name)) != std::string::npos) return name;
  }
  return std::nullopt;
}

// Every text names the program as its language does, by the name under the icon (the InfoPlist
// table's display name), never by another language's name nor by the other names the program goes
// by. Kept as it is: the WeChat share page's row, titled by its key.
TEST(ShippedStringTablesTest, EachLanguageNamesTheProgramOneWay) {
  const std::set<std::string, std::less<>> keptAsTheyAre = {"分享VantrelCorvane"};
  for (const char* language : {"en", "zh-Hans", "zh-Hant", "ja"}) {
    const StringTable infoPlist = shippedTable(language, "InfoPlist");
    const std::string* ownName = infoPlist.find("CFBundleDisplayName");
    ASSERT_NE(ownName, nullptr) << language;
    int named = 0;
    for (const char* table : {"Localizable", "InfoPlist"}) {
      const StringTable shipped = shippedTable(language, table);
      for (const auto& [key, text] : shipped.entries()) {
        // Skipped before the count as well, so a kept text does not help to reach the minimum
        // below.
        if (keptAsTheyAre.contains(key)) continue;
        // Counts texts, not occurrences: a text that has the name twice adds 1.
        named += asciiLowercase(text).find(asciiLowercase(*ownName)) != std::string::npos ? 1 : 0;
        EXPECT_EQ(otherProgramNameIn(text, *ownName), std::nullopt)
            << language << " \"" << key << "\" = \"" << text << "\" names the program another way";
      }
    }
    // Without a minimum, texts that never name the program would pass the check above.
    EXPECT_GE(named, 5) << language << ": its texts name the program by its own name";
  }
}

// The licence agreement a newcomer reads first names the program as its language's texts do; the
// English one is every other language's too.
TEST(ShippedStringTablesTest, EachAgreementNamesTheProgramByItsLanguagesName) {
  const std::pair<const char*, const char*> agreements[] = {
      {"EULA_zh", "zh-Hans"}, {"EULA_tw", "zh-Hant"}, {"EULA_enus", "en"}};
  for (const auto& [file, language] : agreements) {
    SCOPED_TRACE(file);
    const StringTable infoPlist = shippedTable(language, "InfoPlist");
    const std::string* ownName = infoPlist.find("CFBundleDisplayName");
    ASSERT_NE(ownName, nullptr) << language;
    // An unreadable file gives an empty text, in which no other name would be found, so emptiness
    // is refused first.
    const std::string text = files::readText(Resources::pathForResource(file, "html")).value_or("");
    ASSERT_FALSE(text.empty());
    // This search minds case, unlike the one for other names.
    EXPECT_NE(text.find(*ownName), std::string::npos) << "named by " << *ownName;
    EXPECT_EQ(otherProgramNameIn(text, *ownName), std::nullopt);
  }
}

}  // namespace
}  // namespace platform
