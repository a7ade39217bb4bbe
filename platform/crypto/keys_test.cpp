/*
 * Tests RSA encryption with a certificate's public key and the import of PKCS#12 files, on keys
 * and certificates made while the tests run. makeIdentity signs a certificate with its own key,
 * and the fixture shares one RSA identity among its tests. Encrypted data is opened with the
 * private key directly through OpenSSL, so PublicKey is not checked against itself. For imports,
 * pkcs12Of packs an identity, importPkcs12 reads it back and expectSameIdentity compares the two.
 */
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

#include "platform/crypto/pkcs12.h"
#include "platform/crypto/public_key.h"

namespace platform::crypto {
namespace {

// Frees the key even when a failed assertion leaves the test early.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Certificate = std::unique_ptr<X509, X509Free>;

// A freshly made key and its self-signed certificate, so that no key material sits in the tree.
struct TestIdentity {
  Pkey key;
  Certificate certificate;
  // The certificate in DER form, which PublicKey::fromCertificate reads and an imported
  // certificate is compared with.
  Data der;
};

// Takes over the key, which may be of any type that can sign with SHA-256; the tests pass RSA and
// elliptic-curve keys.
TestIdentity makeIdentity(Pkey key) {
  TestIdentity identity{std::move(key), Certificate(X509_new()), {}};
  X509* x = identity.certificate.get();
  X509_set_version(x, X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  X509_gmtime_adj(X509_getm_notBefore(x), 0);
  // The offsets are seconds from now, so the certificate is valid for one hour.
  X509_gmtime_adj(X509_getm_notAfter(x), 3600);
  // This pointer belongs to the certificate, so adding to the name changes the subject in place.
  // Setting the same name as issuer makes the certificate self-issued.
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("test"), -1, -1, 0);
  X509_set_issuer_name(x, name);
  X509_set_pubkey(x, identity.key.get());
  // Signing comes last because the signature covers the fields set above. The call returns the
  // signature's length, hence the test for more than 0.
  EXPECT_GT(X509_sign(x, identity.key.get(), EVP_sha256()), 0);
  unsigned char* der = nullptr;
  // Given a null pointer, i2d_X509 allocates the buffer itself, and it has to be released with
  // OPENSSL_free after the copy.
  const int length = i2d_X509(x, &der);
  identity.der.assign(der, der + length);
  OPENSSL_free(der);
  return identity;
}

// 1024 bits make a 128-byte modulus, on which the block sizes expected in the tests below are
// based.
TestIdentity makeRsaIdentity() { return makeIdentity(Pkey(EVP_RSA_gen(1024))); }

// Decrypts every key-sized block on its own with the private key and joins the results.
Data decryptBlocks(EVP_PKEY* key, const Data& encrypted, int padding) {
  const std::size_t size = static_cast<std::size_t>(EVP_PKEY_get_size(key));
  std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)> context(EVP_PKEY_CTX_new(key, nullptr), EVP_PKEY_CTX_free);
  EXPECT_EQ(EVP_PKEY_decrypt_init(context.get()), 1);
  EXPECT_EQ(EVP_PKEY_CTX_set_rsa_padding(context.get(), padding), 1);
  Data plain;
  for (std::size_t offset = 0; offset < encrypted.size(); offset += size) {
    Data block(size);
    // Holds the room available on entry and the length of the plain text afterwards, so it is set
    // again for every block.
    std::size_t written = size;
    EXPECT_EQ(EVP_PKEY_decrypt(context.get(), block.data(), &written, encrypted.data() + offset, size), 1);
    // With PKCS#1 padding a block yields at most 117 of its 128 bytes, so only the part written is
    // kept.
    plain.insert(plain.end(), block.begin(), block.begin() + static_cast<long>(written));
  }
  return plain;
}

// Gives 1, 8, 15 and so on, wrapping at 256. The pattern repeats only after 256 bytes, so blocks
// that were swapped or repeated would show in the comparison.
Data patterned(std::size_t length) {
  Data bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return bytes;
}

// The identity is made once for the suite, as generating an RSA key is slow. Tests share it and
// must leave it unchanged.
class PublicKeyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { identity_ = new TestIdentity(makeRsaIdentity()); }
  static void TearDownTestSuite() {
    delete identity_;
    identity_ = nullptr;
  }
  static TestIdentity* identity_;
};
TestIdentity* PublicKeyTest::identity_ = nullptr;

