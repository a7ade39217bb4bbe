#include "platform/crypto/digest.h"

#include <openssl/evp.h>
#include <openssl/md5.h>

namespace platform::crypto {

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Data digest(const EVP_MD* algorithm, std::span<const std::uint8_t> bytes) {
  Data out(static_cast<std::size_t>(EVP_MD_get_size(algorithm)));
  unsigned int written = 0;
  // One-shot digests of in-memory input fail only when the library itself cannot run; the empty
  // result then cannot be taken for a digest.
  if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &written, algorithm, nullptr) != 1) return {};
  return out;
}

// MD5 runs at launch and at every save of the medals' counters. Through the digest interface the
// first call loads the default provider's whole table of algorithms, which touches about 1.9 MB of
// the library's pages that then stay with the idle program; the library's own MD5 routine,
// deprecated but kept, touches only itself and gives the same digest.
Data plainMd5(std::span<const std::uint8_t> bytes) {
  Data out(MD5_DIGEST_LENGTH);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  MD5(bytes.data(), bytes.size(), out.data());
#pragma GCC diagnostic pop
  return out;
}

}  // namespace

Data md5(std::span<const std::uint8_t> bytes) { return plainMd5(bytes); }
Data md5(std::string_view text) { return md5(bytesOf(text)); }
std::string md5Hex(std::span<const std::uint8_t> bytes, HexCase letters) { return hexString(md5(bytes), letters); }
std::string md5Hex(std::string_view text, HexCase letters) { return md5Hex(bytesOf(text), letters); }

Data sha1(std::span<const std::uint8_t> bytes) { return digest(EVP_sha1(), bytes); }
Data sha1(std::string_view text) { return sha1(bytesOf(text)); }
std::string sha1Hex(std::span<const std::uint8_t> bytes, HexCase letters) { return hexString(sha1(bytes), letters); }
std::string sha1Hex(std::string_view text, HexCase letters) { return sha1Hex(bytesOf(text), letters); }

}  // namespace platform::crypto
