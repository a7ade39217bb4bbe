// libcurl, loaded when the first transfer needs it instead of linked: a run that sends nothing never
// maps it and the two dozen libraries it brings (TLS, HTTP/2, Kerberos, LDAP, SSH), and a run that
// does loads it on the thread of its first transfer, after the launch's first picture. The curl
// functions this folder calls are defined here under their own names; each forwards to the loaded
// library. Releasing nothing (a null list, handle or text, as curl allows) loads nothing. Without
// libcurl every call fails as curl does when it cannot start (CURLE_FAILED_INIT, null handles), and
// the reason is logged once.
//
// The two variadic functions forward their one argument as a pointer-sized word: every option and
// information value curl takes (long, curl_off_t, pointers, function pointers) travels in one
// integer register or stack slot, so curl reads the same bits it would from a direct call.

#include <curl/curl.h>

#include <cstdarg>
#include <string>

#include "platform/foundation/log.h"
#include "platform/foundation/shared_library.h"

namespace platform {

namespace {

// libcurl's run-time name since 7.16.
constexpr const char* kCurlLibraryName = "libcurl.so.4";

struct CurlFunctions {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_free) free = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_reset) easyReset = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  decltype(&curl_easy_escape) easyEscape = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
  decltype(&curl_mime_init) mimeInit = nullptr;
  decltype(&curl_mime_free) mimeFree = nullptr;
  decltype(&curl_mime_addpart) mimeAddpart = nullptr;
  decltype(&curl_mime_name) mimeName = nullptr;
  decltype(&curl_mime_type) mimeType = nullptr;
  decltype(&curl_mime_filename) mimeFilename = nullptr;
  decltype(&curl_mime_filedata) mimeFiledata = nullptr;
  decltype(&curl_mime_data) mimeData = nullptr;
  decltype(&curl_multi_init) multiInit = nullptr;
  decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&curl_multi_perform) multiPerform = nullptr;
  decltype(&curl_multi_poll) multiPoll = nullptr;
  decltype(&curl_multi_wakeup) multiWakeup = nullptr;
  decltype(&curl_multi_timeout) multiTimeout = nullptr;
  decltype(&curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_cleanup) urlCleanup = nullptr;
  decltype(&curl_url_set) urlSet = nullptr;
  decltype(&curl_url_get) urlGet = nullptr;
};

// Every function of the table, or the name of the first one missing.
std::string resolveCurlFunctions(void* handle, CurlFunctions& curl) {
  std::string missing;
  shared_library::resolve(handle, "curl_global_init", curl.globalInit, missing);
  shared_library::resolve(handle, "curl_free", curl.free, missing);
  shared_library::resolve(handle, "curl_easy_init", curl.easyInit, missing);
  shared_library::resolve(handle, "curl_easy_cleanup", curl.easyCleanup, missing);
  shared_library::resolve(handle, "curl_easy_reset", curl.easyReset, missing);
  shared_library::resolve(handle, "curl_easy_perform", curl.easyPerform, missing);
  shared_library::resolve(handle, "curl_easy_strerror", curl.easyStrerror, missing);
  shared_library::resolve(handle, "curl_easy_escape", curl.easyEscape, missing);
  shared_library::resolve(handle, "curl_easy_setopt", curl.easySetopt, missing);
  shared_library::resolve(handle, "curl_easy_getinfo", curl.easyGetinfo, missing);
  shared_library::resolve(handle, "curl_slist_append", curl.slistAppend, missing);
  shared_library::resolve(handle, "curl_slist_free_all", curl.slistFreeAll, missing);
  shared_library::resolve(handle, "curl_mime_init", curl.mimeInit, missing);
  shared_library::resolve(handle, "curl_mime_free", curl.mimeFree, missing);
  shared_library::resolve(handle, "curl_mime_addpart", curl.mimeAddpart, missing);
  shared_library::resolve(handle, "curl_mime_name", curl.mimeName, missing);
  shared_library::resolve(handle, "curl_mime_type", curl.mimeType, missing);
  shared_library::resolve(handle, "curl_mime_filename", curl.mimeFilename, missing);
  shared_library::resolve(handle, "curl_mime_filedata", curl.mimeFiledata, missing);
  shared_library::resolve(handle, "curl_mime_data", curl.mimeData, missing);
  shared_library::resolve(handle, "curl_multi_init", curl.multiInit, missing);
  shared_library::resolve(handle, "curl_multi_add_handle", curl.multiAddHandle, missing);
  shared_library::resolve(handle, "curl_multi_remove_handle", curl.multiRemoveHandle, missing);
  shared_library::resolve(handle, "curl_multi_perform", curl.multiPerform, missing);
  shared_library::resolve(handle, "curl_multi_poll", curl.multiPoll, missing);
  shared_library::resolve(handle, "curl_multi_wakeup", curl.multiWakeup, missing);
  shared_library::resolve(handle, "curl_multi_timeout", curl.multiTimeout, missing);
  shared_library::resolve(handle, "curl_multi_info_read", curl.multiInfoRead, missing);
  shared_library::resolve(handle, "curl_url", curl.url, missing);
  shared_library::resolve(handle, "curl_url_cleanup", curl.urlCleanup, missing);
  shared_library::resolve(handle, "curl_url_set", curl.urlSet, missing);
  shared_library::resolve(handle, "curl_url_get", curl.urlGet, missing);
  return missing;
}

