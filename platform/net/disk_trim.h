#pragma once
// The bound of the disk caches (the images, the HTTP answers, the full wallpapers). Each keeps one
// file an address in a folder of its own and removes the files written longest ago once the folder
// passes its bound.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace platform {

struct DiskTrimBounds {
  std::uint64_t bytes = std::numeric_limits<std::uint64_t>::max();
  std::size_t files = std::numeric_limits<std::size_t>::max();
  // Files written before this date (seconds since 1970) go whatever the bounds: an age clean.
  double writtenBefore = -std::numeric_limits<double>::infinity();
};

struct DiskTrim {
  std::uint64_t bytesLeft = 0;  // the folder's files after the trim
  std::size_t filesLeft = 0;
  std::size_t removed = 0;  // to come within the bounds
  std::size_t expired = 0;  // for their age
  // The go-on question said stop: the figures are of the files seen until then.
  bool stopped = false;
};

// Removes the folder's files written before `bounds.writtenBefore`, then those written longest ago
// (the earliest modification date, then the name) until the rest are at most `bounds.files` files
// of at most `bounds.bytes` in all. Each file is looked at once, and only the newest `bounds.files`
// are held meanwhile, so a folder of a million files costs the walk no more than the bound. Files
// that cannot be removed stay counted; folders inside it (the image cache's kept pictures) and the
// files whose names `spared` answers true for (downloads still being written) are neither counted
// nor removed. The walk asks `goOn` before each file and stops when it answers false (a worker's
// job asked to finish).
DiskTrim trimOldestFirst(const std::string& folder, const DiskTrimBounds& bounds,
                         const std::function<bool(const std::string& name)>& spared = {},
                         const std::function<bool()>& goOn = {});

// The same with a bound on bytes alone.
inline DiskTrim trimOldestFirst(const std::string& folder, std::uint64_t target,
                                const std::function<bool(const std::string& name)>& spared = {}) {
  return trimOldestFirst(folder, DiskTrimBounds{.bytes = target}, spared);
}

}  // namespace platform
