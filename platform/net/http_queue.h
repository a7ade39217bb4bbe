#pragma once
// A queue of asynchronous HTTP requests that runs at most `width` of them at once, in the order they
// were added. With cancelsAllOnFailure, the first request that fails cancels every other request of
// the queue, running or waiting, and each of those reports a failure (class other) of its own,
// after the failure that caused it. The queue counts as it stands when the main loop hears of the
// failure: requests added before then are cancelled too and none starts meanwhile, while those
// added later, by the failure's own callbacks for one, run as usual. Requests that finish with an
// HTTP error status have not failed.
//
// Thread-safe. Destroying a queue cancels what it still holds, silently.

#include <cstddef>
#include <memory>

#include "platform/net/http_request.h"

namespace platform {

class HttpQueue {
 public:
  explicit HttpQueue(int width = 4);
  ~HttpQueue();
  HttpQueue(const HttpQueue&) = delete;
  HttpQueue& operator=(const HttpQueue&) = delete;

  // The queue HttpRequest::start() uses: width 4, a failure cancels nothing else.
  static HttpQueue& shared();

  // Takes effect at once: a wider queue starts waiting requests now, a narrower one lets the
  // running ones finish.
  void setWidth(int width);
  int width() const;
  void setCancelsAllOnFailure(bool cancels);
  bool cancelsAllOnFailure() const;

  void add(std::shared_ptr<HttpRequest> request);
  // Cancels every request of the queue; none of them is heard of again.
  void cancelAll();
  // Waiting and running requests.
  std::size_t requestCount() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
