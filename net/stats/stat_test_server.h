#pragma once
// Tests only: a statistics server on the loopback test server. It answers the key exchange with a
// session key encrypted under the client's exchange string, and reads each upload packet back to
// its record lines, checking the header on the way. The statistics host is pointed at it.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "common/foundation/base64.h"
#include "net/config/commom_url.h"
#include "net/stats/tqm_encrypt.h"
#include "net/stats/tqm_stat_v5_record_uploader.h"
#include "platform/codec/gzip.h"
#include "platform/foundation/ascii.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"

namespace stattest {

// Chosen so that the key texts are whole cipher blocks, as the server pads them.
inline constexpr const char* kTestKeyFiller = "Fi11er08";
inline constexpr const char* kTestKeyBAes = "0123456789abcdef";
inline constexpr const char* kTestKeyBDes = "01234567";
inline constexpr const char* kTestKeyId = "KID12345";

// The exchange string from the hexadecimal the client sent.
inline std::string exchangeFromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(platform::hexDigitValue(hex[i]) * 16 + platform::hexDigitValue(hex[i + 1]));
  }
  return out;
}

// The decoded reply: type character, three length digits, cipher text of "keyB|keyType|keyId".
inline platform::Data keyExchangeReply(char type, std::string_view exchange, std::string_view text,
                                       std::string_view filler = kTestKeyFiller) {
  std::optional<platform::Data> cipher;
  if (type == '1') {
    cipher = TqmEncrypt(std::nullopt, TqmEncrypt::kTypeDES, TqmEncrypt::kOptionECB).encryptString(text, exchange);
  } else {
    const std::string key = std::string(exchange) + std::string(filler);
    cipher = TqmEncrypt::encryptByStrIv(key, TqmEncrypt::kTypeAES128, TqmEncrypt::kOptionCBC).encryptString(text, key);
  }
  EXPECT_TRUE(cipher) << "the reply text must be whole blocks";
  char length[4];
  std::snprintf(length, sizeof length, "%03zu", cipher ? cipher->size() : 0);
  platform::Data reply{static_cast<std::uint8_t>(type)};
  reply.insert(reply.end(), length, length + 3);
  if (cipher) reply.insert(reply.end(), cipher->begin(), cipher->end());
  return reply;
}

inline std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", start)) {
    lines.emplace_back(text.substr(start, at - start));
    start = at + 2;
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

class StatTestServer {
 public:
  struct Upload {
    std::string query;
    std::string contentType;
    std::vector<std::string> lines;
  };

  // AES by default; '1' makes the server hand out a DES key.
  explicit StatTestServer(char cipherType = '2') : cipherType_(cipherType) {
    platform::ServerHosts::shared().set(server_host::kStatistics, server.url(""));
    server.route(TqmStatV5RecordUploader::kStartPath,
                 [this](const platform::testing::ServedRequest& request) { return answerKeyExchange(request); });
    server.route(TqmStatV5RecordUploader::kDataPath,
                 [this](const platform::testing::ServedRequest& request) { return answerUpload(request); });
  }

  // The status the upload path answers with, and a call made while an upload is being answered.
  void setUploadStatus(int status) {
    std::lock_guard lock(mutex_);
    uploadStatus_ = status;
  }
  void setDuringUpload(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    duringUpload_ = std::move(call);
  }

  std::vector<Upload> uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
  }
  std::vector<std::string> keyExchangeQueries() const {
    std::lock_guard lock(mutex_);
    return exchangeQueries_;
  }

  platform::testing::HttpTestServer server;

 private:
  std::string keyB() const { return cipherType_ == '1' ? kTestKeyBDes : kTestKeyBAes; }
  std::string keyType() const {
    return cipherType_ == '1' ? TqmStatV5RecordUploader::kKeyTypeDES : TqmStatV5RecordUploader::kKeyTypeAES128;
  }

  platform::testing::Reply answerKeyExchange(const platform::testing::ServedRequest& request) {
    std::string hex;
    for (const auto& [name, value] : request.formFields()) {
      if (name == "s") hex = value;
    }
    {
      std::lock_guard lock(mutex_);
      exchangeQueries_.push_back(request.query);
    }
    const std::string text = keyB() + "|" + keyType() + "|" + kTestKeyId;
    const platform::Data reply = keyExchangeReply(cipherType_, exchangeFromHex(hex), text);
    return {.status = 200, .body = NSData_Base64Support::encodeToBase64(reply).value_or("")};
  }

  platform::testing::Reply answerUpload(const platform::testing::ServedRequest& request) {
    std::function<void()> during;
    {
      std::lock_guard lock(mutex_);
      during = duringUpload_;
    }
    if (during) during();
    Upload upload{request.query, request.header("Content-Type"), readPacket(request.body)};
    std::lock_guard lock(mutex_);
    uploads_.push_back(std::move(upload));
    return {.status = uploadStatus_, .body = uploadStatus_ >= 300 ? "server trouble" : ""};
  }

  std::vector<std::string> readPacket(const std::string& body) const {
    const std::size_t header = TqmStatV5RecordUploader::kPacketHeaderSize;
    EXPECT_GE(body.size(), header);
    if (body.size() < header) return {};
    EXPECT_EQ(body.substr(0, 16), std::string("VTID   1") + kTestKeyId);
    EXPECT_EQ(std::stoul(body.substr(16, 8)), body.size() - header);
    std::optional<platform::Data> cipher = platform::codec::decompress(std::string_view(body).substr(header));
    EXPECT_TRUE(cipher);
    if (!cipher) return {};
    std::optional<platform::Data> plain = TqmStatV5RecordUploader::_decryptBody(*cipher, keyType(), keyB());
    EXPECT_TRUE(plain);
    if (!plain) return {};
    std::string text(plain->begin(), plain->end());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return splitLines(text);
  }

  const char cipherType_;
  mutable std::mutex mutex_;
  int uploadStatus_ = 200;
  std::function<void()> duringUpload_;
  std::vector<Upload> uploads_;
  std::vector<std::string> exchangeQueries_;
};

}  // namespace stattest
