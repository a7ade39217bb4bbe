/*
 * Encrypts and decrypts bytes with DES or AES-128, turning texts and keys into bytes on the way. A
 * TqmEncrypt holds the IV, type and option; its public operations convert their arguments and hand
 * them to run(), which checks them, picks the algorithm and mode and makes the one cipher call.
 * Decryption to text adds a UTF-8 check after run(). The free functions build a TqmEncrypt for a
 * single call: those over bytes give it no IV, those over text give it the key as IV.
 */
#include "net/stats/tqm_encrypt.h"

#include <algorithm>
#include <span>

#include "platform/crypto/cipher.h"
#include "platform/foundation/log.h"
#include "platform/foundation/utf8.h"

namespace {

// Takes the bytes as they are: no terminator is added, zero bytes inside the view are kept and the
// encoding is not checked.
platform::Data statBytesOf(std::string_view text) { return platform::Data(text.begin(), text.end()); }

// decodeUtf8 moves position past each character it reads, which is why the loop has no step of its
// own. An empty text passes.
bool isStatUtf8(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    if (!platform::decodeUtf8(text, position)) return false;
  }
  return true;
}

}  // namespace

// The type is not checked here; an unknown one shows only when run() throws at the first
// encryption or decryption.
TqmEncrypt::TqmEncrypt(std::optional<platform::Data> iv, int type, int option)
    : iv_(std::move(iv)), type_(type), option_(option) {}

TqmEncrypt TqmEncrypt::encryptByIv(std::optional<platform::Data> iv, int type, int option) {
  return TqmEncrypt(std::move(iv), type, option);
}

TqmEncrypt TqmEncrypt::encryptByStrIv(std::string_view iv, int type, int option) {
  return TqmEncrypt(statBytesOf(iv), type, option);
}

TqmEncrypt TqmEncrypt::encrypt() { return TqmEncrypt(); }

// The 0 is what run() tests to recognise an unknown type. The same number serves there as key
// length, which holds for these two ciphers because their keys are as long as their blocks.
std::size_t TqmEncrypt::blockSizeForType(int type) {
  if (type == kTypeDES) return 8;
  if (type == kTypeAES128) return 16;
  return 0;
}

// The checks go in a fixed order: an unknown type throws even when the padding bit is set or the
// key is short, while the later failures all come back as nullopt.
std::optional<platform::Data> TqmEncrypt::run(bool encrypt, const platform::Data& data,
                                              const platform::Data& key) const {
  const std::size_t block = blockSizeForType(type_);
  if (block == 0) throw TqmEncryptError();
  // The option is read as bits, so 3 (padding and ECB together) is refused as well as 1.
  if ((option_ & kOptionPKCS7Padding) != 0) {
    platform::log("stats", "cipher padding is not offered");
    return std::nullopt;
  }
  // first(block) below needs at least that many bytes, so this test must come before the cipher
  // call. With AES-128 a 20-byte key passes and its first 16 bytes are used.
  if (key.size() < block) return std::nullopt;
  namespace crypto = platform::crypto;
  // Two branches are enough because the block test has already thrown for other types; a third
  // cipher would need a case here and in blockSizeForType().
  const crypto::CipherAlgorithm algorithm =
      type_ == kTypeDES ? crypto::CipherAlgorithm::DES : crypto::CipherAlgorithm::AES128;
  const crypto::CipherMode mode = (option_ & kOptionECB) != 0 ? crypto::CipherMode::ECB : crypto::CipherMode::CBC;
  std::span<const std::uint8_t> iv;
  // In ECB mode, or without an IV, the span stays empty. A longer IV is cut to one block, a
  // shorter one is passed on at its own length. The span only points into iv_, which outlives the
  // call.
  if (iv_ && mode == crypto::CipherMode::CBC)
    iv = std::span<const std::uint8_t>(*iv_).first(std::min(iv_->size(), block));
  crypto::CipherResult result =
      crypto::crypt(encrypt ? crypto::CipherOperation::Encrypt : crypto::CipherOperation::Decrypt, algorithm, mode,
                    std::span<const std::uint8_t>(key).first(block), iv, data);
  if (!result.ok()) return std::nullopt;
  return std::move(result.output);
}

