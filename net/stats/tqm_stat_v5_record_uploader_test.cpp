/*
 * Checks the wire format step by step, then the whole exchange against a loopback server. The
 * format tests call the static steps with fixed keys, so the expected sizes and header text can be
 * worked out by hand. The server tests create a StatTestServer first, run an uploader and then
 * inspect the requests the server recorded. Where log output matters, a LogCapture has to exist
 * before the upload starts.
 */
#include "net/stats/tqm_stat_v5_record_uploader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "net/stats/stat_test_server.h"
#include "net/stats/tqm_encrypt.h"
#include "platform/foundation/log.h"

namespace {

using platform::Data;
using platform::Value;
using stattest::kTestKeyFiller;

// Eight characters, as in a real exchange: a full DES key by themselves, and with the 8-byte
// filler a full AES-128 key.
constexpr const char* kUploaderExchange = "aB3dE6gH";

// Built from a dictionary because the public constructor would add the action name, time and date.
// This way the record's line is exactly "k=" and the encoded value.
TqmStatV5Record uploaderTextRecord(std::string_view value) {
  return *TqmStatV5Record::fromDictionary({{"k", Value(value)}});
}

TqmStatV5RecordUploader uploaderWithTestFiller() {
  TqmStatV5RecordUploader uploader;
  uploader.setKeyFiller(kTestKeyFiller);
  return uploader;
}

// The space in "u d" and the colon in "aa:bb" show whether values are escaped. "idfa" turns up
// only in the upload's query, since the key exchange picks out five named keys.
platform::Dictionary uploaderCommonInfos() {
  return {{"appVersion", Value("4.2.1")}, {"channel", Value("7")},    {"did", Value("u d")},
          {"mac", Value("aa:bb")},        {"deviceId", Value("dev")}, {"idfa", Value("")}};
}

TEST(TqmStatUploaderTest, KeyExchangeReplyIsReadOnlyWhenItFitsItsFormat) {
  const std::string aesText = "0123456789abcdef|100002|KID12345";  // 32 bytes
  const Data aes = stattest::keyExchangeReply('2', kUploaderExchange, aesText);
  // The text is 16 + 1 + 6 + 1 + 8 = 32 bytes, two whole AES blocks, so the cipher text is just as
  // long and the 4-byte prefix makes 36.
  ASSERT_EQ(aes.size(), 36u);
  ASSERT_EQ(std::string(aes.begin(), aes.begin() + 4), "2032");

  std::optional<TqmStatV5RecordUploader::SessionKey> key =
      TqmStatV5RecordUploader::readKeyExchangeReply(aes, kUploaderExchange, kTestKeyFiller);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->keyB, "0123456789abcdef");
  EXPECT_EQ(key->keyType, "100002");
  EXPECT_EQ(key->keyId, "KID12345");

  const Data des = stattest::keyExchangeReply('1', kUploaderExchange, "01234567|100001|KID12345");
  key = TqmStatV5RecordUploader::readKeyExchangeReply(des, kUploaderExchange, kTestKeyFiller);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->keyType, "100001");

  struct Case {
    const char* what;
    Data reply;
    // Defaults to the right filler, so that a case names one only when the filler is what it
    // spoils.
    std::string filler = kTestKeyFiller;
  };
  // Turns "2032" into "2033": the reply would then have to be 33 + 4 = 37 bytes long, but it has
  // 36.
  Data wrongLength = aes;
  wrongLength[3] = '3';
  Data wrongType = aes;
  wrongType[0] = '3';
  // Each case spoils one thing and leaves the rest valid. "Other008" has 8 characters too, so the
  // key is full-sized and the refusal comes from what decryption yields. Both separator cases keep
  // the text at 32 bytes, so only the field count, two or four instead of three, is wrong.
  const Case refused[] = {
      {"length field says 33", wrongLength},
      {"unknown type character", wrongType},
      {"three bytes only", Data(aes.begin(), aes.begin() + 3)},
      {"cut short", Data(aes.begin(), aes.end() - 1)},
      {"another key filler", aes, "Other008"},
      {"one separator", stattest::keyExchangeReply('2', kUploaderExchange, "0123456789abcdefX100002|KID12345")},
      {"three separators", stattest::keyExchangeReply('2', kUploaderExchange, "0123456789abcdef|100002|KID|2345")},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(TqmStatV5RecordUploader::readKeyExchangeReply(c.reply, kUploaderExchange, c.filler));
  }
}

// Reads two digits per byte. A lone digit at the end is ignored, so "abc" gives the single byte
// 0xab.
Data uploaderHexBytes(std::string_view hex) {
  Data bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)));
  }
  return bytes;
}

