/*
 * Keeps passwords and their attributes by service and account in one property-list file. The
 * keychain holds no items in memory: under one lock, each operation loads the whole file, works on
 * that copy, saves the whole list again if it changed something, and leaves through finish, which
 * reports the error and records the call. A load that fails carries its status and message
 * straight to finish, so nothing is saved over a file that could not be understood.
 */
#include "platform/services/keychain.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

// Far more than the few items the application keeps.
constexpr std::size_t kKeychainMaximumBytes = 4u << 20;

constexpr const char* kKeychainService = "keychain";

// One lock for every operation, held from load to finish, so that two threads cannot load the same
// list and the later save lose the earlier change. It is not recursive: an operation must not call
// another one while holding it.
std::mutex& keychainMutex() {
  static std::mutex mutex;
  return mutex;
}

// The outcome of a load. The items mean something only when the status is Success; a damaged
// result carries none, even if some entries were read before the bad one.
struct Contents {
  KeychainStatus status = KeychainStatus::Success;
  std::string error;
  std::vector<KeychainItem> items;
};

Contents damaged(std::string why) { return {KeychainStatus::Damaged, std::move(why), {}}; }

// Checks every type before it assigns, so a refused entry leaves the item untouched. The
// attributes may be nil; service, account and password must be there with the right type.
bool readItem(const Value& entry, KeychainItem& item) {
  const Value service = entry["service"];
  const Value account = entry["account"];
  const Value password = entry["password"];
  const Value attributes = entry["attributes"];
  if (!service.isText() || !account.isText() || !password.isData() || !(attributes.isNil() || attributes.isDictionary())) {
    return false;
  }
  item = {service.text(), account.text(), password.data(), attributes.dictionaryItems()};
  return true;
}

Contents load(const std::string& path) {
  // A file that does not exist yet is an empty keychain and a success, which is what lets the
  // first add create it.
  if (!files::exists(path)) return {};
  const std::optional<Data> bytes = files::readFile(path, kKeychainMaximumBytes);
  if (!bytes) return damaged(path + " cannot be read: " + std::strerror(errno));
  // The view only points into the bytes, which must outlive the parsing.
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  const Value root = readPropertyListData(text, PropertyListRoot::Dictionary);
  const Value entries = root["items"];
  if (!entries.isArray()) return damaged(path + " is damaged: not a keychain property list");
  Contents contents;
  for (std::size_t i = 0; i < entries.count(); ++i) {
    KeychainItem item;
    // One malformed entry fails the whole load. Skipping it instead would let the next save write
    // the list without it and lose it for good. The number in the message counts from 0.
    if (!readItem(entries[i], item)) return damaged(path + " is damaged: item " + std::to_string(i) + " is malformed");
    contents.items.push_back(std::move(item));
  }
  return contents;
}

// The file is the owner's alone from the moment it exists, and replaces the old one in one step.
bool writeOwnerOnly(const std::string& path, const std::string& bytes, std::string* error) {
  const std::string folder = path.substr(0, path.find_last_of('/'));
  if (!files::createDirectories(folder)) {
    if (error) *error = "cannot create " + folder;
    return false;
  }
  // The mode is 0600 and is handed to the write itself, so there is no moment at which a later
  // chmod would still be needed.
  return files::writeAtomically(path, bytes, error, S_IRUSR | S_IWUSR);
}

// Writes the complete list each time, even when it has become empty. The keys must stay the ones
// that readItem looks up. Failing to serialize and failing to write both answer WriteFailed, with
// the reason in error.
KeychainStatus save(const std::string& path, const std::vector<KeychainItem>& items, std::string* error) {
  Array entries;
  for (const KeychainItem& item : items) {
    entries.push_back(Value::dictionary({{"service", item.service},
                                         {"account", item.account},
                                         {"password", item.password},
                                         {"attributes", item.attributes}}));
  }
  const std::optional<std::string> bytes =
      serializePropertyList(Value::dictionary({{"items", std::move(entries)}}), PropertyListFormat::XML, error);
  if (!bytes || !writeOwnerOnly(path, *bytes, error)) return KeychainStatus::WriteFailed;
  return KeychainStatus::Success;
}

const char* statusName(KeychainStatus status) {
  switch (status) {
    case KeychainStatus::Success: return "success";
    case KeychainStatus::DuplicateItem: return "duplicate item";
    case KeychainStatus::ItemNotFound: return "item not found";
    case KeychainStatus::Damaged: return "damaged";
    case KeychainStatus::WriteFailed: return "write failed";
  }
  return "";
}

