// The statistics cache files lie in Documents and the key-exchange reply comes from the statistics
// host. Whatever they hold: a collection read from a cache file can be saved again, and a reply,
// raw or well enciphered around any text, gives either nothing or a key the upload handles safely.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "net/stats/tqm_encrypt.h"
#include "net/stats/tqm_stat_v5_record.h"
#include "net/stats/tqm_stat_v5_record_uploader.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/fuzz_folder.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

constexpr std::string_view kFuzzExchange = "abcdefgh";
constexpr std::string_view kFuzzFiller = "12345678";

void checkCacheFile(std::string_view bytes) {
  const std::string folder = TqmStatV5RecordCollection::cacheDirectory();
  platform::files::remove(folder);  // damaged files kept aside would pile up
  const std::string path = TqmStatV5RecordCollection::cachePath("fuzz");
  if (!platform::files::writeFile(path, bytes)) std::abort();
  std::shared_ptr<TqmStatV5RecordCollection> loaded = TqmStatV5RecordCollection::fromCache("fuzz");
  if (!loaded) return;
  for (const TqmStatV5RecordPtr& record : loaded->all()) {
    record->recordName();
    record->time();
    record->description();
  }
  loaded->setModified(true);
  if (!loaded->save()) __builtin_trap();  // what loads must save, or later records are never kept
}

void useKey(const TqmStatV5RecordUploader::SessionKey& key) {
  const TqmStatV5Record record(nullptr, "fuzz");
  if (auto data = TqmStatV5RecordUploader::_dataForRecords({record}, key.keyType, key.keyB, true)) {
    TqmStatV5RecordUploader::packetFor(key.keyId, *data);
  }
}

// The reply the host would send for this text: type '2', four length digits, the AES cipher text.
platform::Data enciphered(std::string_view text) {
  const std::string key = std::string(kFuzzExchange) + std::string(kFuzzFiller);
  std::optional<platform::Data> cipher =
      TqmEncrypt::encryptByStrIv(key, TqmEncrypt::kTypeAES128, TqmEncrypt::kOptionCBC).encryptString(text, key);
  if (!cipher || cipher->size() > 999) return {};
  std::string length = std::to_string(cipher->size());
  length.insert(0, 3 - length.size(), '0');
  platform::Data reply;
  reply.push_back(static_cast<std::uint8_t>('2'));
  reply.insert(reply.end(), length.begin(), length.end());
  reply.insert(reply.end(), cipher->begin(), cipher->end());
  return reply;
}

void checkReply(std::string_view bytes) {
  const platform::Data raw(bytes.begin(), bytes.end());
  if (auto key = TqmStatV5RecordUploader::readKeyExchangeReply(raw, kFuzzExchange, kFuzzFiller)) useKey(*key);
  const platform::Data wrapped = enciphered(bytes);
  if (wrapped.empty()) return;
  auto key = TqmStatV5RecordUploader::readKeyExchangeReply(wrapped, kFuzzExchange, kFuzzFiller);
  const bool threeParts = std::count(bytes.begin(), bytes.end(), '|') == 2;
  if (key && !threeParts) __builtin_trap();
  if (key) useKey(*key);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      "0123456789abcdef|100002|KEYID001",
      "short|100001|k",
      R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>records</key><array><dict>)"
      R"(<key>actionname</key><string>launch</string><key>actiontime</key><date>2026-01-01T00:00:00Z</date>)"
      R"(<key>n</key><integer>3</integer></dict></array></dict></plist>)",
  });
  platform::Sandbox::setHome(platform::testing::fuzzFolder("bc-stats-fuzz"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkCacheFile(bytes);
  checkReply(bytes);
  return 0;
}
