#pragma once
// Where a test puts the pictures a person looks at: gallery/ under the test's working folder (the
// build folder of the test program), made when missing.

#include <filesystem>
#include <string>

namespace platform::testing {

inline std::string galleryPicturePath(const std::string& fileName) {
  const std::filesystem::path folder = std::filesystem::current_path() / "gallery";
  std::filesystem::create_directories(folder);
  return (folder / fileName).string();
}

}  // namespace platform::testing
