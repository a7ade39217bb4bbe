#pragma once
// The shared disk cache of GET answers, under Library/Caches/HttpCache, one file an address.
//
// It follows the servers' Cache-Control: an answer with max-age is served from disk while it is
// fresh, without asking the server; no-cache always asks first; no-store is never written. A stale
// answer with an ETag or Last-Modified is revalidated, and a 304 serves the stored body. Freshness
// is measured on platform::Clock.
//
// Its files are bounded in bytes: a store that takes them past the bound removes the files written
// longest ago (stored or revalidated), as the image cache does, and the launch's clean trims them
// to the bound. Any thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/value.h"
#include "platform/net/http_response.h"

namespace platform {

class HttpCache {
 public:
  struct Entry {
    std::string url;
    int status = 0;
    HttpHeaders headers;
    Data body;              // as it came over the wire (still gzip-encoded when it was)
    double storedAt = 0;    // seconds since 1970, when the answer arrived or was last revalidated
  };

  // The files in all. The largest answer kept is a full wallpaper (16 MiB): room for a few of them
  // beside many small answers, where nothing bounded the folder and each new wallpaper stayed.
  static constexpr std::uint64_t kDiskMaximumBytes = std::uint64_t{64} << 20;
  // What a store past the bound leaves, so that the files are listed again only after a quarter of
  // the bound more is written, not at every answer.
  static constexpr std::uint64_t kDiskTrimmedBytes = kDiskMaximumBytes / 4 * 3;

  static HttpCache& shared();

  // Requests whose policy is CachePolicy::useDefault use the cache only while this is on (off at
  // start; the application turns it on).
  void setUsedByDefault(bool used) { usedByDefault_ = used; }
  bool isUsedByDefault() const { return usedByDefault_; }

  // A damaged or foreign file reads as absent (and is removed).
  std::optional<Entry> load(const std::string& url) const;
  bool store(const Entry& entry) const;
  void remove(const std::string& url) const;
  void clear() const;
  // The launch's clean: the files written longest ago go until the rest fit the bound.
  void trim() const;

  // Whether an answer with these headers may be kept at all.
  static bool isStorable(int status, const HttpHeaders& headers);
  // Whether the entry may be served at that time without asking the server.
  static bool isFresh(const Entry& entry, double now);
  // Whether the server can be asked to confirm the entry (it has an ETag or Last-Modified).
  static bool canRevalidate(const Entry& entry);

 private:
  HttpCache() = default;
  std::string folder() const;
  std::string pathFor(const std::string& url) const;
  // Callers hold mutex_.
  void trimDisk(std::uint64_t target) const;

  std::atomic<bool> usedByDefault_{false};
  mutable std::mutex mutex_;
  // The files' bytes as counted at the last trim plus what was stored since; none until the first
  // store or trim of a run (or of a home) counts them.
  mutable std::optional<std::uint64_t> diskBytes_;
};

}  // namespace platform
