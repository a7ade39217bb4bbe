#pragma once
// A shared key-value store kept as one property list, "Documents/.data/data.plist", in a folder kept
// out of device backups. Changes stay in memory until flush() writes the whole store.
//
// A store file that cannot be read leaves the store without contents for the process: reads give
// nil, changes are ignored and flush() fails, so the damaged file is never written over and
// nothing in it is lost to a later look.
//
// The shared instance is made and replaced under one process-wide lock. Writes of the file are
// serialised; the contents in memory are changed from one thread.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class KDataPersistence {
 public:
  // The key under which a verified dictionary keeps the sum of its other entries.
  static constexpr const char* kCheckSumKey = "persistence.checksum";

  static std::shared_ptr<KDataPersistence> defaultPersistence();
  // Drops the shared instance, and with it whatever was not flushed, and loads the file anew.
  static std::shared_ptr<KDataPersistence> resetDefaultPersistence();

  // Nil removes the key.
  void setValue(platform::Value value, std::string_view key);
  platform::Value valueForKey(std::string_view key) const;
  void removeValueForKey(std::string_view key);

  // Writes the whole store through a temporary file and a rename, so a crash or a value a property
  // list cannot hold leaves the previous file whole. False when nothing could be written.
  bool flush();

  // Whether the dictionary under the key carries, under kCheckSumKey, the sum modulo 2^64 of its
  // other entries as unsigned 64-bit numbers. An entry that is not a number fails the check.
  bool checkSumForKey(std::string_view key) const;

  KDataPersistence();
  KDataPersistence(const KDataPersistence&) = delete;
  KDataPersistence& operator=(const KDataPersistence&) = delete;

 private:
  // The file's path, making its folder when missing; nothing when the folder cannot be made.
  static std::optional<std::string> dataFilePath();

  std::optional<platform::Dictionary> dataDict_;
  std::mutex writeFileLock_;
};
