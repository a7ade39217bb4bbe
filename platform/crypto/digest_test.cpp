/*
 * Compares MD5 and SHA-1 with known digests, through the text and the byte overloads, as raw bytes
 * and as hexadecimal digits in either case.
 */
#include "platform/crypto/digest.h"

#include <gtest/gtest.h>

namespace platform::crypto {
namespace {

struct DigestCase {
  // A std::string carries its own length, so the row holding a single zero byte is hashed as one
  // byte and not as an empty text.
  std::string text;
  std::string md5;
  std::string sha1;
};

TEST(Digest, KnownAnswersOfTextsAndTheirBytes) {
  const DigestCase cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
       "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
      {"\xE7\x94\xB5\xE6\xB1\xA0", "8831a37918ae8588921257c6dcf28d82", "78e42e38cf11a3684eeba8cacdc688c66794c674"},
      {std::string(1, '\0'), "93b885adfe0da089cdf634904fd59f71", "5ba93c9db0cff93f52b521d7420e43f6eda2784f"},
  };
  for (const DigestCase& c : cases) {
    // The digest labels the row because the text itself can be empty or unprintable.
    SCOPED_TRACE(c.md5);
    // The same bytes as Data select the span overloads, which must agree with the text ones.
    const Data bytes(c.text.begin(), c.text.end());
    EXPECT_EQ(md5Hex(c.text), c.md5);
    EXPECT_EQ(md5Hex(bytes), c.md5);
    EXPECT_EQ(hexString(md5(c.text)), c.md5);
    EXPECT_EQ(sha1Hex(c.text), c.sha1);
    EXPECT_EQ(sha1Hex(bytes), c.sha1);
    EXPECT_EQ(sha1(bytes).size(), 20u);
  }
}

TEST(Digest, UpperCaseDigitsAreTheSameDigest) {
  EXPECT_EQ(md5Hex("", HexCase::Upper), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(sha1Hex("abc", HexCase::Upper), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  // Small bytes must keep their leading zero: 0x0f is written as 0F, not F.
  EXPECT_EQ(hexString(Data{0x00, 0x0f, 0xa0, 0xff}, HexCase::Upper), "000FA0FF");
}

}  // namespace
}  // namespace platform::crypto
