#include "platform/foundation/languages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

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

class LanguagesEnvironmentTest : public ::testing::Test {
 protected:
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(kVariables[i]);
      saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
    }
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) set(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  static void set(const char* variable, const char* value) {
    value ? ::setenv(variable, value, 1) : ::unsetenv(variable);
  }
  std::optional<std::string> saved_[3];
};

TEST_F(LanguagesEnvironmentTest, FirstSetVariableDecides) {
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
    set("LC_ALL", c.all);
    set("LC_MESSAGES", c.messages);
    set("LANG", c.lang);
    EXPECT_EQ(Languages::fromEnvironment(), c.expected)
        << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST_F(LanguagesEnvironmentTest, PreferredDefaultsToTheEnvironmentUntilSet) {
  set("LC_ALL", "ja_JP.UTF-8");
  EXPECT_EQ(Languages::preferred(), std::vector<std::string>{"ja"});
  EXPECT_EQ(Languages::current(), "ja");

  Languages::setPreferred({"zh-Hant-TW", "en"});
  EXPECT_EQ(Languages::preferred(), (std::vector<std::string>{"zh-Hant-TW", "en"}));
  EXPECT_EQ(Languages::current(), "zh-Hant");

  Languages::setPreferred({});
  EXPECT_EQ(Languages::current(), "ja") << "an empty list is no list";
}

}  // namespace
}  // namespace platform
