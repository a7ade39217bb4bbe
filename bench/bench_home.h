#pragma once
// A benchmark's folder of its own under the temporary folder (TMPDIR, else /tmp), named after a
// stem and removed, whole, with the object: a run that ends, skips or returns early leaves nothing
// behind. A folder made once for the program lives in a function's static and goes at exit.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class BenchHome {
 public:
  // The path is empty when the folder could not be made.
  explicit BenchHome(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchHome() {
    if (path_.empty() || kept_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  BenchHome(const BenchHome&) = delete;
  BenchHome& operator=(const BenchHome&) = delete;

  const std::string& path() const { return path_; }
  // Leaves the folder in place when the object goes, for a person to look into.
  void keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};