// The one-time ciphers: the byte forms take no IV (a zero vector in CBC mode), the text forms the
// key as IV too. AES-128 of the block 00112233..eeff under the key 00010203..0e0f is 69c4e0d8..c55a.
TEST(TqmStatUploaderTest, OneTimeCiphersTakeNoIvOrTheKeyAsIv) {
  const Data key = uploaderHexBytes("000102030405060708090a0b0c0d0e0f");
  const Data block = uploaderHexBytes("00112233445566778899aabbccddeeff");
  const Data expected = uploaderHexBytes("69c4e0d86a7b0430d8cdb78070b4c55a");
  constexpr int kAES = TqmEncrypt::kTypeAES128;
  EXPECT_EQ(NSData_TqmEncrypt::tqmEncrypt_encryptByKey(block, key, kAES, TqmEncrypt::kOptionECB), expected);
  // CBC combines the first block with the IV by exclusive or. A zero IV changes nothing, so a
  // single block encrypts to the same bytes as in ECB mode.
  EXPECT_EQ(NSData_TqmEncrypt::tqmEncrypt_encryptByKey(block, key, kAES, TqmEncrypt::kOptionCBC), expected);
  EXPECT_EQ(NSData_TqmEncrypt::tqmEncrypt_decryptByKey(expected, key, kAES, TqmEncrypt::kOptionECB), block);

  const std::string text = "sixteen bytes ok";
  const std::string textKey = "0123456789abcdef";
  const Data textKeyBytes(textKey.begin(), textKey.end());
  const std::optional<Data> keyAsIv = NSString_TqmEncrypt::tqmEncrypt_encryptByStrKey(text, textKey, kAES, 0);
  ASSERT_TRUE(keyAsIv);
  EXPECT_EQ(NSString_TqmEncrypt::tqmEncrypt_encryptByKey(text, textKeyBytes, kAES, 0), keyAsIv);
  // The same text and key give different bytes here, because this form starts from a zero vector
  // and the text form from the key.
  EXPECT_NE(NSData_TqmEncrypt::tqmEncrypt_encryptByStrKey(Data(text.begin(), text.end()), textKey, kAES, 0), keyAsIv);
  EXPECT_EQ(TqmEncrypt::encryptByIv(textKeyBytes, kAES, 0).stringByDecryptData(*keyAsIv, textKeyBytes), text);

  const std::optional<Data> des = TqmEncrypt::encrypt().encryptString("8 bytes!", Data(8, 7));
  ASSERT_TRUE(des);
  EXPECT_EQ(NSData_TqmEncrypt::tqmEncrypt_stringByDecryptByKey(*des, Data(8, 7), TqmEncrypt::kTypeDES, 0), "8 bytes!");
  // "\a" is the byte 7, so this text key is the same as Data(8, 7), eight bytes of value 7.
  EXPECT_EQ(NSData_TqmEncrypt::tqmEncrypt_stringByDecryptByStrKey(*des, "\a\a\a\a\a\a\a\a", TqmEncrypt::kTypeDES, 0),
            "8 bytes!");
  // An unknown cipher type throws at this level instead of giving an empty optional. The uploader
  // maps its key types first, so an unknown one is refused before it gets here.
  EXPECT_THROW(NSData_TqmEncrypt::tqmEncrypt_encryptByKey(block, key, 3, 0), TqmEncryptError);
}

TEST(TqmStatUploaderTest, RecordTextIsZeroPaddedToWholeBlocksOnly) {
  struct Case {
    const char* keyType;
    const char* keyB;
    std::size_t textBytes;
    std::size_t cipherBytes;
  };
  // The sizes sit on a block boundary and one byte past it: 17 bytes need 32 with AES's 16-byte
  // blocks but only 24 with DES's 8-byte ones. The first key is longer than 16 bytes and has to be
  // cut to fit.
  const Case cases[] = {
      {TqmStatV5RecordUploader::kKeyTypeAES128, "0123456789abcdefXYZ", 16, 16},
      {TqmStatV5RecordUploader::kKeyTypeAES128, "0123456789abcdef", 17, 32},
      {TqmStatV5RecordUploader::kKeyTypeDES, "01234567", 16, 16},
      {TqmStatV5RecordUploader::kKeyTypeDES, "01234567", 17, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyType) + " " + std::to_string(c.textBytes));
    // The letter 'v' needs no URL escape, so the record's line has exactly textBytes bytes.
    const std::string value(c.textBytes - 2, 'v');  // "k=" + value
    // Compression is off so that the cipher text can be measured and decrypted directly.
    std::optional<Data> cipher =
        TqmStatV5RecordUploader::_dataForRecords({uploaderTextRecord(value)}, c.keyType, c.keyB, false);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), c.cipherBytes);
    std::optional<Data> plain = TqmStatV5RecordUploader::_decryptBody(*cipher, c.keyType, c.keyB);
    ASSERT_TRUE(plain);
    // The padding is still there after decryption: 17 text bytes in 24 leave 7 zeros at the end.
    EXPECT_EQ(std::string(plain->begin(), plain->end()), "k=" + value + std::string(c.cipherBytes - c.textBytes, '\0'));
  }
  // Two records are joined by CR LF with none after the last.
  std::optional<Data> two = TqmStatV5RecordUploader::_dataForRecords(
      {uploaderTextRecord("ab"), uploaderTextRecord("cd")}, TqmStatV5RecordUploader::kKeyTypeDES, "01234567", false);
  ASSERT_TRUE(two);
  std::optional<Data> plain =
      TqmStatV5RecordUploader::_decryptBody(*two, TqmStatV5RecordUploader::kKeyTypeDES, "01234567");
  ASSERT_TRUE(plain);
  // The joined text is 4 + 2 + 4 = 10 bytes, so 6 zeros fill the second DES block.
  EXPECT_EQ(std::string(plain->begin(), plain->end()), std::string("k=ab\r\nk=cd") + std::string(6, '\0'));
}

