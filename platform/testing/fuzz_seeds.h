#pragma once
// For the libFuzzer targets: each knows a few small valid inputs of its kind and writes them, made
// with the application's own writers, when scripts/fuzz asks. Header only, so that a fuzz target
// links nothing but the library it fuzzes.
//
// Called from LLVMFuzzerInitialize: when BC_FUZZ_WRITE_SEEDS names a folder, the seeds are written
// there as seed-1, seed-2, ... and the program ends; otherwise nothing happens.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform::testing {

inline void writeFuzzSeedsWhenAsked(const std::vector<std::string>& seeds) {
  const char* folder = std::getenv("BC_FUZZ_WRITE_SEEDS");
  if (!folder || !*folder) return;
  int written = 0;
  for (const std::string& seed : seeds) {
    std::string path = std::string(folder) + "/seed-" + std::to_string(++written);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(seed.data(), 1, seed.size(), file) != seed.size() || std::fclose(file) != 0) {
      std::fprintf(stderr, "cannot write the seed %s\n", path.c_str());
      std::exit(1);
    }
  }
  std::exit(0);
}

}  // namespace platform::testing
