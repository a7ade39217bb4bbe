#pragma once
// What came back for an HTTP request: the status and headers of the final answer (after redirects),
// its body with any gzip encoding removed, or the error that ended the request.
//
// An HTTP error status is not a failure: a 404 or 500 answer arrives as a finished response whose
// status tells the story, and the caller decides what to make of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

// Header fields in the order they arrived; names compare without regard to case.
class HttpHeaders {
 public:
  using Field = std::pair<std::string, std::string>;

  // Replaces every field of that name with one field.
  void set(std::string name, std::string value);
  void add(std::string name, std::string value);
  void remove(std::string_view name);
  // The first value of that name; empty when absent.
  std::string value(std::string_view name) const;
  bool contains(std::string_view name) const;
  const std::vector<Field>& fields() const { return fields_; }
  bool empty() const { return fields_.empty(); }
  // One entry a name (later fields of a repeated name win), as the phone hands headers over.
  Dictionary toDictionary() const;

 private:
  std::vector<Field> fields_;
};

// Why a request failed, in the classes callers tell apart.
enum class HttpErrorClass {
  none = 0,
  connectionFailure = 1,  // no route, refused, reset, nothing answered, or the host is not configured
  timedOut = 2,
  other = 3,              // everything else, including a request cancelled by its queue
};

struct HttpResponse {
  int status = 0;
  HttpHeaders headers;
  Data body;
  std::string url;                  // the address that answered, after redirects
  std::int64_t expectedLength = -1; // from Content-Length; -1 when the answer did not say
  bool fromCache = false;
  std::string downloadPath;         // where a download was moved once complete
  HttpErrorClass errorClass = HttpErrorClass::none;
  std::string errorDescription;      // names an address only as loggableUrl() gives it
  bool bodyTooLarge = false;         // failed because the body passed the request's maxBodyBytes
  // Used to read a body whose Content-Type names no charset.
  std::string defaultTextEncoding = "UTF-8";

  bool failed() const { return errorClass != HttpErrorClass::none; }
  bool isSuccessStatus() const { return status >= 200 && status < 300; }
  // The charset named by Content-Type, empty when none is named.
  std::string declaredCharset() const;
  // The body as UTF-8, read in the declared charset or else the default one; nothing when the bytes
  // are not valid in that charset or the charset is unknown.
  std::optional<std::string> text() const;
  std::optional<std::string> textIn(std::string_view charset) const;
};

}  // namespace platform
