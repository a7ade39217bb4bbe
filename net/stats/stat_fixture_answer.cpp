/*
 * Plays the server's side of the statistics protocol. A key exchange request yields a session key,
 * enciphered under the string the client sent and returned as base64; an upload packet is then
 * checked, inflated, decrypted with that same key and split into record lines. The cipher type
 * given at construction picks both the key handed out and the one used for reading, so one object
 * must serve both steps. install() ties the two steps to a fixture server's handlers.
 */
#include "net/stats/stat_fixture_answer.h"

#include <cstdio>

#include "common/foundation/base64.h"
#include "net/stats/tqm_encrypt.h"
#include "net/stats/tqm_stat_v5_record_uploader.h"
#include "platform/codec/gzip.h"
#include "platform/foundation/ascii.h"

std::string StatFixtureAnswer::keyB() const { return cipherType_ == '1' ? kKeyBDes : kKeyBAes; }

std::string StatFixtureAnswer::keyType() const {
  return cipherType_ == '1' ? TqmStatV5RecordUploader::kKeyTypeDES : TqmStatV5RecordUploader::kKeyTypeAES128;
}

// Two digits make one byte, so "4142" becomes "AB" (4 * 16 + 1 = 65). An odd last digit is
// dropped.
std::string StatFixtureAnswer::exchangeFromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(platform::hexDigitValue(hex[i]) * 16 + platform::hexDigitValue(hex[i + 1]));
  }
  return out;
}

std::vector<std::string> StatFixtureAnswer::splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", start)) {
    lines.emplace_back(text.substr(start, at - start));
    start = at + 2;
  }
  // The rest after the last break is kept even when empty: "a\r\nb" gives two lines, "a\r\n" gives
  // "a" and an empty one, and empty text gives one empty line.
  lines.emplace_back(text.substr(start));
  return lines;
}

std::optional<platform::Data> StatFixtureAnswer::keyExchangeReply(char type, std::string_view exchange,
                                                                  std::string_view text, std::string_view filler) {
  std::optional<platform::Data> cipher;
  if (type == '1') {
    cipher = TqmEncrypt(std::nullopt, TqmEncrypt::kTypeDES, TqmEncrypt::kOptionECB).encryptString(text, exchange);
  } else {
    // AES-128 needs a 16-byte key, so the filler must bring the exchange string up to that length;
    // DES above uses the exchange string alone.
    const std::string key = std::string(exchange) + std::string(filler);
    cipher = TqmEncrypt::encryptByStrIv(key, TqmEncrypt::kTypeAES128, TqmEncrypt::kOptionCBC).encryptString(text, key);
  }
  if (!cipher) return std::nullopt;
  char length[4];
  // The length is padded to three digits, so 32 cipher bytes are announced as "032". The buffer's
  // fourth byte holds the terminator, which is not copied into the reply.
  std::snprintf(length, sizeof length, "%03zu", cipher->size());
  platform::Data reply{static_cast<std::uint8_t>(type)};
  reply.insert(reply.end(), length, length + 3);
  reply.insert(reply.end(), cipher->begin(), cipher->end());
  return reply;
}

std::string StatFixtureAnswer::keyExchangeBody(const platform::fixtures::ServedRequest& request) const {
  std::string hex;
  for (const auto& [name, value] : request.formFields()) {
    // If the field is repeated, the last one counts.
    if (name == "s") hex = value;
  }
  const std::string text = keyB() + "|" + keyType() + "|" + kKeyId;
  std::optional<platform::Data> reply = keyExchangeReply(cipherType_, exchangeFromHex(hex), text, keyFiller_);
  return reply ? NSData_Base64Support::encodeToBase64(*reply).value_or("") : "";
}

std::optional<std::vector<std::string>> StatFixtureAnswer::readPacket(std::string_view body, std::string* error) const {
  const std::size_t header = TqmStatV5RecordUploader::kPacketHeaderSize;
  auto fail = [error](std::string reason) -> std::optional<std::vector<std::string>> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  if (body.size() < header) return fail("the packet is shorter than its header");
  // The first 16 characters are an 8-character tag and the 8-character key id; the next 8 hold the
  // body length in decimal, without the header.
  if (body.substr(0, 16) != std::string("VTID   1") + kKeyId) return fail("the header names another key");
  const std::string length(body.substr(16, 8));
  if (std::strtoul(length.c_str(), nullptr, 10) != body.size() - header) return fail("the length field is wrong");
  // The client compresses after encrypting, so the body is inflated first and decrypted second.
  std::optional<platform::Data> cipher = platform::codec::decompress(body.substr(header));
  if (!cipher) return fail("the body does not inflate");
  std::optional<platform::Data> plain = TqmStatV5RecordUploader::_decryptBody(*cipher, keyType(), keyB());
  if (!plain) return fail("the body does not decrypt");
  // Zero bytes at the end are block padding and would otherwise stick to the last line.
  std::string text(plain->begin(), plain->end());
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return splitLines(text);
}

void StatFixtureAnswer::install(platform::fixtures::FixtureServer& server, std::string keyFiller) {
  using platform::fixtures::FixtureServer;
  using platform::fixtures::Reply;
  using platform::fixtures::ServedRequest;
  // Both handlers share ownership of this object, so it lives on after install() returns.
  auto answer = std::make_shared<StatFixtureAnswer>('2', std::move(keyFiller));
  server.registerHandler(kKeyExchangeHandler, [answer](const ServedRequest& request, FixtureServer&) {
    return Reply{.status = 200, .body = answer->keyExchangeBody(request)};
  });
  server.registerHandler(kUploadHandler, [answer](const ServedRequest& request, FixtureServer& fixtures) {
    std::string error;
    std::optional<std::vector<std::string>> lines = answer->readPacket(request.body, &error);
    platform::Array recorded;
    for (const std::string& line : lines.value_or(std::vector<std::string>{})) recorded.emplace_back(line);
    platform::Dictionary extra{{"lines", platform::Value(std::move(recorded))}};
    if (!lines) extra["error"] = platform::Value(error);
    // Recorded before the answer is chosen, so a packet that does not read is also kept, with its
    // error and no lines.
    fixtures.record("stat", request, extra);
    if (!lines) return Reply{.status = 400, .body = error};
    return Reply{.status = 200};
  });
}
