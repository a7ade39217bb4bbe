/*
 * Encrypts or decrypts whole blocks with DES or AES-128 through OpenSSL's EVP interface. crypt
 * checks the key, the input length and the vector in that order, then fetches the cipher and lets
 * runCipher process the input in one pass. When DES cannot be fetched, the work goes to
 * detail::desWithoutProvider, which relies on the checks made here; AES has no second route and
 * reports a failure.
 */
#include "platform/crypto/cipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

#include "platform/crypto/des_fallback.h"
#include "platform/crypto/legacy_provider.h"

namespace platform::crypto {

namespace {

// Lets unique_ptr release the context on every return path of runCipher.
struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct CipherFree {
  void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
using FetchedCipher = std::unique_ptr<EVP_CIPHER, CipherFree>;

CipherResult failure(CipherStatus status, std::string error) {
  CipherResult result;
  result.status = status;
  result.error = std::move(error);
  return result;
}

CipherResult success(Data output) {
  CipherResult result;
  result.status = CipherStatus::Success;
  result.output = std::move(output);
  return result;
}

// Reports the oldest entry of OpenSSL's error queue and drops the rest, so that a later failure
// does not pick up leftovers. With an empty queue the text names only the step.
std::string libraryError(const char* step) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  std::string text = std::string(step) + " failed";
  if (code != 0) {
    char reason[256];
    ERR_error_string_n(code, reason, sizeof reason);
    text += ": ";
    text += reason;
  }
  return text;
}

const char* cipherName(CipherAlgorithm algorithm, CipherMode mode) {
  if (algorithm == CipherAlgorithm::DES) return mode == CipherMode::ECB ? "DES-ECB" : "DES-CBC";
  return mode == CipherMode::ECB ? "AES-128-ECB" : "AES-128-CBC";
}

// Single DES exists only in the legacy provider, so it is fetched from the private context that
// has it; AES comes from the process's default context.
FetchedCipher fetchCipher(CipherAlgorithm algorithm, CipherMode mode) {
  OSSL_LIB_CTX* context = nullptr;
  if (algorithm == CipherAlgorithm::DES) {
    context = detail::legacyContext();
    // A missing context gives the same null as a failed fetch, and crypt answers both with the DES
    // fallback.
    if (!context) return nullptr;
  }
  return FetchedCipher(EVP_CIPHER_fetch(context, cipherName(algorithm, mode), nullptr));
}

CipherResult runCipher(const EVP_CIPHER* cipher, CipherOperation operation, std::span<const std::uint8_t> key,
                       std::span<const std::uint8_t> iv, std::span<const std::uint8_t> input) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
  const int encrypt = operation == CipherOperation::Encrypt ? 1 : 0;
  // The library takes the key and vector lengths from the cipher, not from the spans, so both must
  // already have the right size. The empty vector of ECB is passed as null.
  if (!context || EVP_CipherInit_ex2(context.get(), cipher, key.data(), iv.empty() ? nullptr : iv.data(), encrypt,
                                     nullptr) != 1) {
    return failure(CipherStatus::Failure, libraryError("cipher set-up"));
  }
  // EVP pads by default: 16 bytes would encrypt to 32, and decryption would try to strip padding
  // that callers add and remove themselves.
  EVP_CIPHER_CTX_set_padding(context.get(), 0);
  Data out(input.size() + static_cast<std::size_t>(EVP_CIPHER_get_block_size(cipher)));
  int written = 0;
  int finalWritten = 0;
  if (EVP_CipherUpdate(context.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(context.get(), out.data() + written, &finalWritten) != 1) {
    return failure(CipherStatus::Failure, libraryError("cipher"));
  }
  // Cuts off the spare block: for 32 bytes of AES input the buffer holds 48, the update writes 32
  // and the final step 0.
  out.resize(static_cast<std::size_t>(written + finalWritten));
  return success(std::move(out));
}

}  // namespace

std::size_t blockSize(CipherAlgorithm algorithm) { return algorithm == CipherAlgorithm::DES ? 8 : 16; }

CipherResult crypt(CipherOperation operation, CipherAlgorithm algorithm, CipherMode mode,
                   std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                   std::span<const std::uint8_t> input) {
  const std::size_t block = blockSize(algorithm);
  if (key.size() != block) {
    return failure(CipherStatus::KeySizeError, "the key must be " + std::to_string(block) + " bytes, not " +
                                                   std::to_string(key.size()));
  }
  if (input.size() % block != 0) {
    return failure(CipherStatus::AlignmentError, "the input of " + std::to_string(input.size()) +
                                                     " bytes is not a whole number of " + std::to_string(block) +
                                                     "-byte blocks");
  }
  // Declared outside the branches because iv may become a view of it and is read until the end of
  // the function.
  const Data zeroIV(block, 0);
  if (mode == CipherMode::ECB) {
    // Dropping the vector before its length is looked at means that one of the wrong size is no
    // error in ECB.
    iv = {};
  } else if (iv.empty()) {
    iv = zeroIV;
  } else if (iv.size() != block) {
    return failure(CipherStatus::IVSizeError, "the initialisation vector must be " + std::to_string(block) +
                                                  " bytes, not " + std::to_string(iv.size()));
  }
  // Comes after the checks, so a wrong key or vector is reported even when there is nothing to
  // process.
  if (input.empty()) return success({});

  if (FetchedCipher cipher = fetchCipher(algorithm, mode)) return runCipher(cipher.get(), operation, key, iv, input);
  if (algorithm == CipherAlgorithm::DES) {
    // The failed fetch may have left entries in the error queue; cleared here, they cannot turn up
    // in the text of a later failure.
    ERR_clear_error();
    return success(detail::desWithoutProvider(operation, mode, key, iv, input));
  }
  return failure(CipherStatus::Failure, libraryError(cipherName(algorithm, mode)));
}

}  // namespace platform::crypto
