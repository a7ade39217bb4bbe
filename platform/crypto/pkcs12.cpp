/*
 * Turns PKCS#12 bytes and a password into an Identity. The import decodes the container, checks
 * its MAC, decrypts the contents, matches the key to the certificate and then converts both.
 * Legacy ciphers are reached by switching the thread's default OpenSSL context while the import
 * runs. Failures go through fail, and the OpenSSL objects sit in owning pointers, so early returns
 * release them.
 */
#include "platform/crypto/pkcs12.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>

#include "platform/crypto/legacy_provider.h"

namespace platform::crypto {

namespace {

struct Pkcs12Free {
  void operator()(PKCS12* p12) const { PKCS12_free(p12); }
};
struct X509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct CertificateStackFree {
  void operator()(STACK_OF(X509) * chain) const { sk_X509_pop_free(chain, X509_free); }
};

// Older files encrypt with ciphers that only the legacy provider has. Making the private context
// the default of this thread for the duration of the import reaches them without loading the legacy
// provider into the process's own default context.
class LegacyDefaultForThisThread {
 public:
  LegacyDefaultForThisThread() {
    if (OSSL_LIB_CTX* legacy = detail::legacyContext()) previous_ = OSSL_LIB_CTX_set0_default(legacy);
  }
  ~LegacyDefaultForThisThread() {
    if (previous_) OSSL_LIB_CTX_set0_default(previous_);
  }
  LegacyDefaultForThisThread(const LegacyDefaultForThisThread&) = delete;
  LegacyDefaultForThisThread& operator=(const LegacyDefaultForThisThread&) = delete;

 private:
  OSSL_LIB_CTX* previous_ = nullptr;
};

// Emptying this thread's OpenSSL error queue keeps stale entries from being taken for the result
// of a later, unrelated call.
std::optional<Identity> fail(std::string* error, std::string text) {
  ERR_clear_error();
  if (error) *error = std::move(text);
  return std::nullopt;
}

// The text is copied out before the BIO is freed, because the BIO owns the buffer that bytes
// points into. An empty string means failure.
template <class Write>
std::string pem(Write write) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  if (!bio || write(bio.get()) != 1) return {};
  char* bytes = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &bytes);
  return length > 0 ? std::string(bytes, static_cast<std::size_t>(length)) : std::string();
}

std::optional<Identity> identityOf(X509* certificate, EVP_PKEY* key, std::string* error) {
  Identity identity;
  unsigned char* der = nullptr;
  // With der null, OpenSSL allocates the buffer itself, hence the OPENSSL_free. A failed call
  // gives no positive length and leaves the certificate empty for the check below.
  const int derLength = i2d_X509(certificate, &der);
  if (derLength > 0) identity.certificate.assign(der, der + derLength);
  OPENSSL_free(der);
  identity.certificatePem = pem([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate); });
  identity.privateKeyPem = pem([&](BIO* bio) {
    return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  });
  if (identity.certificate.empty() || identity.certificatePem.empty() || identity.privateKeyPem.empty()) {
    return fail(error, "the identity does not convert");
  }
  return identity;
}

}  // namespace

std::optional<Identity> importPkcs12(std::span<const std::uint8_t> bytes, std::string_view password,
                                     std::string* error) {
  // Declared first, so it is destroyed last: the previous default context returns only after the
  // PKCS#12 objects are freed.
  LegacyDefaultForThisThread legacy;
  const unsigned char* cursor = bytes.data();
  std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12(nullptr, &cursor, static_cast<long>(bytes.size())));
  if (!p12) return fail(error, "the data is not a PKCS#12 file");

  const std::string pass(password);
  // A file without a MAC skips this test, so a wrong password can then surface no earlier than the
  // parse.
  if (PKCS12_mac_present(p12.get()) && PKCS12_verify_mac(p12.get(), pass.c_str(), static_cast<int>(pass.size())) != 1) {
    return fail(error, "the password is wrong");
  }
  EVP_PKEY* rawKey = nullptr;
  X509* rawCertificate = nullptr;
  STACK_OF(X509)* rawChain = nullptr;
  const int parsed = PKCS12_parse(p12.get(), pass.c_str(), &rawKey, &rawCertificate, &rawChain);
  // Ownership is taken before parsed is looked at, so whatever the call handed out is freed on
  // each return below.
  std::unique_ptr<EVP_PKEY, PkeyFree> key(rawKey);
  std::unique_ptr<X509, X509Free> certificate(rawCertificate);
  std::unique_ptr<STACK_OF(X509), CertificateStackFree> chain(rawChain);
  if (parsed != 1) return fail(error, "the PKCS#12 contents do not decrypt");
  if (!certificate || !key) return fail(error, "the PKCS#12 file lacks a certificate or a private key");
  if (X509_check_private_key(certificate.get(), key.get()) != 1) {
    return fail(error, "the private key does not belong to the certificate");
  }
  return identityOf(certificate.get(), key.get(), error);
}

}  // namespace platform::crypto
