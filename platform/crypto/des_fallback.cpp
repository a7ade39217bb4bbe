// The DES_ routines are deprecated in favour of the providers; they stay the way to reach single
// DES when the legacy provider is missing.
#define OPENSSL_SUPPRESS_DEPRECATED 1

#include "platform/crypto/des_fallback.h"

#include <openssl/des.h>

#include <cstring>

namespace platform::crypto::detail {

namespace {

void copyBlock(std::span<const std::uint8_t> from, DES_cblock& to) {
  std::memcpy(to, from.data(), sizeof(DES_cblock));
}

}  // namespace

Data desWithoutProvider(CipherOperation operation, CipherMode mode, std::span<const std::uint8_t> key,
                        std::span<const std::uint8_t> iv, std::span<const std::uint8_t> input) {
  DES_cblock keyBlock;
  copyBlock(key, keyBlock);
  DES_key_schedule schedule;
  DES_set_key_unchecked(&keyBlock, &schedule);
  const int direction = operation == CipherOperation::Encrypt ? DES_ENCRYPT : DES_DECRYPT;

  Data out(input.size());
  if (mode == CipherMode::CBC) {
    DES_cblock chain;
    copyBlock(iv, chain);
    DES_ncbc_encrypt(input.data(), out.data(), static_cast<long>(input.size()), &schedule, &chain, direction);
    return out;
  }
  for (std::size_t offset = 0; offset < input.size(); offset += sizeof(DES_cblock)) {
    DES_cblock in;
    DES_cblock result;
    copyBlock(input.subspan(offset), in);
    DES_ecb_encrypt(&in, &result, &schedule, direction);
    std::memcpy(out.data() + offset, result, sizeof(DES_cblock));
  }
  return out;
}

}  // namespace platform::crypto::detail
