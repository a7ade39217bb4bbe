/*
 * Presses the volume by writing a temporary file of zeros, holds it for a set time, then deletes
 * it and tells the delegate on the main run loop. kickOffCleaning() reads the settings and starts
 * a thread, where fillStorageFreeSpace() makes the folder and file, writeUnits() grows the file,
 * and the folder is removed again. Free space, time, pauses and the parent folder come from a
 * StorageFillSource, so another source can drive the same steps. A byte budget, a running time and
 * a free-space floor bound the writing.
 */
#include "tools/storage/storage_cleaner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/device/system_readers.h"
#include "platform/foundation/background_work.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/stored_count.h"
#include "platform/foundation/user_defaults.h"

namespace {

constexpr std::uint64_t kStorageMiB = 1ull << 20;
// The largest MiB count whose bytes still fit a signed 64-bit number: 2^43 - 1, or 8796093022207.
constexpr std::int64_t kMostFillCapMiB = std::numeric_limits<std::int64_t>::max() >> 20;
constexpr std::size_t kStorageWriteChunk = 1u << 20;

// The home volume, the wall clock and real pauses.
class SystemFillSource final : public StorageFillSource {
 public:
  std::uint64_t freeBytes() override {
    auto volume = platform::SystemReaders::volumeStatistics(platform::Sandbox::current().home());
    // A volume that cannot be read counts as full: the budget becomes 0 and nothing is written,
    // though the run still lasts its full time.
    return volume ? volume->availableBytes : 0;
  }
  double now() override { return platform::nowSince1970(); }
  void pause(double seconds) override { platform::pauseWork(seconds); }
  std::string parentFolder() override { return platform::Sandbox::current().tmpPath(); }
};

// Writes the whole chunk; false on any error (a full volume among them).
bool writeWhole(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying without progress could loop forever. Part of the
    // chunk may already be in the file by then.
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

// Sizes are tried from the largest down and must be strictly smaller than the free space: 250 MiB
// free gives 100, while exactly 20 MiB gives 0, which ends the writing.
std::uint64_t StorageCleaner::unitForFreeSpace(std::uint64_t freeBytes) {
  for (std::uint64_t unit : {300 * kStorageMiB, 100 * kStorageMiB, 50 * kStorageMiB, 20 * kStorageMiB}) {
    if (freeBytes > unit) return unit;
  }
  return 0;
}

// Comparing before subtracting keeps the unsigned difference from wrapping below the floor. With
// 500 MiB above the floor, a cap of 200 MiB gives 200 and a cap of 800 gives 500.
std::uint64_t StorageCleaner::fillBudget(std::uint64_t freeBytes, std::uint64_t capBytes) {
  const std::uint64_t aboveFloor = freeBytes > kFreeSpaceFloor ? freeBytes - kFreeSpaceFloor : 0;
  return std::min(capBytes, aboveFloor);
}

std::uint64_t StorageCleaner::fillCapBytes() const {
  // A cap whose bytes a 64-bit count cannot hold is no cap anyone set.
  const std::int64_t configured =
      platform::storedCount(platform::UserDefaults::standard().objectForKey(kFillCapKey), kMostFillCapMiB).value_or(0);
  // A missing, zero or negative setting falls back to the default. A setting of 512 gives
  // 536870912 bytes.
  return (configured > 0 ? static_cast<std::uint64_t>(configured) : kDefaultFillCapMiB) * kStorageMiB;
}

void StorageCleaner::kickOffCleaning() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  if (defaults.objectForKey("scFirstInstalled").isNil()) defaults.setBool(true, "scFirstInstalled");
  // Set before the thread starts, because the fill reads it there.
  runningLimit_ = kRunningLimit;
  std::shared_ptr<StorageFillSource> source = source_ ? source_ : std::make_shared<SystemFillSource>();
  const std::uint64_t cap = fillCapBytes();
  // The thread holds the cleaner strongly, so the fill runs to its end and deletes its file even
  // if the page goes away. The cap was read beforehand; a later change of the setting affects only
  // the next run.
  platform::detachThread([self = shared_from_this(), source, cap] {
    StorageFillResult result = self->fillStorageFreeSpace(*source, cap);
    source->pause(kClosingPause);
    self->notifyDelegateCleaningFinished(result);
  });
}

StorageFillResult StorageCleaner::fillStorageFreeSpace(StorageFillSource& source, std::uint64_t capBytes) {
  StorageFillResult result;
  std::string folder = source.parentFolder() + "/" + kFillFolderPrefix + "XXXXXX";
  // mkdtemp replaces the six X's in place, so from here on folder holds the real name.
  if (!::mkdtemp(folder.data())) {
    platform::log("storage", "the private fill folder could not be made");
    return result;
  }
  const std::string path = folder + "/" + kFillFileName;
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    platform::log("storage", "the fill file could not be made");
    ::rmdir(folder.c_str());
    return result;
  }
  // Set only once the file is open, so the receiver can tell a fill that could not start from one
  // that wrote nothing.
  result.opened = true;
  const double start = source.now();
  const std::uint64_t budget = fillBudget(source.freeBytes(), capBytes);
  // Writing may end well before the time is up; the loop below then keeps the file in place until
  // the limit passes or background work is finishing. The file is unlinked before rmdir, which
  // removes only empty folders.
  result.bytesWritten = writeUnits(descriptor, source, start, budget);
  while (source.now() - start < runningLimit_ && !platform::background_work::isFinishing()) source.pause(kLowSpaceWait);
  ::ftruncate(descriptor, 0);
  ::close(descriptor);
  ::unlink(path.c_str());
  ::rmdir(folder.c_str());
  return result;
}

