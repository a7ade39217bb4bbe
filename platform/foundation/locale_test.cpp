#include "platform/foundation/locale.h"

#include <gtest/gtest.h>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/scoped_environment_variable.h"

namespace platform {
namespace {

TEST(LocaleTest, IdentifierFromPosixNames) {
  struct Case {
    const char* posix;
    const char* identifier;
  } cases[] = {{"zh_CN.UTF-8", "zh_CN"},  {"de_DE@euro", "de_DE"},    {"ja_JP.eucJP@mod", "ja_JP"},
               {"en_GB", "en_GB"},        {"C", "en_US_POSIX"},       {"C.UTF-8", "en_US_POSIX"},
               {"POSIX", "en_US_POSIX"}, {"", "en_US_POSIX"}};
  for (const Case& c : cases) EXPECT_EQ(localeIdentifierFromPosix(c.posix), c.identifier) << c.posix;
}

TEST(LocaleTest, CurrentComesFromTheEnvironmentInOrder) {
  ScopedEnvironmentVariable all("LC_ALL", nullptr);
  ScopedEnvironmentVariable time("LC_TIME", "ja_JP.UTF-8");
  ScopedEnvironmentVariable lang("LANG", "de_DE.UTF-8");
  EXPECT_EQ(Locale::current().identifier(), "ja_JP");

  ScopedEnvironmentVariable overriding("LC_ALL", "zh_TW.UTF-8");
  resetAll();
  EXPECT_EQ(Locale::current().identifier(), "zh_TW");
}

TEST(LocaleTest, SetCurrentHoldsUntilReset) {
  ScopedEnvironmentVariable all("LC_ALL", "en_GB.UTF-8");
  Locale::setCurrent("zh_CN");
  EXPECT_EQ(Locale::current(), Locale("zh_CN"));
  resetAll();
  EXPECT_EQ(Locale::current(), Locale("en_GB"));
}

}  // namespace
}  // namespace platform
