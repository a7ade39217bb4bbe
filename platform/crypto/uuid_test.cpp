/*
 * Checks the text form of generated UUIDs, their uniqueness over a small run and their dependence
 * on the installed random source.
 */
#include "platform/crypto/uuid.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/random.h"

namespace platform::crypto {
namespace {

void expectWellFormed(const std::string& uuid) {
  // A wrong length leaves this helper at once, so the fixed indexes below stay in range.
  ASSERT_EQ(uuid.size(), 36u) << uuid;
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(uuid[i], '-') << uuid;
    } else {
      EXPECT_TRUE((uuid[i] >= '0' && uuid[i] <= '9') || (uuid[i] >= 'A' && uuid[i] <= 'F')) << uuid;
    }
  }
  // Byte 6 starts at hexadecimal digit 12, and the two hyphens before it make that index 14.
  EXPECT_EQ(uuid[14], '4') << uuid;
  EXPECT_NE(std::string("89AB").find(uuid[19]), std::string::npos) << uuid;
}

TEST(Uuid, RandomVersionFourInUpperCaseGroups) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string uuid = makeUuidString();
    expectWellFormed(uuid);
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Uuid, FollowsTheInstalledRandomSource) {
  random::install(random::makeSeededSource(42));
  const std::string first = makeUuidString();
  // Installing the same seed again restarts the sequence; the third UUID continues it and must
  // differ.
  random::install(random::makeSeededSource(42));
  EXPECT_EQ(makeUuidString(), first);
  EXPECT_NE(makeUuidString(), first);
}

}  // namespace
}  // namespace platform::crypto
