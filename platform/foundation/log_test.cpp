#include "platform/foundation/log.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Log, OutsideTextStaysOneBoundedLineWithoutControlCharacters) {
  struct Case {
    std::string message;
    std::string line;
  };
  const Case cases[] = {
      {"plain text, 中文 kept", "t: plain text, 中文 kept"},
      {"link\n[host] forged", "t: link\\n[host] forged"},
      {"\x1b[2Jcleared\x7f", "t: \\x1b[2Jcleared\\x7f"},
  };
  for (const Case& c : cases) {
    LogCapture capture;
    log("t", c.message);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], c.line);
  }

  LogCapture capture;
  // Five megabytes of two-byte characters: cut at a character's start, with what was left counted.
  std::string huge;
  for (int index = 0; index < 2'500'000; ++index) huge += "é";
  log("t", huge);
  const std::string line = capture.lines().at(0);
  EXPECT_LT(line.size(), 4200u);
  const std::string kept = line.substr(3, line.find(" ... (") - 3);
  EXPECT_EQ(kept.size(), 4096u);
  EXPECT_EQ(kept.substr(kept.size() - 2), "é");
  EXPECT_NE(line.find("(" + std::to_string(huge.size() - 4096) + " bytes more)"), std::string::npos);

  // Escapes count towards the bound: 4,096 control characters would be written in 16 KB.
  log("t", std::string(5000, '\0'));
  const std::string escaped = capture.lines().at(1);
  EXPECT_EQ(escaped.substr(0, 7), "t: \\x00");
  EXPECT_EQ(escaped.substr(3, escaped.find(" ... (") - 3).size(), 4096u);
  EXPECT_NE(escaped.find("(" + std::to_string(5000 - 1024) + " bytes more)"), std::string::npos);
}

}  // namespace
}  // namespace platform