// The first two keys are one byte short, 15 for AES and 7 for DES. The third is long enough, so
// only its type can be the cause of the refusal.
TEST(TqmStatUploaderTest, ShortKeysAndUnknownKeyTypesAreRefused) {
  const std::vector<TqmStatV5Record> records{uploaderTextRecord("x")};
  EXPECT_FALSE(TqmStatV5RecordUploader::_dataForRecords(records, TqmStatV5RecordUploader::kKeyTypeAES128,
                                                        "0123456789abcde", true));
  EXPECT_FALSE(
      TqmStatV5RecordUploader::_dataForRecords(records, TqmStatV5RecordUploader::kKeyTypeDES, "0123456", true));
  EXPECT_FALSE(TqmStatV5RecordUploader::_dataForRecords(records, "100003", "0123456789abcdef", true));
  EXPECT_THROW(TqmEncrypt(std::nullopt, 3, TqmEncrypt::kOptionECB).encryptData(Data(8), "01234567"), TqmEncryptError);
}

TEST(TqmStatUploaderTest, PacketHeaderCarriesKeyIdAndEightDigitLength) {
  const Data compressed(517, 0xAB);
  // The key id has 10 bytes, of which only the first 8, "KEYID123", may enter the header.
  std::optional<Data> packet = TqmStatV5RecordUploader::packetFor("KEYID12345", compressed);
  ASSERT_TRUE(packet);
  ASSERT_EQ(packet->size(), 24u + 517u);
  EXPECT_EQ(std::string(packet->begin(), packet->begin() + 24), "VTID   1KEYID12300000517");
  EXPECT_TRUE(std::equal(compressed.begin(), compressed.end(), packet->begin() + 24));

  EXPECT_FALSE(TqmStatV5RecordUploader::packetFor("KEYID12", compressed));  // 7 bytes of key id
  // The last length that fits, next to the first that would need a ninth digit.
  EXPECT_EQ(TqmStatV5RecordUploader::lengthField(99999999), "99999999");
  EXPECT_FALSE(TqmStatV5RecordUploader::lengthField(100000000));
}

TEST(TqmStatUploaderTest, UploadRoundTripsThroughTheLoopbackServer) {
  // Runs once with each reply type, AES-128 first, so both decryption paths of the key exchange
  // are covered.
  for (char cipherType : {'2', '1'}) {
    SCOPED_TRACE(cipherType);
    stattest::StatTestServer stat(cipherType);
    // An unescaped "&" in the second value would look like the start of another pair in the
    // record's line.
    const std::vector<TqmStatV5Record> records{uploaderTextRecord("first value"), uploaderTextRecord("second&third")};
    EXPECT_TRUE(uploaderWithTestFiller().uploadRecords(records, uploaderCommonInfos()));

    const auto queries = stat.keyExchangeQueries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_TRUE(queries[0].starts_with("s="));
    // Skips "s=" and the 16 hex digits of the exchange string, which is random and so cannot be
    // compared with a fixed text.
    EXPECT_EQ(queries[0].substr(2 + 16), "&ver=4.2.1&pid=7&uuid=u%20d&mac=aa%3Abb&imei=dev&type=1,2&uver=1&gver=1");
    EXPECT_EQ(stat.server.requests().front().header("Content-Type"), "application/octet-stream");

    const auto uploads = stat.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].contentType, "application/octet-stream");
    // The upload's query carries the infos under their own names in sorted order, unlike the key
    // exchange with its fixed order and names such as "uuid" for "did".
    EXPECT_EQ(uploads[0].query, "appVersion=4.2.1&channel=7&deviceId=dev&did=u%20d&idfa=&mac=aa%3Abb");
    EXPECT_EQ(uploads[0].lines, (std::vector<std::string>{"k=first%20value", "k=second%26third"}));
  }
  // A channel that is no number cannot add fields to the key exchange.
  EXPECT_NE(TqmStatV5RecordUploader::keyExchangeQuery("aB3dE6gH", {{"channel", Value("7&uver=9")}})
                .find("&pid=7%26uver%3D9&"),
            std::string::npos);
}

