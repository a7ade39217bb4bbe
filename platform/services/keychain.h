#pragma once
// The keychain: small secrets (passwords, tokens) by service and account, with attributes. Kept in
// one property-list file in the sandbox, Library/keychain.plist, readable and writable by its owner
// only (mode 0600) and replaced atomically on every change. A damaged file is never overwritten:
// every operation answers Damaged and the file stays as it is for a person to look at.
// Operations are recorded (service "keychain") without the secrets. Thread-safe.

#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

enum class KeychainStatus { Success, DuplicateItem, ItemNotFound, Damaged, WriteFailed };

struct KeychainItem {
  std::string service;
  std::string account;
  Data password;
  Dictionary attributes;  // property-list values only
};

class Keychain {
 public:
  static Keychain& shared();

  // The file of the current sandbox.
  std::string path() const;

  KeychainStatus add(const KeychainItem& item, std::string* error = nullptr);
  // Replaces the password and the attributes of the item with this service and account.
  KeychainStatus update(const KeychainItem& item, std::string* error = nullptr);
  KeychainStatus remove(const std::string& service, const std::string& account, std::string* error = nullptr);
  KeychainStatus find(const std::string& service, const std::string& account, KeychainItem& found,
                      std::string* error = nullptr);
  // The items of a service (every item for an empty service), in the order they were added.
  KeychainStatus items(const std::string& service, std::vector<KeychainItem>& found, std::string* error = nullptr);

  Keychain(const Keychain&) = delete;
  Keychain& operator=(const Keychain&) = delete;

 private:
  Keychain() = default;
};

}  // namespace platform
