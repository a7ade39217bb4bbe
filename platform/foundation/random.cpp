#include "platform/foundation/random.h"

#include <mutex>
#include <random>

#include "platform/foundation/reset_registry.h"

namespace platform::random {

namespace {

constexpr unsigned kInitialSeed = 1;
constexpr std::uint32_t kLargestDraw = 0x7fffffff;
// A true random source is rejected less than half the time, so 64 rejections in a row only happen
// with a broken or scripted source; giving up then keeps such a source from hanging the caller.
constexpr int kMostRejections = 64;

class GeneratorSource final : public RandomSource {
 public:
  explicit GeneratorSource(std::seed_seq& seeds) : engine_(seeds) {}
  explicit GeneratorSource(std::uint32_t seed) : engine_(seed) {}
  std::uint32_t next() override { return static_cast<std::uint32_t>(engine_()); }

 private:
  std::mt19937 engine_;
};

struct State {
  std::mutex mutex;
  std::shared_ptr<RandomSource> source = makeSystemSource();
  std::mt19937 randomEngine{kInitialSeed};
  std::mt19937 randEngine{kInitialSeed};

  State() {
    registerReset("platform.random", [this] {
      std::lock_guard lock(mutex);
      source = makeSystemSource();
      randomEngine.seed(kInitialSeed);
      randEngine.seed(kInitialSeed);
    });
  }
};

State& state() {
  static State instance;
  return instance;
}

}  // namespace

std::shared_ptr<RandomSource> makeSystemSource() {
  std::random_device device;
  std::seed_seq seeds{device(), device(), device(), device(), device(), device(), device(), device()};
  return std::make_shared<GeneratorSource>(seeds);
}

std::shared_ptr<RandomSource> makeSeededSource(std::uint32_t seed) {
  return std::make_shared<GeneratorSource>(seed);
}

void install(std::shared_ptr<RandomSource> source) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.source = source ? std::move(source) : makeSystemSource();
}

std::uint32_t arc4random() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.source->next();
}

std::uint32_t arc4randomUniform(std::uint32_t upperBound) {
  if (upperBound < 2) return 0;
  // Draws below 2^32 mod bound would make the low results more likely; they are drawn again.
  std::uint32_t threshold = (0u - upperBound) % upperBound;
  State& s = state();
  std::lock_guard lock(s.mutex);
  std::uint32_t draw = s.source->next();
  for (int rejections = 0; draw < threshold && rejections < kMostRejections; ++rejections) {
    draw = s.source->next();
  }
  return draw % upperBound;
}

long random() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return static_cast<long>(s.randomEngine() & kLargestDraw);
}

void srandom(unsigned seed) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.randomEngine.seed(seed);
}

int rand() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return static_cast<int>(s.randEngine() & kLargestDraw);
}

void srand(unsigned seed) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.randEngine.seed(seed);
}

}  // namespace platform::random
