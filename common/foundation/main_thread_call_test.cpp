/*
 * Tests how a list of values becomes the arguments of an operation on the main thread, and when
 * that operation runs. The first three tests call from the main thread with waiting on, so each
 * result can be checked on the next line. The last one calls from a worker queue, where the test
 * itself has to turn the main loop before the worker can go on, and then makes a call that does
 * not wait.
 */
#include "common/foundation/main_thread_call.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/foundation/dispatch.h"
#include "platform/testing/settle.h"

namespace {

using namespace NSObject_CvnExtension;
using platform::Array;
using platform::RunLoop;
using platform::Value;

// The starting values differ from zero where they can (-1, 9), so a parameter that arrives as zero
// can be told from one that was never written.
struct Received {
  int count = 0;
  Value object;
  int integer = -1;
  double real = -1;
  bool flag = false;
  unsigned char byte = 9;
};

TEST(MainThreadCallTest, ValuesFillParametersByTheirKind) {
  Received got;
  auto operation = [&](Value object, int integer, double real, bool flag, unsigned char byte) {
    ++got.count;
    // The whole struct is replaced, so the count just raised has to be passed back in to survive.
    got = {got.count, object, integer, real, flag, byte};
  };
  // The rows cover matching kinds, placeholders, wrong kinds and a short list. In the first, 300
  // narrows to an unsigned char as 300 - 256 = 44. In the third, the text "12" gives 0 because
  // only number values are converted, while the number 2 gives true.
  struct Case {
    Array arguments;
    Value object;
    int integer;
    double real;
    bool flag;
    unsigned char byte;
  } cases[] = {
      {{Value("o"), Value(7), Value(2.5), Value(true), Value(300)}, Value("o"), 7, 2.5, true, 44},
      {{Value::null(), Value::null(), Value::null(), Value::null(), Value::null()}, Value(), 0, 0, false, 0},
      {{Value(1), Value("12"), Value("x"), Value(2), Value::array({})}, Value(1), 0, 0, true, 0},
      {{Value("short")}, Value("short"), 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    performSelectorOnMainThread(operation, c.arguments, true);
    EXPECT_EQ(got.object, c.object);
    EXPECT_EQ(got.integer, c.integer);
    EXPECT_EQ(got.real, c.real);
    EXPECT_EQ(got.flag, c.flag);
    EXPECT_EQ(got.byte, c.byte);
  }
  EXPECT_EQ(got.count, 4) << "on the main thread a waiting call runs at once";
}

TEST(MainThreadCallTest, TwoAndThreeValueForms) {
  std::vector<Array> calls;
  auto record = [&](Value a, Value b, Value c) { calls.push_back({a, b, c}); };
  // The record takes three parameters but this form passes two values, so the third lies past the
  // end of the list and stays nil.
  performSelectorOnMainThread(record, Value(), Value(2), true);
  performSelectorOnMainThread(record, Value(), Value(2), Value(3), true);
  performSelectorOnMainThread(record, Value(1), Value(), Value(3), true);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], (Array{Value(), Value(2), Value()})) << "a nil first value still passes the second";
  EXPECT_EQ(calls[1], (Array{Value(), Value(), Value()})) << "the list ends at the first nil";
  EXPECT_EQ(calls[2], (Array{Value(1), Value(), Value()}));
}

TEST(MainThreadCallTest, AMissingOperationRunsNothing) {
  std::function<void(int)> none;
  performSelectorOnMainThread(none, Array{Value(1)}, true);
  EXPECT_FALSE(createInvocation(none, Array{}));
}

TEST(MainThreadCallTest, WorkerCallRunsOnTheMainThread) {
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> returned{false};
  {
    platform::DispatchQueue worker("main thread call test");  // its end waits for its block
    worker.async([&] {
      performSelectorOnMainThread([&](int) { ranOnMain = RunLoop::isMainThread(); }, Array{Value(1)}, true);
      returned = true;
    });
    // The worker is blocked until the main loop runs its call, so the loop must turn here.
    // Otherwise the queue's end, at the closing brace, would wait for a block that cannot finish.
    EXPECT_TRUE(platform::testing::settle());
  }
  EXPECT_TRUE(returned);
  EXPECT_TRUE(ranOnMain);

  bool ran = false;
  performSelectorOnMainThread([&] { ran = true; }, Array{}, false);
  EXPECT_FALSE(ran) << "a call that does not wait goes to a later turn";
  EXPECT_TRUE(platform::testing::settle());
  EXPECT_TRUE(ran);
}

}  // namespace
