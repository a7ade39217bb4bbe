#include "platform/foundation/singleton.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/reset_registry.h"

namespace platform {
namespace {

int gSingletonEnds = 0;

class Counter : public std::enable_shared_from_this<Counter> {
 public:
  int value = 0;
  bool ended = false;
};

Counter& sharedCounter() {
  return Singleton<Counter>::get("test.Counter", [] { return new Counter; }, [](Counter& c) {
    c.ended = true;
    ++gSingletonEnds;
  });
}

TEST(SingletonTest, MadeOnFirstUseKeptUntilTheResetAndMadeAfreshAfterIt) {
  gSingletonEnds = 0;
  EXPECT_EQ(Singleton<Counter>::existing(), nullptr);
  sharedCounter().value = 7;
  EXPECT_EQ(sharedCounter().value, 7);
  std::weak_ptr<Counter> first = sharedCounter().weak_from_this();
  std::shared_ptr<Counter> held = first.lock();

  resetAll();
  EXPECT_EQ(gSingletonEnds, 1);
  EXPECT_TRUE(held->ended);  // told it ends while a holder still had it
  EXPECT_EQ(Singleton<Counter>::existing(), nullptr);
  held.reset();
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(sharedCounter().value, 0);
}

}  // namespace
}  // namespace platform