TEST_F(PublicKeyTest, EncryptsBlockByBlockWithPKCS1) {
  std::string error;
  const std::optional<PublicKey> key = PublicKey::fromCertificate(identity_->der, &error);
  ASSERT_TRUE(key) << error;
  EXPECT_EQ(key->keySize(), 128u);
  // PKCS#1 padding takes at least 11 bytes of each block: 128 - 11 = 117.
  EXPECT_EQ(key->plainBlockSize(RsaPadding::PKCS1), 117u);
  // The lengths lie on both sides of a block's edge: none, a single byte, exactly one block, one
  // byte more, and three blocks with the last one partly filled.
  for (std::size_t length : {0u, 1u, 117u, 118u, 300u}) {
    SCOPED_TRACE(length);
    const Data plain = patterned(length);
    const std::optional<Data> encrypted = key->encrypt(plain, RsaPadding::PKCS1, &error);
    ASSERT_TRUE(encrypted) << error;
    // Rounds up to whole blocks: 117 bytes give 1 block, 118 give 2, and 300 give 3, or 384 bytes.
    // Empty input gives no block at all.
    EXPECT_EQ(encrypted->size(), (length + 116) / 117 * 128);
    EXPECT_EQ(decryptBlocks(identity_->key.get(), *encrypted, RSA_PKCS1_PADDING), plain);
  }
}

