/*
 * Takes the RSA key out of a DER certificate and encrypts data with it block by block. Outside
 * code gets its first PublicKey from fromCertificate, since the constructor is private; copies
 * share one Key, which frees the OpenSSL key when the last of them goes. Failures clear OpenSSL's
 * error queue and report through the optional error string.
 */
#include "platform/crypto/public_key.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace platform::crypto {

struct PublicKey::Key {
  explicit Key(EVP_PKEY* key) : pkey(key) {}
  ~Key() { EVP_PKEY_free(pkey); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  EVP_PKEY* pkey;
};

namespace {

struct PublicKeyX509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct PkeyContextFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

void setError(std::string* error, std::string text) {
  ERR_clear_error();
  if (error) *error = std::move(text);
}

}  // namespace

PublicKey::PublicKey(std::shared_ptr<const Key> key) : key_(std::move(key)) {}

std::optional<PublicKey> PublicKey::fromCertificate(std::span<const std::uint8_t> der, std::string* error) {
  const unsigned char* cursor = der.data();
  std::unique_ptr<X509, PublicKeyX509Free> certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
  // d2i_X509 moves cursor past what it decoded, so a cursor short of the end means trailing bytes,
  // which are refused.
  if (!certificate || cursor != der.data() + der.size()) {
    setError(error, "the data is not one DER-encoded X.509 certificate");
    return std::nullopt;
  }
  EVP_PKEY* pkey = X509_get_pubkey(certificate.get());
  if (!pkey) {
    setError(error, "the certificate's public key does not read");
    return std::nullopt;
  }
  // X509_get_pubkey returns a reference the caller must free. Key owns it from here, so the return
  // for a non-RSA key releases it too.
  auto key = std::make_shared<const Key>(pkey);
  if (EVP_PKEY_get_base_id(pkey) != EVP_PKEY_RSA) {
    setError(error, "the certificate's public key is not an RSA key");
    return std::nullopt;
  }
  return PublicKey(std::move(key));
}

std::size_t PublicKey::keySize() const { return static_cast<std::size_t>(EVP_PKEY_get_size(key_->pkey)); }

std::size_t PublicKey::plainBlockSize(RsaPadding padding) const {
  return padding == RsaPadding::PKCS1 ? keySize() - RSA_PKCS1_PADDING_SIZE : keySize();
}

std::optional<Data> PublicKey::encrypt(std::span<const std::uint8_t> plain, RsaPadding padding,
                                       std::string* error) const {
  std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> context(EVP_PKEY_CTX_new(key_->pkey, nullptr));
  const int paddingMode = padding == RsaPadding::PKCS1 ? RSA_PKCS1_PADDING : RSA_NO_PADDING;
  if (!context || EVP_PKEY_encrypt_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), paddingMode) != 1) {
    setError(error, "the RSA encryption does not set up");
    return std::nullopt;
  }
  const std::size_t size = keySize();
  const std::size_t step = plainBlockSize(padding);
  Data out;
  // Rounds up to whole blocks. With a 2048-bit key and PKCS1, size is 256 and step 245, so 500
  // bytes make (500 + 244) / 245 = 3 blocks and 768 bytes of output.
  out.reserve((plain.size() + step - 1) / step * size);
  Data block;
  for (std::size_t offset = 0; offset < plain.size(); offset += step) {
    std::span<const std::uint8_t> piece = plain.subspan(offset, std::min(step, plain.size() - offset));
    if (padding == RsaPadding::None) {
      // Raw RSA needs input exactly as long as the modulus. A last piece of 100 bytes under a
      // 256-byte key gets 156 zero bytes in front, which leave its numeric value unchanged.
      block.assign(size - piece.size(), 0);
      block.insert(block.end(), piece.begin(), piece.end());
      piece = block;
    }
    // Goes in as the room available and comes back as the length produced, so it is set again for
    // each block.
    std::size_t written = size;
    out.resize(out.size() + size);
    if (EVP_PKEY_encrypt(context.get(), out.data() + out.size() - size, &written, piece.data(), piece.size()) != 1 ||
        written != size) {
      setError(error, "RSA encryption of the block at byte " + std::to_string(offset) + " failed");
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace platform::crypto
