#pragma once
// A random source that always answers the same number, for tests whose outcome hangs on a draw.

#include <cstdint>

#include "platform/foundation/random.h"

namespace platform::testing {

class FixedRandom final : public platform::random::RandomSource {
 public:
  explicit FixedRandom(std::uint32_t value) : value_(value) {}
  std::uint32_t next() override { return value_; }

 private:
  std::uint32_t value_;
};

}  // namespace platform::testing
