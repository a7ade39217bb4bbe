#pragma once
// The statistics server as the fixture server and the tests play it: the key exchange answers with
// a session key encrypted under the client's exchange string (and the key filler), and each upload
// packet is read back to its record lines, checking its header on the way.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fixtures/fixture_server.h"
#include "platform/foundation/value.h"

class StatFixtureAnswer {
 public:
  // Chosen so that the key texts are whole cipher blocks, as the server pads them.
  static constexpr const char* kKeyBAes = "0123456789abcdef";
  static constexpr const char* kKeyBDes = "01234567";
  static constexpr const char* kKeyId = "KID12345";
  // The names the statistics server's routes give their handlers.
  static constexpr const char* kKeyExchangeHandler = "statistics.keyExchange";
  static constexpr const char* kUploadHandler = "statistics.upload";

  // cipherType '2' hands out an AES key, '1' a DES key.
  StatFixtureAnswer(char cipherType, std::string keyFiller) : cipherType_(cipherType), keyFiller_(std::move(keyFiller)) {}

  // The base64 reply to a key exchange request (its "s" field carries the exchange string in hex).
  std::string keyExchangeBody(const platform::fixtures::ServedRequest& request) const;
  // The record lines of an upload packet; nothing, with what is wrong, when it does not read.
  std::optional<std::vector<std::string>> readPacket(std::string_view body, std::string* error) const;

  // Registers both handlers with the server; uploads are recorded with their lines ("lines").
  static void install(platform::fixtures::FixtureServer& server, std::string keyFiller);

  // The decoded reply: type character, three length digits, cipher text of "keyB|keyType|keyId";
  // nothing when the text is not whole cipher blocks.
  static std::optional<platform::Data> keyExchangeReply(char type, std::string_view exchange, std::string_view text,
                                                        std::string_view filler);
  static std::string exchangeFromHex(std::string_view hex);
  static std::vector<std::string> splitLines(std::string_view text);

 private:
  std::string keyB() const;
  std::string keyType() const;

  char cipherType_;
  std::string keyFiller_;
};
