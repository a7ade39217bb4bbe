#pragma once
// Unpacking downloaded zip archives (resource packages, skins, lists) into a folder, safely: an
// archive that could write outside its folder, create links or special files, or unpack to more
// than the limits allow is refused as a whole.
//
// All or nothing: the archive is unpacked into a fresh folder beside the destination first, and
// its contents are moved into the destination only when every entry unpacked. The destination is
// created when missing. Files of the archive replace files of the same path in the destination;
// files of the destination that the archive does not hold are kept. Where the archive has a file
// and the destination a folder of the same path, or the other way round, the archive's wins.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::codec {

enum class UnzipStatus {
  Success,
  DoesNotOpen,    // not a zip archive, or its directory is truncated or damaged
  FailsToUnpack,  // an entry's data is damaged (checksum, deflate stream) or uses an unknown method
  UnsafeEntry,    // an absolute path, a ".." component, a symbolic link or a special file
  TooLarge,       // more files and folders, more bytes, or deeper or longer names than the limits allow
  CannotWrite,    // the file system refused (no space, no permission)
};

// Every file and every folder the archive makes counts as an entry, the folders its files' names
// imply included: a folder costs no bytes, so without that count a small archive of deep names
// makes folders without end.
struct UnzipLimits {
  std::uint64_t maximumTotalSize = std::uint64_t{256} << 20;
  std::size_t maximumEntries = 10000;
  std::size_t maximumDepth = 32;         // folders along one name, the file's own name not counted
  std::size_t maximumNameLength = 1024;  // bytes of one name, from the archive's root
};

struct UnzipResult {
  UnzipStatus status = UnzipStatus::DoesNotOpen;
  std::string error;  // why it failed, for the log
  bool ok() const { return status == UnzipStatus::Success; }
};

// On any status but Success and CannotWrite the destination is as it was. CannotWrite while moving
// the unpacked entries into place can leave part of them moved.
UnzipResult extractZip(const std::string& archivePath, const std::string& destination,
                       const UnzipLimits& limits = {});

}  // namespace platform::codec
