#include "platform/net/curl_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/codec/gzip.h"
#include "platform/crypto/library_lifetime.h"
#include "platform/foundation/ascii.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/number_text.h"
#include "platform/net/bandwidth_throttle.h"
#include "platform/net/http_cache.h"
#include "platform/net/loopback_port_map.h"
#include "platform/net/server_hosts.h"
#include "platform/net/request_timeout_limit.h"

namespace platform {

namespace {

constexpr double kConnectTimeoutSeconds = 10;
constexpr double kDefaultTimeoutSeconds = 60;

HttpErrorClass classify(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return HttpErrorClass::none;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return HttpErrorClass::connectionFailure;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpErrorClass::timedOut;
    default:
      return HttpErrorClass::other;
  }
}

bool isFollowedRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<std::int64_t> parseNumber(std::string_view text) {
  std::optional<std::int64_t> number = parseWholeNumber<std::int64_t>(trimAsciiSpace(text));
  if (number && *number < 0) return std::nullopt;
  return number;
}

// "bytes 100-199/200" gives (100, 200); "bytes */200" gives (nothing, 200).
struct ContentRange {
  std::optional<std::int64_t> first;
  std::optional<std::int64_t> total;
};

ContentRange parseContentRange(std::string_view text) {
  ContentRange range;
  text = trimAsciiSpace(text);
  if (!text.starts_with("bytes ")) return range;
  text.remove_prefix(6);
  std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return range;
  range.total = parseNumber(text.substr(slash + 1));
  std::string_view span = text.substr(0, slash);
  range.first = parseNumber(span.substr(0, span.find('-')));
  return range;
}

// The address a Location header leads to, resolved against the address that answered.
std::string resolveLocation(const std::string& base, const std::string& location) {
  std::string resolved = location;
  CURLU* url = curl_url();
  char* full = nullptr;
  if (url && curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_URL, &full, 0) == CURLUE_OK) {
    resolved = full;
  }
  curl_free(full);
  curl_url_cleanup(url);
  return resolved;
}

bool usesCache(CachePolicy policy) {
  return policy == CachePolicy::useCache ||
         (policy == CachePolicy::useDefault && HttpCache::shared().isUsedByDefault());
}

}  // namespace

void initializeCurl() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The network thread sets the library up at its first transfer and is never joined: the TLS
    // library under it must not be freed at exit while it may still be setting up.
    crypto::keepLibraryUntilExit();
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

struct CurlTransfer::Impl {
  enum class Sink { memory, file, discard };

  HttpRequestOptions options;
  TransferEvents* events = nullptr;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  curl_slist* connectTo = nullptr;
  curl_mime* mime = nullptr;
  std::string postFields;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  int attempts = 0;
  HttpResponse response;

  // The header block being read: one a response, redirects and interim answers included.
  int blockStatus = 0;
  HttpHeaders blockHeaders;
  int redirects = 0;

  Sink sink = Sink::memory;
  std::int64_t received = 0;
  std::int64_t expected = -1;
  std::FILE* file = nullptr;
  std::int64_t resumeOffset = 0;
  bool resumedWhole = false;  // a 416 says the partial file already holds everything
  bool wroteTemporary = false;  // this transfer opened the temporary file
  bool partialRefused = false;  // the server cannot continue the partial file
  bool downloadComplete = false;
  std::string abortReason;

  // The cellular limit this attempt runs under (0: none) and when, on the clock, it went out.
  std::int64_t bandwidthLimit = 0;
  double limitedSince = 0;

  // The time-out counts the time without data, sent or received: a body that keeps coming, however
  // slowly, is never cut. Real time, as the transfer itself runs in it, whatever the installed clock.
  std::chrono::steady_clock::time_point lastData;
  curl_off_t bytesMoved = 0;
  bool stalled = false;

  bool cacheable = false;
  std::optional<HttpCache::Entry> cached;
  bool revalidating = false;

  Impl(HttpRequestOptions o, TransferEvents* e) : options(std::move(o)), events(e) {
    if (options.timeoutSeconds <= 0) options.timeoutSeconds = kDefaultTimeoutSeconds;
    if (std::optional<double> limit = requestTimeoutLimit()) options.timeoutSeconds = std::min(options.timeoutSeconds, *limit);
    response.url = options.url;
    response.defaultTextEncoding = options.textEncoding;
  }