TEST_F(PublicKeyTest, RawBlocksPutZerosBeforeAShortLastBlockAndFailWholeWhenOneIsTooLarge) {
  const std::optional<PublicKey> key = PublicKey::fromCertificate(identity_->der);
  ASSERT_TRUE(key);
  // One full block of 128 bytes and 2 left over, which have to be filled up to a block of their
  // own.
  Data plain = patterned(130);
  plain[0] = 0;  // keeps the full first block below the modulus
  const std::optional<Data> encrypted = key->encrypt(plain, RsaPadding::None);
  ASSERT_TRUE(encrypted);
  ASSERT_EQ(encrypted->size(), 256u);
  Data expected(plain.begin(), plain.begin() + 128);
  // 128 - 2 = 126 zeros stand before the last two bytes. Raw RSA treats a block as a big-endian
  // number, so leading zeros keep its value.
  expected.insert(expected.end(), 126, 0);
  expected.insert(expected.end(), plain.begin() + 128, plain.end());
  EXPECT_EQ(decryptBlocks(identity_->key.get(), *encrypted, RSA_NO_PADDING), expected);

  Data tooLarge(128, 0xff);  // the first block is not below the modulus; the second one would be
  tooLarge.insert(tooLarge.end(), 10, 1);
  std::string error;
  EXPECT_FALSE(key->encrypt(tooLarge, RsaPadding::None, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(PublicKeyTest, CertificatesThatDoNotGiveAnRsaKeyFail) {
  const Data& der = identity_->der;
  Data withTrailingByte = der;
  // The certificate in front is still complete, so this fails only if the reader insists on using
  // up all the input.
  withTrailingByte.push_back(0);
  // A well-formed certificate whose only fault is the type of its key.
  const TestIdentity ec = makeIdentity(Pkey(EVP_EC_gen("P-256")));
  const std::pair<const char*, Data> cases[] = {
      {"empty", {}},
      {"garbage", Data(64, 0x30)},
      {"truncated", Data(der.begin(), der.begin() + static_cast<long>(der.size() / 2))},
      {"trailing byte", withTrailingByte},
      {"elliptic-curve key", ec.der},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(PublicKey::fromCertificate(bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

// Packs the certificate, and the key if withKey is set, under the password. A cipher of 0 selects
// the library's default, and context decides which providers do the encryption.
Data pkcs12Of(const TestIdentity& identity, bool withKey, const char* password, OSSL_LIB_CTX* context = nullptr,
              int keyCipher = 0, int certificateCipher = 0) {
  PKCS12* p12 = PKCS12_create_ex(password, "test", withKey ? identity.key.get() : nullptr,
                                 identity.certificate.get(), nullptr, keyCipher, certificateCipher, 0, 0, 0,
                                 context, nullptr);
  EXPECT_NE(p12, nullptr);
  unsigned char* der = nullptr;
  const int length = i2d_PKCS12(p12, &der);
  Data bytes(der, der + length);
  OPENSSL_free(der);
  PKCS12_free(p12);
  return bytes;
}

void expectSameIdentity(const Identity& imported, const TestIdentity& original) {
  EXPECT_EQ(imported.certificate, original.der);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(imported.certificatePem.rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
  // The BIO reads the PEM text in place without copying it, so imported has to outlive it.
  std::unique_ptr<BIO, int (*)(BIO*)> bio(
      BIO_new_mem_buf(imported.privateKeyPem.data(), static_cast<int>(imported.privateKeyPem.size())), BIO_free);
  Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(key) << imported.privateKeyPem;
  // Compares the key with the certificate's public key instead of comparing PEM texts, since one
  // key can be written in more than one form.
  EXPECT_EQ(X509_check_private_key(original.certificate.get(), key.get()), 1);
}

TEST_F(PublicKeyTest, Pkcs12ImportGivesTheCertificateAndItsKey) {
  std::string error;
  const std::optional<Identity> imported = importPkcs12(pkcs12Of(*identity_, true, "s3cret"), "s3cret", &error);
  ASSERT_TRUE(imported) << error;
  expectSameIdentity(*imported, *identity_);
}

// Files exported by older tools encrypt the certificate with RC2 and the key with triple DES.
TEST_F(PublicKeyTest, Pkcs12ImportReadsLegacyCiphers) {
  // The legacy provider is loaded into a context of its own. The process's default context stays
  // as it was, so the import has to find the old ciphers by itself.
  OSSL_LIB_CTX* legacy = OSSL_LIB_CTX_new();
  OSSL_PROVIDER* legacyProvider = OSSL_PROVIDER_load(legacy, "legacy");
  // Once a provider is loaded explicitly, OpenSSL no longer adds the default one on its own, so it
  // is loaded here for the algorithms that the legacy provider lacks.
  OSSL_PROVIDER* defaultProvider = OSSL_PROVIDER_load(legacy, "default");
  if (!legacyProvider) {
    OSSL_PROVIDER_unload(defaultProvider);
    OSSL_LIB_CTX_free(legacy);
    GTEST_SKIP() << "this library has no legacy provider";
  }
  const Data bytes = pkcs12Of(*identity_, true, "old", legacy, NID_pbe_WithSHA1And3_Key_TripleDES_CBC,
                              NID_pbe_WithSHA1And40BitRC2_CBC);
  // Only the packed bytes go on to the import; the providers are unloaded before the context they
  // belong to is freed.
  OSSL_PROVIDER_unload(defaultProvider);
  OSSL_PROVIDER_unload(legacyProvider);
  OSSL_LIB_CTX_free(legacy);
  std::string error;
  const std::optional<Identity> imported = importPkcs12(bytes, "old", &error);
  ASSERT_TRUE(imported) << error;
  expectSameIdentity(*imported, *identity_);
}

TEST_F(PublicKeyTest, Pkcs12ImportFailuresSayWhy) {
  const Data good = pkcs12Of(*identity_, true, "right");
  struct Case {
    const char* name;
    Data bytes;
    const char* password;
    // A fragment that the error text must contain, so that a wrong password, an unreadable file
    // and a missing key can be told apart.
    const char* reason;
  };
  const Case cases[] = {
      {"wrong password", good, "wrong", "password"},
      {"not pkcs12", Data(100, 0x30), "right", "not a PKCS#12"},
      {"truncated", Data(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), "right", "not a PKCS#12"},
      {"certificate only", pkcs12Of(*identity_, false, "right"), "right", "lacks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(importPkcs12(c.bytes, c.password, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace platform::crypto
