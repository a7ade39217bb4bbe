#pragma once
// The bound of the disk caches (the images, the HTTP answers, the full wallpapers). Each keeps one
// file an address in a folder of its own and removes the files written longest ago once the folder
// passes its bound.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct DiskTrim {
  std::uint64_t bytesLeft = 0;  // the folder's files after the trim
  std::size_t removed = 0;
};

// Removes the folder's files written longest ago (the earliest modification date, then the path)
// until the rest hold at most `target` bytes. Files that cannot be removed stay counted; folders
// inside it (the image cache's kept pictures) and the files whose names `spared` answers true for
// (downloads still being written) are neither counted nor removed.
DiskTrim trimOldestFirst(const std::string& folder, std::uint64_t target,
                         const std::function<bool(const std::string& name)>& spared = {});

}  // namespace platform
