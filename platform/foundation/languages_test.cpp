#include "platform/foundation/languages.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/foundation/scoped_environment_variable.h"
#include "platform/foundation/user_defaults.h"

namespace platform {
namespace {

TEST(LanguagesTest, SupportedMapsTagsAndLocaleNames) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"zh-Hans", "zh-Hans"}, {"zh-Hans-CN", "zh-Hans"}, {"zh-Hant", "zh-Hant"}, {"zh-Hant-HK", "zh-Hant"},
      {"zh_CN.UTF-8", "zh-Hans"}, {"zh_SG", "zh-Hans"}, {"zh_TW.Big5", "zh-Hant"}, {"zh_HK.UTF-8", "zh-Hant"},
      {"zh_MO", "zh-Hant"}, {"ja", "ja"}, {"ja_JP.UTF-8", "ja"}, {"JA-jp", "ja"},
      {"en", "en"}, {"en_US.UTF-8", "en"}, {"fr_FR@euro", "en"}, {"C", "en"},
      {"POSIX", "en"}, {"", "en"}, {"zh", "en"}, {"jav", "en"}, {"zh_FR", "en"},
  };
  for (const Case& c : cases) EXPECT_EQ(Languages::supported(c.name), c.expected) << c.name;
}

TEST(LanguagesTest, FirstSetLocaleVariableDecides) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, "en"},
      {nullptr, nullptr, "zh_CN.UTF-8", "zh-Hans"},
      {nullptr, "ja_JP.UTF-8", "zh_CN.UTF-8", "ja"},
      {"zh_TW.UTF-8", "ja_JP.UTF-8", "zh_CN.UTF-8", "zh-Hant"},
      {"", "", "zh_HK", "zh-Hant"},
      {"C", "ja_JP", "zh_CN", "en"},
  };
  for (const Case& c : cases) {
    ScopedEnvironmentVariable all("LC_ALL", c.all);
    ScopedEnvironmentVariable messages("LC_MESSAGES", c.messages);
    ScopedEnvironmentVariable lang("LANG", c.lang);
    EXPECT_EQ(Languages::fromEnvironment(), c.expected)
        << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(LanguagesTest, PreferredLivesInTheUserDefaultsAndFallsBackToTheEnvironment) {
  ScopedEnvironmentVariable all("LC_ALL", "ja_JP.UTF-8");
  EXPECT_EQ(Languages::preferred(), std::vector<std::string>{"ja"});
  EXPECT_EQ(Languages::current(), "ja");

  Languages::setPreferred({"zh-Hant-TW", "en"});
  EXPECT_EQ(UserDefaults::standard().objectForKey("AppleLanguages"), Value::array({"zh-Hant-TW", "en"}));
  EXPECT_EQ(Languages::current(), "zh-Hant");

  UserDefaults::standard().setObject(Value::array({1, "", "zh-Hans", Value::array({})}), "AppleLanguages");
  EXPECT_EQ(Languages::preferred(), std::vector<std::string>{"zh-Hans"}) << "only usable texts count";

  UserDefaults::standard().setObject("en", "AppleLanguages");
  EXPECT_EQ(Languages::current(), "ja") << "a list of another kind is no list";

  Languages::setPreferred({"en"});
  Languages::setPreferred({});
  EXPECT_TRUE(UserDefaults::standard().objectForKey("AppleLanguages").isNil());
  EXPECT_EQ(Languages::current(), "ja");
}

}  // namespace
}  // namespace platform
