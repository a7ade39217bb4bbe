#pragma once
// The process's random numbers behind one replaceable source, so that tests can fix them.
//
// arc4random and arc4randomUniform draw from the installed source. random and rand keep
// generators of their own, seeded by srandom and srand (seed 1 until then), so their sequences
// repeat for a seed whatever the source; they share no state with the C library. All functions
// are thread-safe.

#include <cstdint>
#include <memory>

namespace platform::random {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Called with the random lock held, so a source needs no lock of its own.
  virtual std::uint32_t next() = 0;
};

// The production source: a generator seeded from std::random_device.
std::shared_ptr<RandomSource> makeSystemSource();
// A generator that gives the same sequence for the same seed, for tests.
std::shared_ptr<RandomSource> makeSeededSource(std::uint32_t seed);
// Installs a source for the whole process; null puts a production source back.
void install(std::shared_ptr<RandomSource> source);

std::uint32_t arc4random();
// Uniform in [0, upperBound) without modulo bias; 0 when the bound is 0 or 1.
std::uint32_t arc4randomUniform(std::uint32_t upperBound);
// 0 .. 2^31 - 1.
long random();
void srandom(unsigned seed);
// 0 .. 2^31 - 1 (the C library's RAND_MAX here).
int rand();
void srand(unsigned seed);

}  // namespace platform::random
