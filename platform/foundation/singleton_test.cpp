/*
 * Follows one probe instance through creation, a reset while someone else holds it, and its
 * replacement by a fresh one.
 */
#include "platform/foundation/singleton.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/reset_registry.h"

namespace platform {
namespace {

// Counts the drop calls; the test zeroes it first, so a repeated run in one process starts even.
int gSingletonEnds = 0;

class SingletonProbe : public std::enable_shared_from_this<SingletonProbe> {
 public:
  int value = 0;
  bool ended = false;
};

SingletonProbe& sharedProbe() {
  return Singleton<SingletonProbe>::get(
      "test.SingletonProbe", [] { return new SingletonProbe; },
      [](SingletonProbe& probe) {
        probe.ended = true;
        ++gSingletonEnds;
      });
}

TEST(SingletonTest, MadeOnFirstUseKeptUntilTheResetAndMadeAfreshAfterIt) {
  gSingletonEnds = 0;
  EXPECT_EQ(Singleton<SingletonProbe>::existing(), nullptr);
  sharedProbe().value = 7;
  EXPECT_EQ(sharedProbe().value, 7);
  std::weak_ptr<SingletonProbe> first = sharedProbe().weak_from_this();
  // This extra reference keeps the probe alive past the reset, so its ended flag can still be
  // read.
  std::shared_ptr<SingletonProbe> held = first.lock();

  resetAll();
  EXPECT_EQ(gSingletonEnds, 1);
  EXPECT_TRUE(held->ended);  // told it ends while a holder still had it
  EXPECT_EQ(Singleton<SingletonProbe>::existing(), nullptr);
  held.reset();
  // Expiry here shows that the singleton kept no reference of its own after the reset.
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(sharedProbe().value, 0);
}

}  // namespace
}  // namespace platform
