/*
 * Feeds versions written as JSON through the parser into readVersion and checks both the result
 * and the log. Going through the parser matters because the outcome depends on the kind of value
 * it produces, not only on the number.
 */
#include "common/foundation/feed_versions.h"

#include <gtest/gtest.h>

#include "platform/foundation/json.h"
#include "platform/foundation/log.h"

namespace {

using platform::Value;

// Each version as a server's answer writes it, read through the JSON reader.
TEST(FeedVersions, OnlyAWholeNumberOfAtMostFifteenDigitsIsAVersion) {
  // The cases sit on both sides of the 15-digit limit, as numbers and as texts. 5.0 is refused
  // although it is whole, and a sign or a space spoils a text of digits.
  struct Case {
    const char* json;
    std::optional<std::int64_t> version;
  } cases[] = {
      {"500", 500},
      {"\"500\"", 500},
      {"0", 0},
      {"999999999999999", 999'999'999'999'999},
      {"\"999999999999999\"", 999'999'999'999'999},
      {"1000000000000000", std::nullopt},              // 16 digits
      {"\"0000000000000001\"", std::nullopt},          // 16 digits, though small
      {"1e300", std::nullopt},
      {"9223372036854775807", std::nullopt},           // 2^63 - 1
      {"9223372036854775808", std::nullopt},           // 2^63
      {"18446744073709551616", std::nullopt},          // 2^64
      {"\"99999999999999999999999\"", std::nullopt},   // 23 nines
      {"-1", std::nullopt},
      {"\"-1\"", std::nullopt},
      {"2.5", std::nullopt},
      {"5.0", std::nullopt},
      {"\"abc\"", std::nullopt},
      {"\"+5\"", std::nullopt},
      {"\" 5\"", std::nullopt},
      {"\"\"", std::nullopt},
      {"true", std::nullopt},
      {"[5]", std::nullopt},
  };
  for (const Case& c : cases) {
    const Value answer = platform::parseJSON(std::string(R"({"v":)") + c.json + "}");
    // Stops on JSON that did not parse, so that a broken case is not mistaken for a refused
    // version.
    ASSERT_TRUE(answer.isDictionary()) << c.json;
    // A new capture for each case keeps an earlier refusal from satisfying this one.
    platform::LogCapture log;
    EXPECT_EQ(feed_versions::readVersion(answer["v"], "test", "the list"), c.version) << c.json;
    // The line must appear exactly when no version is returned, so accepted versions are checked
    // for silence too.
    EXPECT_EQ(log.contains("test: the list refused: its version is no whole number of at most 15 digits"),
              !c.version)
        << c.json;
  }
  platform::LogCapture log;
  EXPECT_EQ(feed_versions::readVersion(Value(), "test", "the list"), std::nullopt);
  EXPECT_TRUE(log.lines().empty()) << "an answer without a version says nothing";
}

}  // namespace