  ~Impl() {
    closeFile();
    // A download cancelled on the way keeps its part only to resume from it.
    if (wroteTemporary && !downloadComplete && !options.allowsResume) files::remove(options.temporaryPath());
    releaseAttempt();
    if (easy) curl_easy_cleanup(easy);
  }

  void releaseAttempt() {
    curl_slist_free_all(headerList);
    headerList = nullptr;
    curl_slist_free_all(connectTo);
    connectTo = nullptr;
    curl_mime_free(mime);
    mime = nullptr;
  }

  Step fail(HttpErrorClass errorClass, std::string description) {
    response.errorClass = errorClass;
    response.errorDescription = std::move(description);
    return Step::done;
  }

  Step begin() {
    if (options.url.empty()) return fail(HttpErrorClass::other, "The request has no address");
    if (ServerHosts::isUnsetHostUrl(options.url)) {
      return fail(HttpErrorClass::connectionFailure, "No connection: no server is set for " + loggableUrl(options.url));
    }
    cacheable = options.methodToSend() == "GET" && options.downloadPath.empty() && usesCache(options.cachePolicy);
    if (cacheable) cached = HttpCache::shared().load(options.url);
    if (cached && HttpCache::isFresh(*cached, nowSince1970())) {
      if (events) events->started();
      serveEntry(*cached);
      return Step::done;
    }
    revalidating = cached && HttpCache::canRevalidate(*cached);
    // Only a request that goes out loads the library (curl_library.cpp): one refused above or
    // served from the cache never does.
    initializeCurl();
    easy = curl_easy_init();
    if (!easy) return fail(HttpErrorClass::other, "The network library could not start a request");
    return prepareAttempt();
  }

  Step prepareAttempt() {
    ++attempts;
    blockStatus = 0;
    blockHeaders = {};
    redirects = 0;
    sink = Sink::memory;
    received = 0;
    expected = -1;
    resumeOffset = 0;
    resumedWhole = false;
    abortReason.clear();
    markData();
    bytesMoved = 0;
    stalled = false;
    response.status = 0;
    response.headers = {};
    response.body.clear();
    response.expectedLength = -1;
    errorBuffer[0] = '\0';
    curl_easy_reset(easy);
    releaseAttempt();
    if (!configure()) return Step::done;
    if (attempts == 1 && events) events->started();
    return Step::send;
  }

  bool configure() {
    const long timeoutMs = static_cast<long>(options.timeoutSeconds * 1000);
    curl_easy_setopt(easy, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     std::min(timeoutMs, static_cast<long>(kConnectTimeoutSeconds * 1000)));
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (!options.persistentConnection) curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    for (const std::string& entry : LoopbackPortMap::shared().connectToEntries()) {
      connectTo = curl_slist_append(connectTo, entry.c_str());
    }
    if (connectTo) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
    limitBandwidth();
    if (!options.downloadPath.empty()) prepareResume();
    configureHeaders();
    return configureMethodAndBody();
  }

  void limitBandwidth() {
    const curl_off_t limit = BandwidthThrottle::limitForNewTransfer();
    bandwidthLimit = limit;
    limitedSince = monotonicSeconds();
    if (limit == 0) return;
    curl_easy_setopt(easy, CURLOPT_MAX_RECV_SPEED_LARGE, limit);
    curl_easy_setopt(easy, CURLOPT_MAX_SEND_SPEED_LARGE, limit);
    BandwidthThrottle::countThrottledTransfer();
  }

  void prepareResume() {
    const std::string temporary = options.temporaryPath();
    if (!options.allowsResume) {
      files::remove(temporary);
      return;
    }
    std::optional<std::uint64_t> size = files::fileSize(temporary);
    if (!size || *size == 0) return;
    resumeOffset = static_cast<std::int64_t>(*size);
    const std::string range = std::to_string(resumeOffset) + "-";  // curl keeps its own copy
    curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
  }