// The table, loaded on the first call from any thread (a function-local static is made once);
// null when libcurl is missing or lacks a function.
const CurlFunctions* loadedCurl() {
  static const CurlFunctions* const loaded = []() -> const CurlFunctions* {
    // Transfers and their threads may run until the process ends.
    std::string reason;
    void* handle = shared_library::openForProcess(kCurlLibraryName, reason);
    if (!handle) {
      log("net", "cannot load libcurl: " + reason);
      return nullptr;
    }
    auto* curl = new CurlFunctions();
    if (std::string missing = resolveCurlFunctions(handle, *curl); !missing.empty()) {
      log("net", std::string("libcurl (") + kCurlLibraryName + ") lacks " + missing);
      delete curl;
      return nullptr;
    }
    return curl;
  }();
  return loaded;
}

// Forwards the one variadic argument curl's setopt and getinfo take (see the note at the top).
void* variadicWord(va_list& arguments) { return va_arg(arguments, void*); }

}  // namespace

}  // namespace platform

using platform::loadedCurl;

// The names are in parentheses so that curl's type-checking macros of the same names do not apply.
extern "C" {

CURLcode(curl_global_init)(long flags) {
  const auto* curl = loadedCurl();
  return curl ? curl->globalInit(flags) : CURLE_FAILED_INIT;
}

void(curl_free)(void* pointer) {
  if (!pointer) return;
  if (const auto* curl = loadedCurl()) curl->free(pointer);
}

CURL*(curl_easy_init)(void) {
  const auto* curl = loadedCurl();
  return curl ? curl->easyInit() : nullptr;
}

void(curl_easy_cleanup)(CURL* easy) {
  if (!easy) return;
  if (const auto* curl = loadedCurl()) curl->easyCleanup(easy);
}

void(curl_easy_reset)(CURL* easy) {
  if (const auto* curl = loadedCurl()) curl->easyReset(easy);
}

CURLcode(curl_easy_perform)(CURL* easy) {
  const auto* curl = loadedCurl();
  return curl ? curl->easyPerform(easy) : CURLE_FAILED_INIT;
}

const char*(curl_easy_strerror)(CURLcode code) {
  const auto* curl = loadedCurl();
  return curl ? curl->easyStrerror(code) : "libcurl cannot be loaded";
}

char*(curl_easy_escape)(CURL* easy, const char* text, int length) {
  const auto* curl = loadedCurl();
  return curl ? curl->easyEscape(easy, text, length) : nullptr;
}

CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, ...) {
  const auto* curl = loadedCurl();
  if (!curl) return CURLE_FAILED_INIT;
  va_list arguments;
  va_start(arguments, option);
  void* value = platform::variadicWord(arguments);
  va_end(arguments);
  return curl->easySetopt(easy, option, value);
}

CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, ...) {
  const auto* curl = loadedCurl();
  if (!curl) return CURLE_FAILED_INIT;
  va_list arguments;
  va_start(arguments, info);
  void* answer = platform::variadicWord(arguments);
  va_end(arguments);
  return curl->easyGetinfo(easy, info, answer);
}

