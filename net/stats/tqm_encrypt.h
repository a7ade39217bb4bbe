#pragma once
// The small block-cipher wrapper of the statistics upload: DES (type 1, 8-byte blocks and key) or
// AES-128 (type 2, 16-byte blocks and key), in CBC mode (option 0) or ECB mode (option 2), never
// padded. A key longer than the block is cut there; a shorter one, an input that is not a whole
// number of blocks or the unused padding option give nothing.
//
// One object per use; not shared between threads.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

// Raised for a cipher type other than 1 and 2: domain "Encrypt", code -1, message "not supported!".
class TqmEncryptError : public std::runtime_error {
 public:
  TqmEncryptError() : std::runtime_error("not supported!") {}
  static constexpr const char* kDomain = "Encrypt";
  static constexpr int kCode = -1;
};

class TqmEncrypt {
 public:
  static constexpr int kTypeDES = 1;
  static constexpr int kTypeAES128 = 2;
  // The cipher options as the phone's crypto library numbers them.
  static constexpr int kOptionCBC = 0;
  static constexpr int kOptionPKCS7Padding = 1;
  static constexpr int kOptionECB = 2;

  // No IV (a zero vector in CBC mode), DES, CBC.
  TqmEncrypt() = default;
  TqmEncrypt(std::optional<platform::Data> iv, int type, int option);
  static TqmEncrypt encryptByIv(std::optional<platform::Data> iv, int type, int option);
  static TqmEncrypt encryptByStrIv(std::string_view iv, int type, int option);
  // No IV, DES, CBC, as the default constructor.
  static TqmEncrypt encrypt();

  // 8 for DES, 16 for AES-128, 0 for anything else.
  static std::size_t blockSizeForType(int type);

  // Throw TqmEncryptError for an unknown type.
  std::optional<platform::Data> encryptData(const platform::Data& data, const platform::Data& key) const;
  std::optional<platform::Data> decryptData(const platform::Data& data, const platform::Data& key) const;
  std::optional<platform::Data> encryptData(const platform::Data& data, std::string_view key) const;
  std::optional<platform::Data> decryptData(const platform::Data& data, std::string_view key) const;
  std::optional<platform::Data> encryptString(std::string_view text, const platform::Data& key) const;
  std::optional<platform::Data> encryptString(std::string_view text, std::string_view key) const;
  // The result read as UTF-8; nothing when the cipher fails or the bytes are not UTF-8.
  std::optional<std::string> stringByDecryptData(const platform::Data& data, const platform::Data& key) const;
  std::optional<std::string> stringByDecryptData(const platform::Data& data, std::string_view key) const;

 private:
  std::optional<platform::Data> run(bool encrypt, const platform::Data& data, const platform::Data& key) const;

  std::optional<platform::Data> iv_;
  int type_ = kTypeDES;
  int option_ = kOptionCBC;
};

// One-time ciphers over bytes, without an IV (a zero vector in CBC mode); a key given as text is its
// UTF-8 bytes. Each throws TqmEncryptError for an unknown type, as TqmEncrypt does.
namespace NSData_TqmEncrypt {

std::optional<platform::Data> tqmEncrypt_encryptByKey(const platform::Data& data, const platform::Data& key, int type,
                                                      int option);
std::optional<platform::Data> tqmEncrypt_encryptByStrKey(const platform::Data& data, std::string_view key, int type,
                                                         int option);
std::optional<platform::Data> tqmEncrypt_decryptByKey(const platform::Data& data, const platform::Data& key, int type,
                                                      int option);
std::optional<platform::Data> tqmEncrypt_decryptByStrKey(const platform::Data& data, std::string_view key, int type,
                                                         int option);
// The result read as UTF-8; nothing when the cipher fails or the bytes are not UTF-8.
std::optional<std::string> tqmEncrypt_stringByDecryptByKey(const platform::Data& data, const platform::Data& key,
                                                           int type, int option);
std::optional<std::string> tqmEncrypt_stringByDecryptByStrKey(const platform::Data& data, std::string_view key,
                                                              int type, int option);

}  // namespace NSData_TqmEncrypt

// A text's UTF-8 bytes encrypted with the key, which is the IV as well. Nothing in the application
// encrypts a text this way yet.
namespace NSString_TqmEncrypt {

std::optional<platform::Data> tqmEncrypt_encryptByKey(std::string_view text, const platform::Data& key, int type,
                                                      int option);
std::optional<platform::Data> tqmEncrypt_encryptByStrKey(std::string_view text, std::string_view key, int type,
                                                         int option);

}  // namespace NSString_TqmEncrypt