std::optional<platform::Data> TqmEncrypt::encryptData(const platform::Data& data, const platform::Data& key) const {
  return run(true, data, key);
}

std::optional<platform::Data> TqmEncrypt::decryptData(const platform::Data& data, const platform::Data& key) const {
  return run(false, data, key);
}

std::optional<platform::Data> TqmEncrypt::encryptData(const platform::Data& data, std::string_view key) const {
  return run(true, data, statBytesOf(key));
}

std::optional<platform::Data> TqmEncrypt::decryptData(const platform::Data& data, std::string_view key) const {
  return run(false, data, statBytesOf(key));
}

// The byte count decides whether a text fits: with DES, eight ASCII letters fill one block, five
// do not.
std::optional<platform::Data> TqmEncrypt::encryptString(std::string_view text, const platform::Data& key) const {
  return run(true, statBytesOf(text), key);
}

std::optional<platform::Data> TqmEncrypt::encryptString(std::string_view text, std::string_view key) const {
  return run(true, statBytesOf(text), statBytesOf(key));
}

// A failed cipher and bytes that are not UTF-8 both give nullopt, so the caller can't tell them
// apart. Nothing is trimmed: filler added before encryption to complete a block stays in the text.
std::optional<std::string> TqmEncrypt::stringByDecryptData(const platform::Data& data,
                                                           const platform::Data& key) const {
  std::optional<platform::Data> plain = run(false, data, key);
  if (!plain) return std::nullopt;
  std::string text(plain->begin(), plain->end());
  if (!isStatUtf8(text)) return std::nullopt;
  return text;
}

std::optional<std::string> TqmEncrypt::stringByDecryptData(const platform::Data& data, std::string_view key) const {
  return stringByDecryptData(data, statBytesOf(key));
}

// --- One-time ciphers ----------------------------------------------------------------------------------

namespace NSData_TqmEncrypt {

std::optional<platform::Data> tqmEncrypt_encryptByKey(const platform::Data& data, const platform::Data& key, int type,
                                                      int option) {
  return TqmEncrypt(std::nullopt, type, option).encryptData(data, key);
}

std::optional<platform::Data> tqmEncrypt_encryptByStrKey(const platform::Data& data, std::string_view key, int type,
                                                         int option) {
  return TqmEncrypt(std::nullopt, type, option).encryptData(data, key);
}

std::optional<platform::Data> tqmEncrypt_decryptByKey(const platform::Data& data, const platform::Data& key, int type,
                                                      int option) {
  return TqmEncrypt(std::nullopt, type, option).decryptData(data, key);
}

std::optional<platform::Data> tqmEncrypt_decryptByStrKey(const platform::Data& data, std::string_view key, int type,
                                                         int option) {
  return TqmEncrypt(std::nullopt, type, option).decryptData(data, key);
}

std::optional<std::string> tqmEncrypt_stringByDecryptByKey(const platform::Data& data, const platform::Data& key,
                                                           int type, int option) {
  return TqmEncrypt(std::nullopt, type, option).stringByDecryptData(data, key);
}

std::optional<std::string> tqmEncrypt_stringByDecryptByStrKey(const platform::Data& data, std::string_view key,
                                                              int type, int option) {
  return TqmEncrypt(std::nullopt, type, option).stringByDecryptData(data, key);
}

}  // namespace NSData_TqmEncrypt

namespace NSString_TqmEncrypt {

// run() cuts key and IV alike, so in CBC mode both are the same first 8 or 16 bytes; in ECB mode
// the IV is ignored.
std::optional<platform::Data> tqmEncrypt_encryptByKey(std::string_view text, const platform::Data& key, int type,
                                                      int option) {
  return TqmEncrypt(key, type, option).encryptString(text, key);
}

std::optional<platform::Data> tqmEncrypt_encryptByStrKey(std::string_view text, std::string_view key, int type,
                                                         int option) {
  return TqmEncrypt::encryptByStrIv(key, type, option).encryptString(text, key);
}

}  // namespace NSString_TqmEncrypt
