#pragma once
// Internal to platform/net: carries a request's events from the network thread to the main loop,
// where the request tells its delegate and callbacks. Every event is dropped there once the request
// was cancelled or has already ended, which is what makes cancel() final on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/http_request.h"

namespace platform {

class RequestDelivery {
 public:
  using Request = std::shared_ptr<HttpRequest>;

  static void started(const Request& request);
  static void redirected(const Request& request, std::string url);
  static void headers(const Request& request, int status, HttpHeaders headers, std::int64_t expected);
  static void data(const Request& request, Data chunk, std::int64_t received, std::int64_t expected);
  // Finished, or failed when the response carries an error. beforeTelling runs on the main loop
  // in the same turn, just ahead, even when the request is silenced. A transfer held to a rate is
  // told no earlier than notBefore (the clock's monotonic seconds; 0: at once).
  static void ended(const Request& request, HttpResponse response, std::function<void()> beforeTelling = {},
                    double notBefore = 0);

 private:
  static bool silenced(const HttpRequest& request) { return request.cancelled_ || request.ended_; }
  static void tellEnded(HttpRequest& request, HttpResponse response);
};

}  // namespace platform
