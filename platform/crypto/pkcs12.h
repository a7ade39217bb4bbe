#pragma once
// A client identity (certificate and private key) imported from a password-protected PKCS#12 file,
// in the forms a TLS client takes them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform::crypto {

struct Identity {
  Data certificate;            // DER
  std::string certificatePem;  // the same certificate as PEM
  std::string privateKeyPem;   // unencrypted PKCS#8 PEM
};

// Nothing, with the reason in error, when the bytes are not a PKCS#12 file, the password is wrong,
// the file lacks a certificate or a private key, or the key does not belong to the certificate.
// Files made by older tools with RC2 or other legacy ciphers are read as well.
std::optional<Identity> importPkcs12(std::span<const std::uint8_t> bytes, std::string_view password,
                                     std::string* error = nullptr);

}  // namespace platform::crypto
