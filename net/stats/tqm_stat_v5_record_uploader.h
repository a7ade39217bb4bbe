#pragma once
// Sends the cached statistics records to the statistics server in two synchronous requests.
//
// Key exchange: GET <stat host>/start/?s=<hex of 8 random characters S>&ver=..&pid=..&uuid=..&mac=..
// &imei=..&type=1,2&uver=1&gver=1. The answer is Base64 of: one type character ("1" DES, "2"
// AES-128), three decimal digits L, then L bytes of cipher text that decrypt, with S (DES, ECB) or
// with S followed by the 8-character key filler as key and IV (AES-128, CBC), to
// "keyB|keyType|keyId".
//
// Upload: the record lines joined by CR LF, zero-padded to a whole number of cipher blocks,
// encrypted with keyB (keyType "100001" DES ECB, "100002" AES-128 CBC with keyB as IV), gzipped,
// and POSTed to <stat host>/data/?<common infos> behind a 24-byte header: "VTID", "   1", the first
// 8 bytes of keyId and the compressed length as 8 decimal digits with leading zeros.
//
// Anything that does not fit this format (a short key, a short key id, a length beyond 8 digits, a
// reply of the wrong size) fails the upload before anything is read past its end. The key filler is
// configuration shared with the server; without one of 8 bytes nothing is sent.
//
// Runs on the recorder's upload thread; keeps no session state between calls.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/stats/tqm_stat_v5_record.h"
#include "platform/foundation/value.h"

class TqmStatV5RecordUploader {
 public:
  static constexpr const char* kStartPath = "/start/";
  static constexpr const char* kDataPath = "/data/";
  static constexpr const char* kKeyTypeDES = "100001";
  static constexpr const char* kKeyTypeAES128 = "100002";
  static constexpr const char* kPacketMagic = "VTID";
  static constexpr const char* kPacketVersion = "   1";
  static constexpr std::size_t kPacketHeaderSize = 24;
  static constexpr std::size_t kKeyIdSize = 8;
  static constexpr std::size_t kLengthFieldSize = 8;
  static constexpr std::size_t kExchangeStringLength = 8;
  static constexpr std::size_t kKeyFillerLength = 8;
  static constexpr double kRequestTimeoutSeconds = 60;

  struct SessionKey {
    std::string keyB;
    std::string keyType;
    std::string keyId;
  };

  void setKeyFiller(std::string filler) { keyFiller_ = std::move(filler); }
  const std::string& keyFiller() const { return keyFiller_; }

  // True when the records were delivered; an empty list is delivered without a request.
  bool uploadRecords(const std::vector<TqmStatV5Record>& records, const platform::Dictionary& commonInfos) const;

  std::optional<SessionKey> _encryptKeyForEnvironment(const platform::Dictionary& commonInfos) const;
  bool _uploadRecords(const std::vector<TqmStatV5Record>& records, const platform::Dictionary& commonInfos,
                      const SessionKey& key) const;

  // The key-exchange query for the exchange string, in the server's order.
  static std::string keyExchangeQuery(std::string_view exchangeString, const platform::Dictionary& commonInfos);
  // The decoded reply read with the exchange string and the key filler; nothing when it does not
  // fit the format.
  static std::optional<SessionKey> readKeyExchangeReply(const platform::Data& reply, std::string_view exchangeString,
                                                        std::string_view keyFiller);
  // The encrypted (and, with compress, gzipped) record text; nothing for an unknown key type, a key
  // shorter than the cipher's or a cipher or compression failure.
  static std::optional<platform::Data> _dataForRecords(const std::vector<TqmStatV5Record>& records,
                                                       std::string_view keyType, std::string_view keyB, bool compress);
  // The 24-byte header followed by the data; nothing for a key id shorter than 8 bytes or data
  // whose length does not fit 8 digits.
  static std::optional<platform::Data> packetFor(std::string_view keyId, const platform::Data& compressed);
  // The length as 8 decimal digits with leading zeros; nothing beyond 99999999.
  static std::optional<std::string> lengthField(std::size_t length);
  static std::optional<platform::Data> _encryptBody(const platform::Data& body, std::string_view keyType,
                                                    std::string_view key);
  static std::optional<platform::Data> _decryptBody(const platform::Data& body, std::string_view keyType,
                                                    std::string_view key);
  // "1,2": the cipher types this client takes.
  static std::string _enabledEncryptTypes();
  // One synchronous request: the answer's bytes for a 2xx status, nothing otherwise.
  static std::optional<platform::Data> _dataByQueryUrl(const std::string& url, const platform::Data* body,
                                                       std::string_view method);
  // The same with UTF-8 text in and out; nothing in the application sends text this way.
  static std::optional<std::string> _stringByQueryUrl(const std::string& url, const std::string* bodyText,
                                                      std::string_view method);

 private:
  std::string keyFiller_;
};
