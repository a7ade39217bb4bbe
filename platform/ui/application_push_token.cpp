#include "platform/ui/application_push_token.h"

#include "platform/foundation/ascii.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "platform/foundation/sandbox.h"

namespace platform {

namespace {

// The install identifier file holds one short line.
constexpr std::size_t kInstallIdMaximumBytes = 4096;

constexpr const char* kInstallIdFile = "/install-id";
const KeptPlace installIdKept([] { return Sandbox::current().libraryPath() + kInstallIdFile; });

// The kept id: exactly 64 hexadecimal digits, a line end allowed after them.
std::optional<Data> parseInstallId(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  if (text.size() != kPushTokenLength * 2) return std::nullopt;
  Data bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int high = hexDigitValue(text[i]);
    int low = hexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

Data drawInstallId() {
  Data bytes;
  while (bytes.size() < kPushTokenLength) {
    std::uint32_t word = random::arc4random();
    for (int i = 0; i < 4 && bytes.size() < kPushTokenLength; ++i) {
      bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    }
  }
  return bytes;
}

}  // namespace

std::optional<Data> pushTokenForThisInstall(std::string* error) {
  std::string path = Sandbox::current().libraryPath() + kInstallIdFile;
  if (files::exists(path)) {
    std::optional<std::string> kept = files::readText(path, kInstallIdMaximumBytes);
    if (kept) {
      if (std::optional<Data> id = parseInstallId(*kept)) return id;
    }
    log("app", "the install id in " + path + " is damaged; drawing a new one");
  }
  Data id = drawInstallId();
  std::string why;
  if (!files::writeAtomically(path, hexString(id) + "\n", &why)) {
    if (error) *error = "cannot keep the install id in " + path + ": " + why;
    return std::nullopt;
  }
  return id;
}

}  // namespace platform
