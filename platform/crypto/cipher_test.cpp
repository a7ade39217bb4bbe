/*
 * Checks crypt against published ciphertexts in both directions, its default vector in CBC and its
 * answers to bad arguments. The DES vectors also go straight to detail::desWithoutProvider,
 * because crypt takes that route only when the DES cipher cannot be fetched, which depends on the
 * installed library. Test data is written as hexadecimal text and decoded by hex, and the
 * table-driven loops put the row's name in the trace so that a failure points to its case.
 */
#include "platform/crypto/cipher.h"

#include <gtest/gtest.h>

#include "platform/crypto/des_fallback.h"

namespace platform::crypto {
namespace {

// Reads two digits at a time, so "0f10" gives the bytes 15 and 16. An empty string gives empty
// data, which is how the tables write an absent vector; an odd last digit would be dropped.
Data hex(std::string_view digits) {
  Data out;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Key, vector and texts are hexadecimal digits. plain and cipher have the same length in every
// row, since nothing is padded.
struct KnownAnswer {
  const char* name;
  CipherAlgorithm algorithm;
  CipherMode mode;
  const char* key;
  const char* iv;
  const char* plain;
  const char* cipher;
};

// Published vectors: the AES-128 example block, the CBC example of the AES modes recommendation,
// the classic DES worked example and the CBC example of the DES modes standard.
const KnownAnswer kKnownAnswers[] = {
    {"aes ecb", CipherAlgorithm::AES128, CipherMode::ECB, "000102030405060708090a0b0c0d0e0f", "",
     "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"aes cbc", CipherAlgorithm::AES128, CipherMode::CBC, "2b7e151628aed2a6abf7158809cf4f3c",
     "000102030405060708090a0b0c0d0e0f", "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
    {"des ecb", CipherAlgorithm::DES, CipherMode::ECB, "133457799bbcdff1", "", "0123456789abcdef",
     "85e813540f0ab405"},
    {"des cbc", CipherAlgorithm::DES, CipherMode::CBC, "0123456789abcdef", "1234567890abcdef",
     "4e6f77206973207468652074696d6520666f7220616c6c20", "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"},
};

TEST(Cipher, KnownAnswersBothWays) {
  for (const KnownAnswer& c : kKnownAnswers) {
    SCOPED_TRACE(c.name);
    const CipherResult encrypted =
        crypt(CipherOperation::Encrypt, c.algorithm, c.mode, hex(c.key), hex(c.iv), hex(c.plain));
    // Asserted rather than expected, because the output is empty after a failure and comparing it
    // would only hide the reason printed here.
    ASSERT_TRUE(encrypted.ok()) << encrypted.error;
    EXPECT_EQ(encrypted.output, hex(c.cipher));
    // Decrypts the published ciphertext, not the output from above, so that an error shared by
    // both directions cannot cancel itself out.
    const CipherResult decrypted =
        crypt(CipherOperation::Decrypt, c.algorithm, c.mode, hex(c.key), hex(c.iv), hex(c.cipher));
    ASSERT_TRUE(decrypted.ok()) << decrypted.error;
    EXPECT_EQ(decrypted.output, hex(c.plain));
  }
}

// The path taken when the library has no legacy provider must give the same answers.
TEST(Cipher, DesWithoutTheLegacyProviderGivesTheSameAnswers) {
  for (const KnownAnswer& c : kKnownAnswers) {
    // The fallback knows only DES and would read just the first 8 bytes of an AES key. The ECB row
    // may pass an empty vector, as the fallback reads it only in CBC.
    if (c.algorithm != CipherAlgorithm::DES) continue;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(detail::desWithoutProvider(CipherOperation::Encrypt, c.mode, hex(c.key), hex(c.iv), hex(c.plain)),
              hex(c.cipher));
    EXPECT_EQ(detail::desWithoutProvider(CipherOperation::Decrypt, c.mode, hex(c.key), hex(c.iv), hex(c.cipher)),
              hex(c.plain));
  }
}

// An omitted vector must act exactly like an explicit one of zeros, for both algorithms and in
// both directions.
TEST(Cipher, AbsentIVInCBCIsAllZeroAndRoundTrips) {
  for (CipherAlgorithm algorithm : {CipherAlgorithm::DES, CipherAlgorithm::AES128}) {
    const std::size_t block = blockSize(algorithm);
    const Data key(block, 0x5a);
    const Data plain(block * 3, 0x42);  // identical blocks: CBC must still chain them apart
    const CipherResult withoutIV = crypt(CipherOperation::Encrypt, algorithm, CipherMode::CBC, key, {}, plain);
    const CipherResult zeroIV =
        crypt(CipherOperation::Encrypt, algorithm, CipherMode::CBC, key, Data(block, 0), plain);
    const CipherResult ecb = crypt(CipherOperation::Encrypt, algorithm, CipherMode::ECB, key, {}, plain);
    ASSERT_TRUE(withoutIV.ok() && zeroIV.ok() && ecb.ok());
    EXPECT_EQ(withoutIV.output, zeroIV.output);
    // CBC combines the first block with the vector by exclusive or, and zeros change nothing, so
    // this block must equal the ECB one.
    EXPECT_TRUE(std::equal(ecb.output.begin(), ecb.output.begin() + block, withoutIV.output.begin()));
    // From the second block on, CBC mixes in the previous ciphertext, while ECB repeats the same
    // block three times. Equal outputs would mean that the mode was ignored.
    EXPECT_NE(withoutIV.output, ecb.output);
    // The vector is left out here as well, so decryption has to choose the same default as
    // encryption.
    EXPECT_EQ(crypt(CipherOperation::Decrypt, algorithm, CipherMode::CBC, key, {}, withoutIV.output).output, plain);
  }
}

// Each failing row breaks a single rule, so the expected status does not depend on the order of
// the checks in crypt. The two rows that succeed cover a 3-byte vector that ECB ignores and an
// input of no bytes.
TEST(Cipher, BadArgumentsFailClearly) {
  struct Case {
    const char* name;
    CipherAlgorithm algorithm;
    CipherMode mode;
    // Only lengths are listed, since the checks do not look at the contents; the loop fills the
    // buffers with constant bytes.
    std::size_t keyLength;
    std::size_t ivLength;
    std::size_t inputLength;
    CipherStatus expected;
  };
  const Case cases[] = {
      {"des key too short", CipherAlgorithm::DES, CipherMode::ECB, 7, 0, 8, CipherStatus::KeySizeError},
      {"des key of aes length", CipherAlgorithm::DES, CipherMode::ECB, 16, 0, 8, CipherStatus::KeySizeError},
      {"aes-256 key", CipherAlgorithm::AES128, CipherMode::CBC, 32, 16, 16, CipherStatus::KeySizeError},
      {"empty aes key", CipherAlgorithm::AES128, CipherMode::ECB, 0, 0, 16, CipherStatus::KeySizeError},
      {"half a des block", CipherAlgorithm::DES, CipherMode::CBC, 8, 8, 4, CipherStatus::AlignmentError},
      {"aes block and a byte", CipherAlgorithm::AES128, CipherMode::ECB, 16, 0, 17, CipherStatus::AlignmentError},
      {"des iv in aes cbc", CipherAlgorithm::AES128, CipherMode::CBC, 16, 8, 16, CipherStatus::IVSizeError},
      {"iv ignored in ecb", CipherAlgorithm::AES128, CipherMode::ECB, 16, 3, 32, CipherStatus::Success},
      {"empty input", CipherAlgorithm::DES, CipherMode::CBC, 8, 8, 0, CipherStatus::Success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The argument rules are the same both ways, so every row runs as encryption and as
    // decryption.
    for (CipherOperation operation : {CipherOperation::Encrypt, CipherOperation::Decrypt}) {
      const CipherResult result = crypt(operation, c.algorithm, c.mode, Data(c.keyLength, 1), Data(c.ivLength, 2),
                                        Data(c.inputLength, 3));
      EXPECT_EQ(result.status, c.expected);
      // Success keeps the input's length, so 32 bytes give 32 and none give none; a failure must
      // not hand out partial output.
      EXPECT_EQ(result.output.size(), c.expected == CipherStatus::Success ? c.inputLength : 0u);
      // The error text must be there exactly when the call failed.
      EXPECT_EQ(result.error.empty(), c.expected == CipherStatus::Success);
    }
  }
}

}  // namespace
}  // namespace platform::crypto
