/*
 * Checks the process-wide random functions by installing sources whose output is known or
 * countable. Tests that draw through arc4random or arc4randomUniform first install a source,
 * because the source is shared by the whole process and stays in place from one test to the next.
 * random and rand ignore that source, so their tests work through seeds and the reset registry
 * instead.
 */
#include "platform/foundation/random.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "platform/foundation/reset_registry.h"

namespace platform::random {
namespace {

// Gives its values in order, then repeats the last one.
class ScriptedSource final : public RandomSource {
 public:
  // The list must not be empty: size() - 1 would wrap around and next would index past the end.
  explicit ScriptedSource(std::vector<std::uint32_t> values) : values_(std::move(values)) {}
  std::uint32_t next() override {
    ++draws;
    return values_[std::min(position_++, values_.size() - 1)];
  }
  // Counts the calls to next, which lets a test tell a redraw from a first draw that was accepted.
  int draws = 0;

 private:
  std::vector<std::uint32_t> values_;
  std::size_t position_ = 0;
};

// Counts up, unlocked: two callers at once would give the same value twice.
class CountingSource final : public RandomSource {
 public:
  std::uint32_t next() override { return count_++; }

 private:
  std::uint32_t count_ = 0;
};

std::vector<std::uint32_t> draws(int n) {
  std::vector<std::uint32_t> values;
  for (int i = 0; i < n; ++i) values.push_back(arc4random());
  return values;
}

TEST(RandomTest, SeededSourceRepeatsItsSequence) {
  install(makeSeededSource(42));
  std::vector<std::uint32_t> first = draws(8);
  install(makeSeededSource(42));
  EXPECT_EQ(draws(8), first);
  install(makeSeededSource(43));
  EXPECT_NE(draws(8), first);
}

TEST(RandomTest, UniformStaysBelowTheBoundAndReachesEveryValue) {
  install(makeSeededSource(7));
  for (std::uint32_t bound : {2u, 3u, 7u, 10u}) {
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 2000; ++i) {
      std::uint32_t value = arc4randomUniform(bound);
      ASSERT_LT(value, bound);
      seen.insert(value);
    }
    // The seed is fixed, so this outcome is the same on every run; 2000 draws for at most 10
    // values leave ample room to meet each one.
    EXPECT_EQ(seen.size(), bound);
  }
  // With this bound nearly half of all draws are rejected, so the loop runs through the redraw
  // path many times.
  for (int i = 0; i < 2000; ++i) ASSERT_LT(arc4randomUniform(0x80000001u), 0x80000001u);
  EXPECT_EQ(arc4randomUniform(0), 0u);
  EXPECT_EQ(arc4randomUniform(1), 0u);
}

TEST(RandomTest, UniformDrawsAgainRatherThanFavourLowValues) {
  // 2^32 mod (2^31 + 1) is 2^31 - 1: a draw of 5 would make 5 twice as likely, so it is redrawn.
  auto source = std::make_shared<ScriptedSource>(std::vector<std::uint32_t>{5, 0x90000000u});
  install(source);
  // 0x90000000 lies above the threshold of 0x7fffffff and is accepted; the result is 0x0fffffff.
  EXPECT_EQ(arc4randomUniform(0x80000001u), 0x90000000u % 0x80000001u);
  EXPECT_EQ(source->draws, 2);

  // A source that only ever gives a rejected value still gets an answer.
  install(std::make_shared<ScriptedSource>(std::vector<std::uint32_t>{0}));
  // 2^32 mod 3 is 1, so a draw of 0 is rejected each time. After 64 rejections the last draw is
  // used anyway, and 0 % 3 is 0.
  EXPECT_EQ(arc4randomUniform(3), 0u);
}

TEST(RandomTest, RandomAndRandFollowTheirOwnSeeds) {
  // These draws must be the first from random since the process started or was reset, as they are
  // compared with the sequence for seed 1.
  std::vector<long> unseeded;
  for (int i = 0; i < 5; ++i) unseeded.push_back(random());
  srandom(1);
  std::vector<long> seededWithOne;
  for (int i = 0; i < 5; ++i) seededWithOne.push_back(random());
  EXPECT_EQ(seededWithOne, unseeded);

  srandom(2024);
  std::vector<long> first;
  for (int i = 0; i < 5; ++i) first.push_back(random());
  srand(99);  // rand's seed leaves random alone
  srandom(2024);
  for (long expected : first) {
    long value = random();
    EXPECT_EQ(value, expected);
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 0x7fffffffL);
  }

  srand(5);
  int a = rand();
  int b = rand();
  srand(5);
  EXPECT_EQ(rand(), a);
  EXPECT_EQ(rand(), b);
  EXPECT_GE(a, 0);
}

TEST(RandomTest, ResetPutsBackAProductionSourceAndTheFirstSeeds) {
  install(std::make_shared<ScriptedSource>(std::vector<std::uint32_t>{12345}));
  EXPECT_EQ(arc4random(), 12345u);
  srandom(77);
  srand(77);

  resetAll();
  // The scripted source would repeat 12345 four times; a true random source does so with a chance
  // of 1 in 2^128.
  EXPECT_NE(draws(4), std::vector<std::uint32_t>(4, 12345u));
  // The first draws after the reset must equal those after seeding with 1. Had the seed 77
  // survived, they would differ.
  long firstRandom = random();
  int firstRand = rand();
  srandom(1);
  srand(1);
  EXPECT_EQ(random(), firstRandom);
  EXPECT_EQ(rand(), firstRand);
}

TEST(RandomTest, ConcurrentDrawsEachGetTheirOwnValue) {
  install(std::make_shared<CountingSource>());
  constexpr int kThreads = 4;
  constexpr int kDraws = 2000;
  // Sized before the threads start, so each thread appends to a vector of its own and the outer
  // one never moves.
  std::vector<std::vector<std::uint32_t>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&results, t] {
      for (int i = 0; i < kDraws; ++i) results[t].push_back(arc4random());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::uint32_t> all;
  for (const auto& values : results) all.insert(values.begin(), values.end());
  // 4 * 2000 distinct values with 7999 as the largest mean that each number from 0 to 7999 was
  // handed out exactly once.
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kDraws));
  EXPECT_EQ(*all.rbegin(), static_cast<std::uint32_t>(kThreads * kDraws - 1));
}

}  // namespace
}  // namespace platform::random