curl_slist*(curl_slist_append)(curl_slist* list, const char* text) {
  const auto* curl = loadedCurl();
  return curl ? curl->slistAppend(list, text) : nullptr;
}

void(curl_slist_free_all)(curl_slist* list) {
  if (!list) return;
  if (const auto* curl = loadedCurl()) curl->slistFreeAll(list);
}

curl_mime*(curl_mime_init)(CURL* easy) {
  const auto* curl = loadedCurl();
  return curl ? curl->mimeInit(easy) : nullptr;
}

void(curl_mime_free)(curl_mime* mime) {
  if (!mime) return;
  if (const auto* curl = loadedCurl()) curl->mimeFree(mime);
}

curl_mimepart*(curl_mime_addpart)(curl_mime* mime) {
  const auto* curl = loadedCurl();
  return curl ? curl->mimeAddpart(mime) : nullptr;
}

CURLcode(curl_mime_name)(curl_mimepart* part, const char* name) {
  const auto* curl = loadedCurl();
  return curl ? curl->mimeName(part, name) : CURLE_FAILED_INIT;
}

CURLcode(curl_mime_type)(curl_mimepart* part, const char* type) {
  const auto* curl = loadedCurl();
  return curl ? curl->mimeType(part, type) : CURLE_FAILED_INIT;
}

CURLcode(curl_mime_filename)(curl_mimepart* part, const char* name) {
  const auto* curl = loadedCurl();
  return curl ? curl->mimeFilename(part, name) : CURLE_FAILED_INIT;
}

CURLcode(curl_mime_filedata)(curl_mimepart* part, const char* path) {
  const auto* curl = loadedCurl();
  return curl ? curl->mimeFiledata(part, path) : CURLE_FAILED_INIT;
}

CURLcode(curl_mime_data)(curl_mimepart* part, const char* data, size_t size) {
  const auto* curl = loadedCurl();
  return curl ? curl->mimeData(part, data, size) : CURLE_FAILED_INIT;
}

CURLM*(curl_multi_init)(void) {
  const auto* curl = loadedCurl();
  return curl ? curl->multiInit() : nullptr;
}

CURLMcode(curl_multi_add_handle)(CURLM* multi, CURL* easy) {
  const auto* curl = loadedCurl();
  return curl ? curl->multiAddHandle(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_remove_handle)(CURLM* multi, CURL* easy) {
  const auto* curl = loadedCurl();
  return curl ? curl->multiRemoveHandle(multi, easy) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_perform)(CURLM* multi, int* running) {
  const auto* curl = loadedCurl();
  return curl ? curl->multiPerform(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned int count, int timeoutMs, int* ready) {
  const auto* curl = loadedCurl();
  return curl ? curl->multiPoll(multi, extra, count, timeoutMs, ready) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_wakeup)(CURLM* multi) {
  const auto* curl = loadedCurl();
  return curl ? curl->multiWakeup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode(curl_multi_timeout)(CURLM* multi, long* milliseconds) {
  const auto* curl = loadedCurl();
  return curl ? curl->multiTimeout(multi, milliseconds) : CURLM_INTERNAL_ERROR;
}

CURLMsg*(curl_multi_info_read)(CURLM* multi, int* left) {
  const auto* curl = loadedCurl();
  return curl ? curl->multiInfoRead(multi, left) : nullptr;
}

CURLU*(curl_url)(void) {
  const auto* curl = loadedCurl();
  return curl ? curl->url() : nullptr;
}

void(curl_url_cleanup)(CURLU* url) {
  if (!url) return;
  if (const auto* curl = loadedCurl()) curl->urlCleanup(url);
}

CURLUcode(curl_url_set)(CURLU* url, CURLUPart part, const char* content, unsigned int flags) {
  const auto* curl = loadedCurl();
  return curl ? curl->urlSet(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode(curl_url_get)(CURLU* url, CURLUPart part, char** content, unsigned int flags) {
  const auto* curl = loadedCurl();
  return curl ? curl->urlGet(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

}  // extern "C"
