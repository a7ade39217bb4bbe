#include "platform/ui/application_desktop.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DesktopTest, LaunchesProgramsWithoutAShellAndSaysWhyItCannot) {
  std::string error;
  EXPECT_TRUE(desktop::launch({"true", "a;b", "$(x)"}, &error)) << error;
  EXPECT_FALSE(desktop::launch({"no-such-program-anywhere"}, &error));
  EXPECT_NE(error.find("no-such-program-anywhere"), std::string::npos);
  EXPECT_FALSE(desktop::launch({}, &error));
  EXPECT_EQ(error, "no program given");
}

}  // namespace
}  // namespace platform