  bool configureMethodAndBody() {
    const std::string method = options.methodToSend();
    if (method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
      return true;
    }
    if (method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      return true;
    }
    if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (options.isMultipart()) return configureMultipart();
    if (!options.form.empty()) {
      postFields = urlEncodedForm();
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postFields.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postFields.c_str());
      return true;
    }
    static const char kEmpty[] = "";
    const char* bytes = options.body.empty() ? kEmpty : reinterpret_cast<const char*>(options.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, bytes);
    return true;
  }

  std::string escaped(std::string_view text) const {
    // curl reads a length of 0 as "up to the terminating zero", which an empty view need not have.
    if (text.empty()) return {};
    char* escapedText = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
    std::string result = escapedText ? escapedText : "";
    curl_free(escapedText);
    return result;
  }

  std::string urlEncodedForm() const {
    std::string encoded;
    for (const FormPart& part : options.form) {
      if (!encoded.empty()) encoded += '&';
      encoded += escaped(part.name) + "=" +
                 escaped(std::string_view(reinterpret_cast<const char*>(part.content.data()), part.content.size()));
    }
    return encoded;
  }

  bool configureMultipart() {
    mime = curl_mime_init(easy);
    for (const FormPart& part : options.form) {
      curl_mimepart* mimePart = curl_mime_addpart(mime);
      curl_mime_name(mimePart, part.name.c_str());
      if (part.source == FormPart::Source::file) {
        if (curl_mime_filedata(mimePart, part.filePath.c_str()) != CURLE_OK) {
          fail(HttpErrorClass::other, "Cannot read the file to send: " + part.filePath);
          return false;
        }
      } else {
        curl_mime_data(mimePart, reinterpret_cast<const char*>(part.content.data()), part.content.size());
      }
      if (part.source == FormPart::Source::field) continue;
      if (!part.fileName.empty()) curl_mime_filename(mimePart, part.fileName.c_str());
      curl_mime_type(mimePart, part.contentType.empty() ? "application/octet-stream" : part.contentType.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
    return true;
  }

  void configureHeaders() {
    HttpHeaders headers = options.headers;
    if (!options.persistentConnection) headers.set("Connection", "close");
    if (options.downloadPath.empty() && !headers.contains("Accept-Encoding")) headers.set("Accept-Encoding", "gzip");
    if (revalidating) {
      std::string etag = cached->headers.value("ETag");
      std::string modified = cached->headers.value("Last-Modified");
      if (!etag.empty()) headers.set("If-None-Match", etag);
      if (!modified.empty()) headers.set("If-Modified-Since", modified);
    }
    for (const auto& [name, value] : headers.fields()) {
      // curl sends "Name;" as a header with an empty value.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      headerList = curl_slist_append(headerList, line.c_str());
    }
    // Waiting for "100 Continue" only slows a large body down against servers that never send it;
    // "Expect:" keeps curl from asking.
    headerList = curl_slist_append(headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    static_cast<Impl*>(self)->markData();
    static_cast<Impl*>(self)->headerLine(std::string_view(data, size * count));
    return size * count;
  }

  // curl calls it at every turn of the transfer, data or none; non-zero ends the transfer.
  static int onProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    return static_cast<Impl*>(self)->checkForData(received + sent) ? 0 : 1;
  }

  void markData() { lastData = std::chrono::steady_clock::now(); }

  std::chrono::steady_clock::time_point stallDate() const {
    return lastData + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(options.timeoutSeconds));
  }

  // False once the transfer has gone the time-out without a byte either way.
  bool checkForData(curl_off_t moved) {
    if (moved != bytesMoved) {
      bytesMoved = moved;
      markData();
    } else if (std::chrono::steady_clock::now() >= stallDate()) {
      stalled = true;
    }
    return !stalled;
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    return static_cast<Impl*>(self)->bodyBytes(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data), size * count));
  }

  void headerLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      std::size_t space = line.find(' ');
      blockStatus = space == std::string_view::npos ? 0 : static_cast<int>(parseNumber(line.substr(space + 1, 3)).value_or(0));
      blockHeaders = {};
    } else if (line.empty()) {
      endOfHeaderBlock();
    } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      blockHeaders.add(std::string(trimAsciiSpace(line.substr(0, colon))),
                       std::string(trimAsciiSpace(line.substr(colon + 1))));
    }
  }

  void endOfHeaderBlock() {
    if (blockStatus < 200) return;  // an interim answer such as 100 Continue
    const std::string location = blockHeaders.value("Location");
    if (isFollowedRedirect(blockStatus) && !location.empty() && redirects < options.maxRedirects) {
      ++redirects;
      char* current = nullptr;
      curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
      const std::string next = resolveLocation(current ? current : options.url, location);
      if (events) {
        events->redirected(next);
        events->started();
      }
      return;
    }
    response.status = blockStatus;
    response.headers = std::move(blockHeaders);
    response.expectedLength = parseNumber(response.headers.value("Content-Length")).value_or(-1);
    expected = response.expectedLength;
    if (!options.downloadPath.empty()) chooseDownloadSink();
    if (revalidating && response.status == 304) return;  // told from the stored answer at the end
    if (events) events->headers(response.status, response.headers, expected);
  }

  void chooseDownloadSink() {
    const int status = response.status;
    if (status == 206 && resumeOffset > 0) {
      ContentRange range = parseContentRange(response.headers.value("Content-Range"));
      if (range.first != resumeOffset) {
        abortReason = "The server resumed the download at another place";
        partialRefused = true;
        return;
      }
      openFile("ab");
      received = resumeOffset;
      if (expected >= 0) expected += resumeOffset;
    } else if (status >= 200 && status < 300) {
      resumeOffset = 0;
      openFile("wb");
    } else if (status == 416 && resumeOffset > 0) {
      sink = Sink::discard;
      resumedWhole = parseContentRange(response.headers.value("Content-Range")).total == resumeOffset;
    }
  }

  void openFile(const char* mode) {
    const std::string temporary = options.temporaryPath();
    files::createDirectories(std::filesystem::path(temporary).parent_path().string());
    file = std::fopen(temporary.c_str(), mode);
    if (!file) {
      abortReason = "Cannot write the download to " + temporary;
      return;
    }
    wroteTemporary = true;
    sink = Sink::file;
  }

  void closeFile() {
    if (file && std::fclose(file) != 0 && abortReason.empty()) {
      abortReason = "Cannot finish writing the download to " + options.temporaryPath();
    }
    file = nullptr;
  }

  size_t bodyBytes(std::span<const std::uint8_t> chunk) {
    markData();
    if (!abortReason.empty()) return 0;  // curl then ends the transfer with a write error
    if (sink != Sink::discard && received + static_cast<std::int64_t>(chunk.size()) > options.bodyLimit()) {
      abortReason = "The answer from " + loggableUrl(options.url) + " is larger than " +
                    std::to_string(options.bodyLimit()) + " bytes";
      response.bodyTooLarge = true;
      log("net", abortReason);
      return 0;
    }
    if (sink == Sink::file) {
      if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) {
        abortReason = "Cannot write the download to " + options.temporaryPath();
        return 0;
      }
    } else if (sink == Sink::memory) {
      response.body.insert(response.body.end(), chunk.begin(), chunk.end());
    }
    received += static_cast<std::int64_t>(chunk.size());
    if (events && sink != Sink::discard) events->data(chunk, received, expected);
    return chunk.size();
  }

  // A download that ends unfinished removes its temporary file: always when it was refused (too
  // large, unwritable, not continued where it stopped), otherwise unless it may resume from it.
  Step finish(CURLcode code) {
    closeFile();
    if (code == CURLE_ABORTED_BY_CALLBACK && stalled) {
      code = CURLE_OPERATION_TIMEDOUT;
      std::snprintf(errorBuffer, sizeof errorBuffer, "No data for %g s from %s", options.timeoutSeconds,
                    loggableUrl(options.url).c_str());
    }
    if (code == CURLE_OPERATION_TIMEDOUT && attempts <= options.retriesOnTimeout) return prepareAttempt();
    if (!abortReason.empty()) {
      if (sink == Sink::file || partialRefused) files::remove(options.temporaryPath());
      return fail(HttpErrorClass::other, abortReason);
    }
    if (code != CURLE_OK) {
      if (wroteTemporary && !options.allowsResume) files::remove(options.temporaryPath());
      return fail(classify(code), errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code)));
    }
    char* effective = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) response.url = effective;
    if (revalidating && response.status == 304) {
      serveRevalidated();
    } else if (cacheable && redirects == 0) {
      keepInCache();
    }
    if (!options.downloadPath.empty()) return completeDownload();
    inflateBody();
    return Step::done;
  }

  void keepInCache() {
    if (!HttpCache::isStorable(response.status, response.headers)) {
      if (cached) HttpCache::shared().remove(options.url);
      return;
    }
    HttpCache::shared().store({options.url, response.status, response.headers, response.body, nowSince1970()});
  }

  void serveRevalidated() {
    HttpCache::Entry entry = *cached;
    for (const char* name : {"Cache-Control", "ETag", "Last-Modified", "Expires", "Date"}) {
      if (response.headers.contains(name)) entry.headers.set(name, response.headers.value(name));
    }
    entry.storedAt = nowSince1970();
    if (HttpCache::isStorable(entry.status, entry.headers)) {
      HttpCache::shared().store(entry);
    } else {
      HttpCache::shared().remove(options.url);
    }
    serveEntry(entry);
  }

  // Answers from a stored entry as if it had just arrived.
  void serveEntry(const HttpCache::Entry& entry) {
    response.status = entry.status;
    response.headers = entry.headers;
    response.body = entry.body;
    response.fromCache = true;
    const auto size = static_cast<std::int64_t>(entry.body.size());
    response.expectedLength = size;
    if (events) {
      events->headers(response.status, response.headers, size);
      if (size > 0) events->data(entry.body, size, size);
    }
    inflateBody();
  }

  Step completeDownload() {
    const std::string temporary = options.temporaryPath();
    const bool whole = (response.status >= 200 && response.status < 300) || resumedWhole;
    if (response.status == 416 && resumeOffset > 0 && !resumedWhole) {
      files::remove(temporary);
      return fail(HttpErrorClass::other, "The partial download does not match the file on the server");
    }
    if (!whole) {
      inflateBody();  // an error page, kept in memory; the destination is left alone
      return Step::done;
    }
    files::createDirectories(std::filesystem::path(options.downloadPath).parent_path().string());
    if (files::exists(options.downloadPath)) files::remove(options.downloadPath);
    if (!files::move(temporary, options.downloadPath)) {
      return fail(HttpErrorClass::other, "Cannot move the download to " + options.downloadPath);
    }
    if (resumedWhole) response.status = 200;
    downloadComplete = true;
    response.downloadPath = options.downloadPath;
    return Step::done;
  }

  void inflateBody() {
    const std::string encoding = asciiLowercase(trimAsciiSpace(response.headers.value("Content-Encoding")));
    if (response.body.empty() || (encoding != "gzip" && encoding != "x-gzip" && encoding != "deflate")) return;
    std::string error;
    std::optional<Data> inflated = codec::decompress(response.body, &error, static_cast<std::size_t>(options.bodyLimit()));
    if (!inflated) log("net", "Dropped a body that does not inflate (" + error + ") from " + loggableUrl(response.url));
    response.body = inflated ? std::move(*inflated) : Data();
  }
};

