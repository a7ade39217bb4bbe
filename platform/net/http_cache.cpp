#include "platform/net/http_cache.h"

#include <charconv>

#include "platform/crypto/digest.h"
#include "platform/foundation/ascii.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/disk_trim.h"

namespace platform {

namespace {

// The largest cached answer read back; a bigger file is not one this cache wrote.
constexpr std::size_t kCachedEntryMaximumBytes = 32u << 20;

constexpr std::string_view kMagic = "HttpCache 1";

struct CacheControl {
  bool noStore = false;
  bool noCache = false;
  std::optional<double> maxAge;
};

CacheControl parseCacheControl(const HttpHeaders& headers) {
  CacheControl control;
  std::string value = asciiLowercase(headers.value("Cache-Control"));
  std::size_t start = 0;
  while (start < value.size()) {
    std::size_t end = value.find(',', start);
    if (end == std::string::npos) end = value.size();
    std::string_view directive(value.data() + start, end - start);
    while (!directive.empty() && directive.front() == ' ') directive.remove_prefix(1);
    while (!directive.empty() && directive.back() == ' ') directive.remove_suffix(1);
    if (directive == "no-store") {
      control.noStore = true;
    } else if (directive == "no-cache") {
      control.noCache = true;
    } else if (directive.starts_with("max-age=")) {
      double seconds = 0;
      auto [ptr, error] = std::from_chars(directive.data() + 8, directive.data() + directive.size(), seconds);
      if (error == std::errc()) control.maxAge = seconds;
    }
    start = end + 1;
  }
  return control;
}

// Splits off one line ending in "\n"; false when no line is left.
bool takeLine(std::string_view& text, std::string_view& line) {
  std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

std::optional<HttpCache::Entry> parseEntry(std::string_view text) {
  HttpCache::Entry entry;
  std::string_view line;
  if (!takeLine(text, line) || line != kMagic || !takeLine(text, line)) return std::nullopt;
  entry.url = std::string(line);
  if (!takeLine(text, line) || std::from_chars(line.data(), line.data() + line.size(), entry.status).ec != std::errc()) {
    return std::nullopt;
  }
  if (!takeLine(text, line) ||
      std::from_chars(line.data(), line.data() + line.size(), entry.storedAt).ec != std::errc()) {
    return std::nullopt;
  }
  while (true) {
    if (!takeLine(text, line)) return std::nullopt;
    if (line.empty()) break;
    std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos) return std::nullopt;
    entry.headers.add(std::string(line.substr(0, colon)), std::string(line.substr(colon + 2)));
  }
  entry.body.assign(text.begin(), text.end());
  return entry;
}

std::string serialize(const HttpCache::Entry& entry) {
  // Written exactly: a time rounded up would lie ahead of a read in the same millisecond, which then
  // took the fresh answer for one stored in the future.
  char storedAt[64];
  const auto written = std::to_chars(storedAt, storedAt + sizeof(storedAt), entry.storedAt);
  std::string text = std::string(kMagic) + "\n" + entry.url + "\n" + std::to_string(entry.status) + "\n" +
                     std::string(storedAt, written.ptr) + "\n";
  for (const auto& [name, value] : entry.headers.fields()) text += name + ": " + value + "\n";
  text += "\n";
  text.append(entry.body.begin(), entry.body.end());
  return text;
}

bool fitsOnOneLine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

HttpCache& HttpCache::shared() {
  static HttpCache* cache = [] {
    auto* created = new HttpCache();
    registerReset("net.HttpCache", [created] {
      created->setUsedByDefault(false);
      std::lock_guard lock(created->mutex_);
      created->diskBytes_.reset();
    });
    return created;
  }();
  return *cache;
}

std::string HttpCache::folder() const { return Sandbox::current().cachesPath() + "/HttpCache"; }

namespace {
const KeptPlace httpCacheKept([] { return Sandbox::current().cachesPath() + "/HttpCache"; });
}  // namespace

std::string HttpCache::pathFor(const std::string& url) const { return folder() + "/" + crypto::md5Hex(url); }

std::optional<HttpCache::Entry> HttpCache::load(const std::string& url) const {
  const std::string path = pathFor(url);
  std::optional<std::string> text = files::readText(path, kCachedEntryMaximumBytes);
  if (!text) return std::nullopt;
  std::optional<Entry> entry = parseEntry(*text);
  if (!entry || entry->url != url) {
    files::remove(path);
    return std::nullopt;
  }
  return entry;
}

bool HttpCache::store(const Entry& entry) const {
  if (!fitsOnOneLine(entry.url)) return false;
  for (const auto& [name, value] : entry.headers.fields()) {
    if (!fitsOnOneLine(name) || !fitsOnOneLine(value)) return false;
  }
  const std::string text = serialize(entry);
  if (text.size() > kCachedEntryMaximumBytes) return false;  // it would never be read back
  if (!files::createDirectories(folder()) ||
      !files::writeAtomically(pathFor(entry.url), text, nullptr, 0644, files::Durability::Replaceable)) {
    return false;
  }
  std::lock_guard lock(mutex_);
  // The first store of a run counts the folder, the new file with it.
  if (diskBytes_) {
    *diskBytes_ += text.size();
  } else {
    trimDisk(kDiskMaximumBytes);
  }
  if (*diskBytes_ > kDiskMaximumBytes) trimDisk(kDiskTrimmedBytes);
  return true;
}

void HttpCache::remove(const std::string& url) const { files::remove(pathFor(url)); }

void HttpCache::clear() const {
  std::lock_guard lock(mutex_);
  files::remove(folder());
  diskBytes_ = 0;
}

void HttpCache::trim() const {
  std::lock_guard lock(mutex_);
  trimDisk(kDiskMaximumBytes);
}

// Written longest ago goes first: an answer is written when it comes and again when the server
// confirms it, so what goes is what was neither fetched nor confirmed for the longest time.
void HttpCache::trimDisk(std::uint64_t target) const {
  const DiskTrim trim = trimOldestFirst(folder(), target);
  if (trim.removed > 0) {
    log("net", "the HTTP cache's files passed " + std::to_string(kDiskMaximumBytes) + " bytes: the " +
                   std::to_string(trim.removed) + " written longest ago are removed");
  }
  diskBytes_ = trim.bytesLeft;
}

bool HttpCache::isStorable(int status, const HttpHeaders& headers) {
  if (status != 200) return false;
  CacheControl control = parseCacheControl(headers);
  if (control.noStore) return false;
  return control.maxAge.value_or(0) > 0 || headers.contains("ETag") || headers.contains("Last-Modified");
}

bool HttpCache::isFresh(const Entry& entry, double now) {
  CacheControl control = parseCacheControl(entry.headers);
  return !control.noCache && control.maxAge && now >= entry.storedAt && now - entry.storedAt < *control.maxAge;
}

bool HttpCache::canRevalidate(const Entry& entry) {
  return entry.headers.contains("ETag") || entry.headers.contains("Last-Modified");
}

}  // namespace platform
