// Gzip and zlib streams come in HTTP bodies and downloaded files: decompressing must stay within
// its output limit, and what we compress must come back whole.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/codec/gzip.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

// 1 MiB, well under the default limit, which keeps each run small and makes the limit easy to
// reach.
constexpr std::size_t kGzipFuzzOutputLimit = 1 << 20;

// A failed compression becomes an empty string, so building seeds never stops the fuzzer.
std::string gzipFuzzText(const std::optional<platform::Data>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string repeated;
  // Repetition gives the compressed seed back-references to mutate.
  for (int i = 0; i < 50; ++i) repeated += "battery level 0.85 charging\n";
  std::string twoMembers = gzipFuzzText(platform::codec::gzip("first ")) + gzipFuzzText(platform::codec::gzip("second"));
  platform::testing::writeFuzzSeedsWhenAsked({
      gzipFuzzText(platform::codec::gzip(repeated)),
      gzipFuzzText(platform::codec::gzip("")),
      twoMembers,
      std::string("\x78\x9c\xcb\x48\xcd\xc9\xc9\x07\x00\x06\x2c\x02\x15", 13),  // zlib "hello"
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  auto out = platform::codec::decompress(bytes, nullptr, kGzipFuzzOutputLimit);
  // The library promises failure past the limit, so any larger result is a bug worth a crash.
  if (out && out->size() > kGzipFuzzOutputLimit) __builtin_trap();
  auto packed = platform::codec::gzip(bytes);
  if (!packed) __builtin_trap();
  // One byte more than the original is allowed, so an output one byte too long comes back and is
  // caught by the comparison rather than by the limit.
  auto back = platform::codec::decompress(std::span<const std::uint8_t>(*packed), nullptr, size + 1);
  if (!back || !std::equal(back->begin(), back->end(), data, data + size) || back->size() != size) __builtin_trap();
  return 0;
}
