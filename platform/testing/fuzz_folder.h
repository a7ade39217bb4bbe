#pragma once
// For the libFuzzer targets: the one folder of a target's run, made on the first call under the
// parent (the temporary folder unless given) and removed, whole, when the run ends. Later calls
// answer the same folder. Header only, as fuzz_seeds.h, so that a target links nothing more.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace platform::testing {

inline const std::string& fuzzFolder(const std::string& stem,
                                      const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
  // Never destroyed: the removal at exit reads it after the statics have gone.
  static const std::string& folder = *[&] {
    auto* made = new std::string((parent / (stem + "-XXXXXX")).string());
    if (!::mkdtemp(made->data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(fuzzFolder({}), ignored);
    });
    return made;
  }();
  return folder;
}

}  // namespace platform::testing
