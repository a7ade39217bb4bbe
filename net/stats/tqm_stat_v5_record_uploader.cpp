/*
 * Turns a list of records into one encrypted, compressed packet and delivers it with two blocking
 * requests. A random exchange string goes out in the first request and also decrypts its reply
 * into a SessionKey; that key then encrypts the records and labels the packet of the second
 * request. A step that fails hands back an empty optional or false, which ends the upload before
 * the later steps run. The key filler is the only state read from the object, so it has to be set
 * before the first upload.
 */
#include "net/stats/tqm_stat_v5_record_uploader.h"

#include <algorithm>
#include <cstdio>

#include "common/foundation/base64.h"
#include "common/foundation/cvn_gzip_utility.h"
#include "net/config/commom_url.h"
#include "net/request/answer_limits.h"
#include "net/stats/tqm_encrypt.h"
#include "net/stats/tqm_stat_extensions.h"
#include "platform/foundation/log.h"
#include "platform/net/http_request.h"
#include "platform/net/server_hosts.h"

namespace {

using platform::Data;

// These are text digits, not numbers: the reply's first byte is compared with the character '1' or
// '2'.
constexpr char kStatReplyTypeDES = '1';
constexpr char kStatReplyTypeAES128 = '2';
constexpr std::size_t kStatReplyPrefixSize = 4;
constexpr std::size_t kStatLargestLength = 99999999;

std::string statInfo(const platform::Dictionary& infos, std::string_view key) {
  return platform::valueFor(infos, key).stringValue();
}

std::string statEncoded(const platform::Dictionary& infos, std::string_view key) {
  return NSString_TqmStat::tqmStat_urlEncode(statInfo(infos, key));
}

// Zero stands for an unknown key type. Both callers test for it before they cut a key or take a
// remainder with it.
std::size_t statBlockSizeForKeyType(std::string_view keyType) {
  if (keyType == TqmStatV5RecordUploader::kKeyTypeDES) return TqmEncrypt::blockSizeForType(TqmEncrypt::kTypeDES);
  if (keyType == TqmStatV5RecordUploader::kKeyTypeAES128) return TqmEncrypt::blockSizeForType(TqmEncrypt::kTypeAES128);
  return 0;
}

// DES in ECB mode, where no IV takes part; AES-128 in CBC mode with the key as its IV too. The key
// is the start of the key text, a block long.
std::optional<Data> statRunBody(bool encrypt, const Data& body, std::string_view keyType, std::string_view key) {
  // A key longer than a block is accepted and cut: "0123456789abcdefXYZ" works as the 16-byte AES
  // key "0123456789abcdef". A shorter one is refused here, since substr would quietly return fewer
  // bytes than the cipher needs.
  const std::size_t block = statBlockSizeForKeyType(keyType);
  if (block == 0 || key.size() < block) return std::nullopt;
  const std::string_view cut = key.substr(0, block);
  if (keyType == TqmStatV5RecordUploader::kKeyTypeDES) {
    constexpr int kDES = TqmEncrypt::kTypeDES;
    constexpr int kECB = TqmEncrypt::kOptionECB;
    return encrypt ? NSData_TqmEncrypt::tqmEncrypt_encryptByStrKey(body, cut, kDES, kECB)
                   : NSData_TqmEncrypt::tqmEncrypt_decryptByStrKey(body, cut, kDES, kECB);
  }
  // Only AES-128 reaches this point: DES has returned above, and an unknown type has a block size
  // of 0.
  const TqmEncrypt cipher = TqmEncrypt::encryptByStrIv(cut, TqmEncrypt::kTypeAES128, TqmEncrypt::kOptionCBC);
  return encrypt ? cipher.encryptData(body, cut) : cipher.decryptData(body, cut);
}

// Empty parts are kept, so the result has one part more than the text has separators: "a||b" gives
// "a", "" and "b". readKeyExchangeReply relies on this when it counts fields.
std::vector<std::string> statSplit(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

}  // namespace

bool TqmStatV5RecordUploader::uploadRecords(const std::vector<TqmStatV5Record>& records,
                                            const platform::Dictionary& commonInfos) const {
  if (records.empty()) return true;
  // The key lives only for this call, so two uploads in a row make two key exchanges.
  std::optional<SessionKey> key = _encryptKeyForEnvironment(commonInfos);
  return key && _uploadRecords(records, commonInfos, *key);
}

// The exchange string travels as hex, so its 8 characters become 16 digits. The "type" list is
// added unescaped, which keeps its comma literal.
std::string TqmStatV5RecordUploader::keyExchangeQuery(std::string_view exchangeString,
                                                      const platform::Dictionary& commonInfos) {
  // "pid" is the numeric channel; escaping it changes nothing for digits and keeps any other text
  // from breaking the query.
  return "s=" + NSString_TqmStat::tqmStat_urlEncode(NSString_TqmStatV5::tqmStat_toHex(exchangeString)) +
         "&ver=" + statEncoded(commonInfos, "appVersion") + "&pid=" + statEncoded(commonInfos, "channel") +
         "&uuid=" + statEncoded(commonInfos, "did") + "&mac=" + statEncoded(commonInfos, "mac") +
         "&imei=" + statEncoded(commonInfos, "deviceId") + "&type=" + _enabledEncryptTypes() + "&uver=1&gver=1";
}

std::optional<TqmStatV5RecordUploader::SessionKey> TqmStatV5RecordUploader::_encryptKeyForEnvironment(
    const platform::Dictionary& commonInfos) const {
  // Checked before any request goes out, because an AES reply can only be read with the filler: 8
  // exchange characters plus 8 filler bytes make the 16-byte key.
  if (keyFiller_.size() != kKeyFillerLength) {
    platform::log("stats", "no statistics key filler of 8 characters is configured; nothing uploaded");
    return std::nullopt;
  }
  // Kept until the reply is read, as it is the key, or the first half of the key, that decrypts
  // it.
  const std::string exchange = NSString_TqmStatV5::tqmStat_randomStringOfLength(kExchangeStringLength);
  const std::string url = platform::ServerHosts::shared().url(server_host::kStatistics, kStartPath) + "?" +
                          keyExchangeQuery(exchange, commonInfos);
  std::optional<Data> answer = _dataByQueryUrl(url, nullptr, "GET");
  if (!answer) return std::nullopt;
  std::optional<Data> reply = NSData_Base64Support::decodeFromBase64(
      std::string_view(reinterpret_cast<const char*>(answer->data()), answer->size()));
  if (!reply) return std::nullopt;
  return readKeyExchangeReply(*reply, exchange, keyFiller_);
}

// Works from the outside in, each check guarding the read that follows. For example "2032"
// followed by 32 cipher bytes passes, because 32 + 4 equals the reply's 36 bytes. The fields'
// contents are not judged here: _dataForRecords refuses an unknown key type or a short keyB, and
// packetFor a short keyId.
std::optional<TqmStatV5RecordUploader::SessionKey> TqmStatV5RecordUploader::readKeyExchangeReply(
    const Data& reply, std::string_view exchangeString, std::string_view keyFiller) {
  if (reply.size() < kStatReplyPrefixSize) return std::nullopt;
  // The fallback 0 matches neither type character, so a missing byte is refused by the next test.
  const std::int8_t type = NSData_TqmStatV5::tqmStat_characterAtIndex(reply, 0).value_or(0);
  if (type != kStatReplyTypeDES && type != kStatReplyTypeAES128) return std::nullopt;
  const std::string lengthText(reply.begin() + 1, reply.begin() + kStatReplyPrefixSize);
  const std::int64_t length = platform::textIntegerValue(lengthText);
  // Three characters can also spell a negative number such as "-12", so the sign is tested before
  // the cast to an unsigned size.
  if (length < 0 || reply.size() != static_cast<std::size_t>(length) + kStatReplyPrefixSize) return std::nullopt;
  const Data cipherText(reply.begin() + kStatReplyPrefixSize, reply.end());
  std::optional<std::string> text;
  if (type == kStatReplyTypeDES) {
    if (exchangeString.size() < TqmEncrypt::blockSizeForType(TqmEncrypt::kTypeDES)) return std::nullopt;
    text = NSData_TqmEncrypt::tqmEncrypt_stringByDecryptByStrKey(cipherText, exchangeString, TqmEncrypt::kTypeDES,
                                                                 TqmEncrypt::kOptionECB);
  } else {
    const std::string key = std::string(exchangeString) + std::string(keyFiller);
    if (key.size() < TqmEncrypt::blockSizeForType(TqmEncrypt::kTypeAES128)) return std::nullopt;
    text = TqmEncrypt::encryptByStrIv(key, TqmEncrypt::kTypeAES128, TqmEncrypt::kOptionCBC)
               .stringByDecryptData(cipherText, key);
  }
  if (!text) return std::nullopt;
  std::vector<std::string> parts = statSplit(*text, '|');
  // A "|" inside a field would shift the fields after it, so any count other than three is
  // refused.
  if (parts.size() != 3) return std::nullopt;
  return SessionKey{std::move(parts[0]), std::move(parts[1]), std::move(parts[2])};
}

std::optional<Data> TqmStatV5RecordUploader::_dataForRecords(const std::vector<TqmStatV5Record>& records,
                                                             std::string_view keyType, std::string_view keyB,
                                                             bool compress) {
  const std::size_t block = statBlockSizeForKeyType(keyType);
  if (block == 0) return std::nullopt;
  std::string text;
  for (const TqmStatV5Record& record : records) {
    if (!text.empty()) text += "\r\n";
    text += record.description();
  }
  Data bytes(text.begin(), text.end());
  // A text of 17 bytes grows to 32 with 16-byte blocks, while one of 16 stays as it is. The
  // remainder test prevents a whole extra block of zeros.
  if (bytes.size() % block != 0) bytes.resize(bytes.size() + block - bytes.size() % block, 0);
  std::optional<Data> encrypted = _encryptBody(bytes, keyType, keyB);
  // Compression comes after encryption, so a reader has to unzip first and decrypt second.
  if (!encrypted || !compress) return encrypted;
  return CvnGzipUtility::gzipData(*encrypted);
}

std::optional<Data> TqmStatV5RecordUploader::packetFor(std::string_view keyId, const Data& compressed) {
  const std::optional<std::string> length = lengthField(compressed.size());
  if (keyId.size() < kKeyIdSize || !length) return std::nullopt;
  Data packet;
  // The constant only sizes the reservation; the header's real length follows from its parts, 4 +
  // 4 + 8 + 8 = 24 bytes, and the two have to be kept in step.
  packet.reserve(kPacketHeaderSize + compressed.size());
  for (std::string_view part : {std::string_view(kPacketMagic), std::string_view(kPacketVersion),
                                keyId.substr(0, kKeyIdSize), std::string_view(*length)}) {
    packet.insert(packet.end(), part.begin(), part.end());
  }
  packet.insert(packet.end(), compressed.begin(), compressed.end());
  return packet;
}

std::optional<std::string> TqmStatV5RecordUploader::lengthField(std::size_t length) {
  // Without this limit snprintf would cut a ninth digit off, and 100000000 would be written as
  // "10000000".
  if (length > kStatLargestLength) return std::nullopt;
  // One byte more than the field, for the terminating null that snprintf writes and the returned
  // string leaves out.
  char digits[kLengthFieldSize + 1];
  std::snprintf(digits, sizeof digits, "%08zu", length);
  return std::string(digits, kLengthFieldSize);
}

bool TqmStatV5RecordUploader::_uploadRecords(const std::vector<TqmStatV5Record>& records,
                                             const platform::Dictionary& commonInfos, const SessionKey& key) const {
  std::string url = platform::ServerHosts::shared().url(server_host::kStatistics, kDataPath);
  if (!commonInfos.empty()) url += "?" + NSDictionary_TqmStatV5::tqmStat_v5Join(commonInfos);
  std::optional<Data> compressed = _dataForRecords(records, key.keyType, key.keyB, true);
  if (!compressed || compressed->empty()) return false;
  std::optional<Data> packet = packetFor(key.keyId, *compressed);
  if (!packet) {
    platform::log("stats", "statistics packet does not fit its header; nothing uploaded");
    return false;
  }
  // Only the presence of an answer counts: a 204 without a body yields empty data, which is still
  // a value and so a delivery.
  return _dataByQueryUrl(url, &*packet, "POST").has_value();
}

std::optional<Data> TqmStatV5RecordUploader::_encryptBody(const Data& body, std::string_view keyType,
                                                          std::string_view key) {
  return statRunBody(true, body, keyType, key);
}

// Zero padding stays on the result, because the encrypted data does not record how many bytes were
// added.
std::optional<Data> TqmStatV5RecordUploader::_decryptBody(const Data& body, std::string_view keyType,
                                                          std::string_view key) {
  return statRunBody(false, body, keyType, key);
}

std::string TqmStatV5RecordUploader::_enabledEncryptTypes() {
  return std::to_string(TqmEncrypt::kTypeDES) + "," + std::to_string(TqmEncrypt::kTypeAES128);
}

std::optional<std::string> TqmStatV5RecordUploader::_stringByQueryUrl(const std::string& url,
                                                                      const std::string* bodyText,
                                                                      std::string_view method) {
  // Null text stays a null body, while empty text becomes an empty one. The optional owns the
  // bytes for as long as the synchronous request needs them.
  std::optional<Data> body;
  if (bodyText) body.emplace(bodyText->begin(), bodyText->end());
  std::optional<Data> answer = _dataByQueryUrl(url, body ? &*body : nullptr, method);
  if (!answer) return std::nullopt;
  return std::string(answer->begin(), answer->end());
}

std::optional<Data> TqmStatV5RecordUploader::_dataByQueryUrl(const std::string& url, const Data* body,
                                                             std::string_view method) {
  std::shared_ptr<platform::HttpRequest> request = platform::HttpRequest::create(url);
  platform::HttpRequestOptions& options = request->options();
  options.method = method.empty() ? "GET" : std::string(method);
  options.cachePolicy = platform::CachePolicy::ignoreCache;
  options.headers.set("Content-Type", "application/octet-stream");
  options.timeoutSeconds = kRequestTimeoutSeconds;
  options.maxBodyBytes = answer_limits::kServerAnswerBytes;
  // A body given with any other method is dropped, and the comparison is case-sensitive.
  if (body && options.method == "POST") options.body = *body;
  const platform::HttpResponse response = request->sendSynchronously();
  if (!response.failed() && response.isSuccessStatus()) return response.body;
  // A failure without a body leaves no log line here; the caller learns of it only from the empty
  // result.
  if (!response.body.empty()) {
    // The start of the body says what went wrong; a server's page of any size never floods the log.
    constexpr std::size_t kLoggedBodyBytes = 200;
    // The smaller of the two sizes keeps the end iterator inside a short body. A 524300-byte page
    // is logged as its first 200 bytes followed by "... (524300 bytes)".
    std::string shown(response.body.begin(), response.body.begin() + std::min(response.body.size(), kLoggedBodyBytes));
    if (response.body.size() > kLoggedBodyBytes) shown += "... (" + std::to_string(response.body.size()) + " bytes)";
    platform::log("stats", "_dataByQueryUrl: response error: " + shown);
  }
  return std::nullopt;
}
