#pragma once
// Internal to platform/net: one request carried out over one curl easy handle, attempt by attempt.
// The asynchronous engine and the synchronous path both drive it:
//
//   if (transfer.begin() == Step::send) { perform handle(); while (transfer.finish(code) == Step::send) ... }
//
// It reports progress to a TransferEvents (on the thread that performs it) and leaves the outcome
// in takeResponse().

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/net/http_request.h"
#include "platform/net/http_response.h"

namespace platform {

class TransferEvents {
 public:
  virtual ~TransferEvents() = default;
  virtual void started() = 0;
  virtual void redirected(const std::string& url) = 0;
  virtual void headers(int status, const HttpHeaders& headers, std::int64_t expected) = 0;
  virtual void data(std::span<const std::uint8_t> chunk, std::int64_t received, std::int64_t expected) = 0;
};

class CurlTransfer {
 public:
  enum class Step { send, done };

  // events may be null (nobody listens).
  CurlTransfer(HttpRequestOptions options, TransferEvents* events);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Sets up the first attempt. done: the outcome is known without sending (a fresh cache entry, an
  // unset host, a request that cannot be built).
  Step begin();
  // The easy handle (CURL*) to perform.
  void* handle() const;
  // Takes the result code of the attempt. send: the handle is set up for another attempt (after a
  // time-out, while retries are left).
  Step finish(int curlCode);
  HttpResponse takeResponse();
  // Under the cellular limit: the clock's monotonic second before which the body cannot have come
  // at that rate (its start plus its bytes over the limit); 0 without a limit. The network's own
  // limit holds the transfer to real time; this holds the answer to the installed clock as well.
  double earliestEnd() const;
  // When the attempt times out unless a byte moves before: the last byte's moment (or the attempt's
  // start) plus the time-out, in real time. Whoever drives the handle runs it again by then.
  std::chrono::steady_clock::time_point stallDate() const;

  // Runs the whole request on the calling thread.
  static HttpResponse perform(HttpRequestOptions options);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Once per process, before any curl call.
void initializeCurl();

}  // namespace platform
