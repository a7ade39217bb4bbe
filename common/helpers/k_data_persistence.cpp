#include "common/helpers/k_data_persistence.h"

#include <cmath>
#include <cstdint>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/sandbox.h"

namespace {

constexpr const char* kFolderName = ".data";
const platform::KeptPlace persistenceKept([] { return platform::Sandbox::current().documentsPath() + "/" + kFolderName; });
constexpr const char* kFileName = "data.plist";

std::mutex& sharedLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<KDataPersistence>& sharedInstance() {
  static std::shared_ptr<KDataPersistence> instance;
  return instance;
}

// The unsigned 64-bit reading of a number: integers by their bits, reals truncated; nothing for
// other kinds and for reals no 64-bit number can hold.
std::optional<std::uint64_t> unsignedValue(const platform::Value& value) {
  if (value.isBool() || value.isInteger()) return static_cast<std::uint64_t>(value.integerValue());
  if (!value.isReal()) return std::nullopt;
  double real = std::trunc(value.doubleValue());
  if (real >= -9223372036854775808.0 && real < 0) return static_cast<std::uint64_t>(static_cast<std::int64_t>(real));
  if (real >= 0 && real < 18446744073709551616.0) return static_cast<std::uint64_t>(real);
  return std::nullopt;
}

}  // namespace

std::shared_ptr<KDataPersistence> KDataPersistence::defaultPersistence() {
  std::lock_guard guard(sharedLock());
  if (!sharedInstance()) {
    sharedInstance() = std::make_shared<KDataPersistence>();
    platform::registerReset("KDataPersistence", [] {
      std::lock_guard resetGuard(sharedLock());
      sharedInstance().reset();
    });
  }
  return sharedInstance();
}

std::shared_ptr<KDataPersistence> KDataPersistence::resetDefaultPersistence() {
  {
    std::lock_guard guard(sharedLock());
    sharedInstance().reset();
  }
  return defaultPersistence();
}

KDataPersistence::KDataPersistence() {
  std::optional<std::string> path = dataFilePath();
  if (path && platform::files::exists(*path)) {
    platform::Value stored = platform::readPropertyList(*path, platform::PropertyListRoot::Dictionary);
    if (stored.isDictionary()) {
      dataDict_ = stored.dictionaryItems();
    } else {
      platform::log("persistence", "cannot read " + *path + "; the store stays empty and the file untouched");
    }
  } else {
    dataDict_.emplace();
  }
}

std::optional<std::string> KDataPersistence::dataFilePath() {
  std::string folder = platform::Sandbox::current().documentsPath() + "/" + kFolderName;
  bool isDirectory = false;
  if (!platform::files::exists(folder, &isDirectory) || !isDirectory) {
    if (!platform::files::createDirectories(folder)) return std::nullopt;
    platform::files::setExcludedFromBackup(folder);
  }
  return folder + "/" + kFileName;
}

void KDataPersistence::setValue(platform::Value value, std::string_view key) {
  if (!dataDict_) return;
  if (value.isNil()) {
    removeValueForKey(key);
    return;
  }
  (*dataDict_)[std::string(key)] = std::move(value);
}

platform::Value KDataPersistence::valueForKey(std::string_view key) const {
  return dataDict_ ? platform::valueFor(*dataDict_, key) : platform::Value();
}

void KDataPersistence::removeValueForKey(std::string_view key) {
  if (!dataDict_) return;
  auto found = dataDict_->find(key);
  if (found != dataDict_->end()) dataDict_->erase(found);
}

bool KDataPersistence::flush() {
  if (!dataDict_) return false;
  std::optional<std::string> path = dataFilePath();
  if (!path) return false;
  std::lock_guard guard(writeFileLock_);
  std::string error;
  if (!platform::writePropertyList(platform::Value(*dataDict_), *path, &error)) {
    platform::log("persistence", "cannot write " + *path + ": " + error);
    return false;
  }
  platform::files::setExcludedFromBackup(*path);
  return true;
}

bool KDataPersistence::checkSumForKey(std::string_view key) const {
  const platform::Dictionary* entries = valueForKey(key).asDictionary();
  if (!entries) return false;
  auto checkValue = entries->find(kCheckSumKey);
  if (checkValue == entries->end()) return false;
  std::optional<std::uint64_t> expected = unsignedValue(checkValue->second);
  if (!expected) return false;
  std::uint64_t sum = 0;  // unsigned, so the sum wraps at 2^64 as the writer's does
  for (const auto& [name, value] : *entries) {
    if (name == kCheckSumKey) continue;
    std::optional<std::uint64_t> number = unsignedValue(value);
    if (!number) return false;
    sum += *number;
  }
  return sum == *expected;
}