// The common end of every operation. The error is assigned on success as well, which clears an old
// message in the caller's string. Only service, account, status and error are recorded, never the
// password or the attributes. It runs while the lock is still held, so calls are recorded in the
// order they took effect.
KeychainStatus finish(std::string_view operation, const std::string& service, const std::string& account,
                      KeychainStatus status, const std::string& why, std::string* error) {
  if (error) *error = why;
  Dictionary arguments{{"service", service}, {"account", account}, {"status", statusName(status)}};
  if (!why.empty()) arguments["error"] = why;
  recordServiceCall(kKeychainService, operation, std::move(arguments));
  return status;
}

// The predicate keeps references to both strings, so it must not outlive them; callers use it
// within one expression.
auto matching(const std::string& service, const std::string& account) {
  return [&](const KeychainItem& item) { return item.service == service && item.account == account; };
}

}  // namespace

Keychain& Keychain::shared() {
  static Keychain keychain;
  return keychain;
}

// Asked of the current sandbox on each call and not stored, so the file follows a change of
// sandbox.
std::string Keychain::path() const { return Sandbox::current().libraryPath() + "/keychain.plist"; }

namespace {
// Builds the same path as Keychain::path; the two must be changed together.
const KeptPlace keychainKept([] { return Sandbox::current().libraryPath() + "/keychain.plist"; });
}  // namespace

KeychainStatus Keychain::add(const KeychainItem& item, std::string* error) {
  std::lock_guard lock(keychainMutex());
  Contents contents = load(path());
  std::string why = contents.error;
  KeychainStatus status = contents.status;
  if (status == KeychainStatus::Success) {
    // Only service and account make an item a duplicate. A different password for the same pair is
    // refused too, and has to go through update.
    if (std::ranges::any_of(contents.items, matching(item.service, item.account))) {
      status = KeychainStatus::DuplicateItem;
    } else {
      // Appending keeps the file in the order of adding, which items relies on.
      contents.items.push_back(item);
      status = save(path(), contents.items, &why);
    }
  }
  return finish("add", item.service, item.account, status, why, error);
}

KeychainStatus Keychain::update(const KeychainItem& item, std::string* error) {
  std::lock_guard lock(keychainMutex());
  Contents contents = load(path());
  std::string why = contents.error;
  KeychainStatus status = contents.status;
  if (status == KeychainStatus::Success) {
    auto it = std::ranges::find_if(contents.items, matching(item.service, item.account));
    if (it == contents.items.end()) {
      status = KeychainStatus::ItemNotFound;
    } else {
      *it = item;
      status = save(path(), contents.items, &why);
    }
  }
  return finish("update", item.service, item.account, status, why, error);
}

KeychainStatus Keychain::remove(const std::string& service, const std::string& account, std::string* error) {
  std::lock_guard lock(keychainMutex());
  Contents contents = load(path());
  std::string why = contents.error;
  KeychainStatus status = contents.status;
  if (status == KeychainStatus::Success) {
    // When nothing was erased the file is not written at all.
    if (std::erase_if(contents.items, matching(service, account)) == 0) {
      status = KeychainStatus::ItemNotFound;
    } else {
      status = save(path(), contents.items, &why);
    }
  }
  return finish("remove", service, account, status, why, error);
}

KeychainStatus Keychain::find(const std::string& service, const std::string& account, KeychainItem& found,
                              std::string* error) {
  std::lock_guard lock(keychainMutex());
  Contents contents = load(path());
  KeychainStatus status = contents.status;
  if (status == KeychainStatus::Success) {
    auto it = std::ranges::find_if(contents.items, matching(service, account));
    if (it == contents.items.end()) {
      status = KeychainStatus::ItemNotFound;
    } else {
      // The caller's item is assigned only here, so it keeps its old content when nothing is found
      // or the file is damaged.
      found = *it;
    }
  }
  return finish("find", service, account, status, contents.error, error);
}

KeychainStatus Keychain::items(const std::string& service, std::vector<KeychainItem>& found, std::string* error) {
  std::lock_guard lock(keychainMutex());
  Contents contents = load(path());
  // Cleared before the status matters, so a damaged file leaves the caller with an empty list and
  // not with stale items. A service without items is a Success with an empty list.
  found.clear();
  for (KeychainItem& item : contents.items) {
    if (service.empty() || item.service == service) found.push_back(std::move(item));
  }
  return finish("items", service, {}, contents.status, contents.error, error);
}

}  // namespace platform