std::uint64_t StorageCleaner::writeUnits(int descriptor, StorageFillSource& source, double start, std::uint64_t budget) {
  const std::vector<char> zeros(kStorageWriteChunk, 0);
  std::uint64_t written = 0;
  while (source.now() - start < runningLimit_ && written < budget && !platform::background_work::isFinishing()) {
    const std::uint64_t unit = unitForFreeSpace(source.freeBytes());
    if (unit == 0) break;
    // The last unit shrinks to the rest of the budget: with 30 MiB left, a 100 MiB unit becomes 30
    // chunks of 1 MiB.
    std::uint64_t unitLeft = std::min(unit, budget - written);
    while (unitLeft > 0) {
      const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(unitLeft, kStorageWriteChunk));
      // Others write to the volume too: the floor is checked before every chunk, not only at the start.
      if (source.freeBytes() < kFreeSpaceFloor + chunk) {
        platform::log("storage", "the fill stops early: the volume is down to its free-space floor");
        ::fsync(descriptor);
        return written;
      }
      if (!writeWhole(descriptor, zeros.data(), chunk)) return written;
      written += chunk;
      unitLeft -= chunk;
    }
  }
  // Written blocks must reach the disk to press the volume; a sparse or cached file would not.
  ::fsync(descriptor);
  return written;
}

// Meant for a time when no clean is running: a live fill's folder has the same kind of name and
// would be emptied too. A parent folder that cannot be opened gives 0.
std::size_t StorageCleaner::removeLeftoverFills(const std::string& parentFolder) {
  std::size_t removed = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(parentFolder, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kFillFolderPrefix) || name.size() != std::string_view(kFillFolderPrefix).size() + 6) continue;
    // Only a real folder the filler made: a link of that name is left alone and never followed.
    std::error_code statusError;
    if (!std::filesystem::is_directory(entry.symlink_status(statusError))) continue;
    const std::string folder = entry.path().string();
    ::unlink((folder + "/" + kFillFileName).c_str());
    // Only the known fill file was unlinked, so a folder holding anything else makes rmdir fail;
    // it stays and is not counted.
    if (::rmdir(folder.c_str()) == 0) ++removed;
  }
  if (removed > 0) platform::log("storage", "removed " + std::to_string(removed) + " fill left by an interrupted clean");
  return removed;
}

// Called on the fill thread. Both weak pointers are resolved on the main loop at delivery, so the
// result is dropped if the cleaner or its delegate has gone by then.
void StorageCleaner::notifyDelegateCleaningFinished(StorageFillResult result) {
  platform::RunLoop::main().post([weak = weak_from_this(), result] {
    auto self = weak.lock();
    if (auto listener = self ? self->delegate_.lock() : nullptr) listener->cleaningFinished(result);
  });
}
