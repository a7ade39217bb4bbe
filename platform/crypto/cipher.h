#pragma once
// Single-shot block ciphers as the application's callers use them: DES and AES-128 in ECB or CBC
// mode without padding. Callers pad their input themselves, so an input that is not a whole number
// of blocks is refused rather than padded.

#include <cstdint>
#include <span>
#include <string>

#include "platform/foundation/value.h"

namespace platform::crypto {

enum class CipherOperation { Encrypt, Decrypt };
enum class CipherAlgorithm { DES, AES128 };
enum class CipherMode { ECB, CBC };

enum class CipherStatus {
  Success,
  KeySizeError,    // the key is not exactly one block long
  IVSizeError,     // a CBC initialisation vector that is neither absent nor one block long
  AlignmentError,  // the input is not a whole number of blocks
  Failure,         // the library refused (the algorithm is unavailable, out of memory)
};

struct CipherResult {
  CipherStatus status = CipherStatus::Failure;
  Data output;        // as long as the input on success, empty otherwise
  std::string error;  // why it failed, for the log
  bool ok() const { return status == CipherStatus::Success; }
};

// 8 for DES, 16 for AES-128; the key is exactly this long as well.
std::size_t blockSize(CipherAlgorithm algorithm);

// An empty iv means none: CBC then starts from an all-zero vector, and ECB ignores the iv in any
// case. An empty input gives an empty output.
CipherResult crypt(CipherOperation operation, CipherAlgorithm algorithm, CipherMode mode,
                   std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                   std::span<const std::uint8_t> input);

}  // namespace platform::crypto
