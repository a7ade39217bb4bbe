#pragma once
// Internal to the cipher: single DES through the library's own DES routines, for builds of the
// library whose legacy provider cannot be loaded. Arguments are already checked: an 8-byte key, an
// 8-byte iv and an input of whole blocks.

#include <cstdint>
#include <span>

#include "platform/crypto/cipher.h"

namespace platform::crypto::detail {

Data desWithoutProvider(CipherOperation operation, CipherMode mode, std::span<const std::uint8_t> key,
                        std::span<const std::uint8_t> iv, std::span<const std::uint8_t> input);

}  // namespace platform::crypto::detail
