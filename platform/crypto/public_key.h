#pragma once
// RSA public-key encryption with the key of an X.509 certificate that the application carries.
// Input longer than one RSA block is cut into blocks that are encrypted one by one and joined.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/foundation/value.h"

namespace platform::crypto {

enum class RsaPadding {
  PKCS1,  // PKCS#1 v1.5: blocks of key size - 11 plain bytes
  None,   // raw RSA: blocks of the key size; a shorter last block counts as a number with zeros in front
};

class PublicKey {
 public:
  // The RSA key of a DER-encoded certificate. Nothing, with the reason in error, when the bytes are
  // not exactly one certificate or its key is not an RSA key.
  static std::optional<PublicKey> fromCertificate(std::span<const std::uint8_t> der, std::string* error = nullptr);

  // The modulus length in bytes: the length of every encrypted block.
  std::size_t keySize() const;
  // How many plain bytes go into one block.
  std::size_t plainBlockSize(RsaPadding padding) const;

  // The encrypted blocks joined; empty input gives empty output. One failing block fails the whole
  // result (with raw RSA, a full block whose number is not below the modulus).
  std::optional<Data> encrypt(std::span<const std::uint8_t> plain, RsaPadding padding,
                              std::string* error = nullptr) const;

 private:
  struct Key;
  explicit PublicKey(std::shared_ptr<const Key> key);
  std::shared_ptr<const Key> key_;
};

}  // namespace platform::crypto