CurlTransfer::CurlTransfer(HttpRequestOptions options, TransferEvents* events)
    : impl_(std::make_unique<Impl>(std::move(options), events)) {}

CurlTransfer::~CurlTransfer() = default;

CurlTransfer::Step CurlTransfer::begin() { return impl_->begin(); }

void* CurlTransfer::handle() const { return impl_->easy; }

CurlTransfer::Step CurlTransfer::finish(int curlCode) { return impl_->finish(static_cast<CURLcode>(curlCode)); }

std::chrono::steady_clock::time_point CurlTransfer::stallDate() const { return impl_->stallDate(); }

double CurlTransfer::earliestEnd() const {
  if (impl_->bandwidthLimit <= 0) return 0;
  const auto bytes = static_cast<double>(impl_->received - impl_->resumeOffset);
  return impl_->limitedSince + bytes / static_cast<double>(impl_->bandwidthLimit);
}

HttpResponse CurlTransfer::takeResponse() { return std::move(impl_->response); }

HttpResponse CurlTransfer::perform(HttpRequestOptions options) {
  CurlTransfer transfer(std::move(options), nullptr);
  Step step = transfer.begin();
  while (step == Step::send) step = transfer.finish(curl_easy_perform(static_cast<CURL*>(transfer.handle())));
  return transfer.takeResponse();
}

}  // namespace platform
