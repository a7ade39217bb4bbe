#include "common/foundation/cvn_rand.h"

#include <algorithm>

int CvnRand::randWithMin(int min, int max) {
  if (max < min) return min;
  int step = std::max(32767 / std::max(max, 1), 1);
  while (true) {
    // 32-bit arithmetic with wrap-around, done unsigned so that the wrap is defined.
    _seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(_seed) * 214013u + 2531011u);
    int r = static_cast<int>((static_cast<std::uint32_t>(_seed) >> 16) & 0x7FFF);
    std::int64_t value = std::int64_t{min} + r / step;
    if (value <= max) return static_cast<int>(value);
  }
}