TEST(TqmStatUploaderTest, OnlyTwoHundredsCountAsDelivered) {
  struct Case {
    int status;
    bool delivered;
  };
  for (const Case& c : {Case{204, true}, Case{500, false}, Case{302, false}}) {
    SCOPED_TRACE(c.status);
    // A new server for each status keeps the count of uploads at one per case.
    stattest::StatTestServer stat;
    stat.setUploadStatus(c.status);
    platform::LogCapture log;
    EXPECT_EQ(uploaderWithTestFiller().uploadRecords({uploaderTextRecord("x")}, {}), c.delivered);
    // The packet reaches the server whatever the status, so a false result comes from the answer
    // and not from an earlier step.
    ASSERT_EQ(stat.uploads().size(), 1u);
    EXPECT_TRUE(stat.uploads()[0].query.empty());  // no common infos, no query
    EXPECT_EQ(log.contains("_dataByQueryUrl: response error: server trouble"), !c.delivered);
  }
}

TEST(TqmStatUploaderTest, TextQueriesCarryTheirTextBothWaysAndFailOnAnErrorStatus) {
  platform::testing::HttpTestServer server;
  server.route("/text", platform::testing::Reply{.body = "answer \xE2\x9C\x93"});
  server.route("/down", platform::testing::Reply{.status = 503, .body = "later"});
  // The check mark is three UTF-8 bytes, which have to pass unchanged in both directions.
  const std::string question = "question \xE2\x9C\x93";
  EXPECT_EQ(TqmStatV5RecordUploader::_stringByQueryUrl(server.url("/text"), &question, "POST"), "answer \xE2\x9C\x93");
  EXPECT_EQ(TqmStatV5RecordUploader::_stringByQueryUrl(server.url("/text"), nullptr, ""), "answer \xE2\x9C\x93");
  EXPECT_EQ(TqmStatV5RecordUploader::_stringByQueryUrl(server.url("/down"), &question, "POST"), std::nullopt);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, question);
  EXPECT_EQ(requests[1].method, "GET") << "no method means GET";
}

TEST(TqmStatUploaderTest, AnErrorPageOfAnySizeLogsOnlyItsStart) {
  stattest::StatTestServer stat;
  // The body is 12 + 524288 = 524300 bytes long, the size the log line has to report.
  stat.server.route(TqmStatV5RecordUploader::kDataPath,
                    platform::testing::Reply{.status = 500, .body = "maintenance " + std::string(1 << 19, 'x')});
  platform::LogCapture log;
  EXPECT_FALSE(uploaderWithTestFiller().uploadRecords({uploaderTextRecord("x")}, {}));
  std::vector<std::string> lines = log.lines();
  auto line = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("response error: maintenance x") != std::string::npos; });
  ASSERT_NE(line, lines.end());
  // Leaves room for the 200 body bytes, the message before them and the size note after them, yet
  // would catch a log of the whole page.
  EXPECT_LT(line->size(), 400u);
  EXPECT_NE(line->find("(524300 bytes)"), std::string::npos) << *line;
}

// Both cases stop before the key exchange but answer differently: an empty list counts as
// delivered, while a missing filler is a failure.
TEST(TqmStatUploaderTest, NothingIsSentWithoutRecordsOrWithoutKeyFiller) {
  stattest::StatTestServer stat;
  EXPECT_TRUE(uploaderWithTestFiller().uploadRecords({}, uploaderCommonInfos()));
  EXPECT_FALSE(TqmStatV5RecordUploader().uploadRecords({uploaderTextRecord("x")}, uploaderCommonInfos()));
  EXPECT_TRUE(stat.server.requests().empty());
}

TEST(TqmStatUploaderTest, UnknownKeyTypeSendsNoUpload) {
  stattest::StatTestServer stat;
  // keyB and keyId have valid lengths, so the key type is the only reason to refuse. Calling
  // _uploadRecords directly skips the key exchange, so any request the server saw would be the
  // upload itself.
  TqmStatV5RecordUploader::SessionKey key{"0123456789abcdef", "100003", "KID12345"};
  EXPECT_FALSE(uploaderWithTestFiller()._uploadRecords({uploaderTextRecord("x")}, {}, key));
  EXPECT_TRUE(stat.server.requests().empty());
}

}  // namespace
