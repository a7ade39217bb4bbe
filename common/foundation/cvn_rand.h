#pragma once
// A seeded pseudo-random generator with its own state (nothing in the system draws from it; the
// process's random source is platform::random).

#include <cstdint>

class CvnRand {
 public:
  explicit CvnRand(int seed) : _seed(seed) {}
  // initWithSeed:
  static CvnRand initWithSeed(int seed) { return CvnRand(seed); }

  // A value in min..max: the next 15 generator bits r give min + r / (32767 / max), drawn again
  // while that exceeds max. The values are not uniform. A max below 1 or above 32767 would divide by
  // zero, so the step is kept at 1 or more; with max below min no value fits and min is returned.
  int randWithMin(int min, int max);

 private:
  std::int32_t _seed;
};
