/*
 * Tests the defaults for absent values, the release of a shared variable, and the pool that keeps
 * objects alive. The lifetime tests use Watched, whose destructor sets a flag owned by the test,
 * so each step can check whether the object has ended. They drop their own pointers one by one
 * until the pool is the only owner left.
 */
#include "common/foundation/nil_safety.h"

#include <gtest/gtest.h>

#include "common/foundation/cvn_auto_release_pool.h"

namespace {

using platform::Value;

TEST(NilSafetyTest, DefaultsForAbsentValues) {
  EXPECT_EQ(ValueOrDefault(Value(), Value(1)), Value(1));
  // The null placeholder is a value here, so the default is not used.
  EXPECT_TRUE(ValueOrDefault(Value::null(), Value(1)).isNull());
  EXPECT_EQ(StringOrEmpty(std::nullopt), "");
  EXPECT_TRUE(ObjectOrNull(Value()).isNull());
  EXPECT_EQ(ObjectOrNull(Value(0)), Value(0));
  EXPECT_EQ(MutableDictionaryOrNew(Value()), Value(platform::Dictionary()));
  EXPECT_EQ(DictionaryOrEmpty(Value::dictionary({{"a", 1}})), Value::dictionary({{"a", 1}}));

  struct Case {
    Value value;
    bool expected;
  } cases[] = {{Value(), true},        {Value::null(), true},         {Value(""), true},
               {Value(" "), false},    {Value(platform::Array()), false}, {Value(0), false}};
  for (const Case& c : cases) EXPECT_EQ(IsNilOrEmpty(c.value), c.expected) << c.value.description();
}

// Tells when it ends, and looks at the variable that held it while it ends.
struct Watched {
  explicit Watched(bool& ended, const std::shared_ptr<Watched>* holder = nullptr) : ended(ended), holder(holder) {}
  // Runs while the last owner is letting go; a holder that still pointed at this object would show
  // up as not empty.
  ~Watched() {
    ended = true;
    if (holder) holderWasEmpty = !*holder;
  }
  // A reference to the test's flag, which must outlive the object because the destructor writes to
  // it.
  bool& ended;
  const std::shared_ptr<Watched>* holder;
  // Static because it is read after the object has ended. It starts false, so the check passes
  // only if a destructor really found its holder empty.
  static inline bool holderWasEmpty = false;
};

TEST(NilSafetyTest, ReleaseAndNilEmptiesTheVariableBeforeTheObjectEnds) {
  bool ended = false;
  std::shared_ptr<Watched> variable;
  // The object is given the address of the very variable that owns it, so its destructor can look
  // back at that variable.
  variable = std::make_shared<Watched>(ended, &variable);
  ReleaseAndNil(variable);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(Watched::holderWasEmpty);
  ReleaseAndNil(variable);  // already empty: nothing
  EXPECT_FALSE(variable);
}

TEST(AutoReleasePoolTest, PoolKeepsObjectsUntilDrainedOrReplaced) {
  bool firstEnded = false;
  bool secondEnded = false;
  CvnAutoReleasePool pool;
  pool.drain();  // empty: nothing
  auto first = std::make_shared<Watched>(firstEnded);
  // Shares ownership with `first`, so the object can still be named and kept alive after `first`
  // is moved into the pool.
  std::shared_ptr<void> firstHandle = first;
  pool.addObjectToPool(std::move(first), nullptr);
  pool.addObjectToPool(firstHandle, firstHandle);
  EXPECT_TRUE(pool.contains(firstHandle)) << "replacing an object by itself keeps it";
  firstHandle.reset();
  EXPECT_FALSE(firstEnded) << "the pool is now its only owner";

  auto second = NSObject_CvnExtension::autorelease(std::make_shared<Watched>(secondEnded), pool);
  // Drops the handle that autorelease returned, leaving the pool's hold as the one that keeps the
  // object.
  second.reset();
  EXPECT_FALSE(secondEnded);
  pool.drain();
  EXPECT_TRUE(firstEnded);
  EXPECT_TRUE(secondEnded);
}

TEST(AutoReleasePoolTest, ReplacingDropsTheEarlierObject) {
  bool oldEnded = false;
  bool newEnded = false;
  {
    CvnAutoReleasePool pool;
    auto old = std::make_shared<Watched>(oldEnded);
    pool.addObjectToPool(old, nullptr);
    std::shared_ptr<void> oldHandle = old;
    // From here the pool and `oldHandle` own the old object. Once the pool has replaced it,
    // resetting the handle must end it, which shows that the pool kept no second hold.
    old.reset();
    pool.addObjectToPool(std::make_shared<Watched>(newEnded), oldHandle);
    oldHandle.reset();
    EXPECT_TRUE(oldEnded);
    EXPECT_FALSE(newEnded);
  }
  EXPECT_TRUE(newEnded) << "the pool's end lets go of what it holds";
}

}  // namespace
