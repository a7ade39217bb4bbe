#include "platform/net/request_delivery.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace platform {

void RequestDelivery::started(const Request& request) {
  RunLoop::main().post([request] {
    if (silenced(*request)) return;
    if (HttpRequestDelegate* delegate = request->delegate_) delegate->requestStarted(*request);
  });
}

void RequestDelivery::redirected(const Request& request, std::string url) {
  RunLoop::main().post([request, url = std::move(url)] {
    if (silenced(*request)) return;
    if (HttpRequestDelegate* delegate = request->delegate_) delegate->requestWillRedirect(*request, url);
  });
}

void RequestDelivery::headers(const Request& request, int status, HttpHeaders headers, std::int64_t expected) {
  RunLoop::main().post([request, status, headers = std::move(headers), expected] {
    if (silenced(*request)) return;
    request->response_.status = status;
    request->response_.headers = headers;
    request->response_.expectedLength = expected;
    if (HttpRequestDelegate* delegate = request->delegate_) {
      delegate->requestReceivedResponseHeaders(*request, status, headers);
    }
  });
}

void RequestDelivery::data(const Request& request, Data chunk, std::int64_t received, std::int64_t expected) {
  RunLoop::main().post([request, chunk = std::move(chunk), received, expected] {
    if (silenced(*request)) return;
    if (HttpRequestDelegate* delegate = request->delegate_) {
      delegate->requestReceivedData(*request, chunk, received, expected);
    }
  });
}

void RequestDelivery::ended(const Request& request, HttpResponse response, std::function<void()> beforeTelling,
                            double notBefore) {
  auto tell = [request, response = std::move(response), beforeTelling = std::move(beforeTelling)]() mutable {
    if (beforeTelling) beforeTelling();
    if (silenced(*request)) return;
    tellEnded(*request, std::move(response));
  };
  RunLoop::main().post([tell = std::move(tell), notBefore]() mutable {
    const double wait = notBefore - monotonicSeconds();
    if (wait <= 0) return tell();
    // The network went faster than the limit allows on this clock: the answer waits for the time a
    // link at the limit would have taken, as a timer of the main loop.
    Timer::schedule(wait, false, [tell = std::move(tell)](Timer&) mutable { tell(); });
  });
}

void RequestDelivery::tellEnded(HttpRequest& request, HttpResponse response) {
  request.ended_ = true;
  request.response_ = std::move(response);
  // The callbacks often hold the request itself; letting go of them here breaks that cycle.
  HttpRequest::Callback finished = std::move(request.onFinished_);
  HttpRequest::Callback failed = std::move(request.onFailed_);
  request.onFinished_ = nullptr;
  request.onFailed_ = nullptr;
  const bool didFail = request.response_.failed();
  if (HttpRequestDelegate* delegate = request.delegate_) {
    if (didFail) {
      delegate->requestFailed(request);
    } else {
      delegate->requestFinished(request);
    }
  }
  if (request.cancelled_) return;  // the delegate cancelled it: the callbacks stay silent too
  if (didFail && failed) failed(request);
  if (!didFail && finished) finished(request);
}

}  // namespace platform
