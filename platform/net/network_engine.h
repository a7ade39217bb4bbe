#pragma once
// Internal to platform/net: the one network thread. It runs every asynchronous transfer on a curl
// multi handle, retries time-outs, and posts each request's events to the main loop.

#include <atomic>
#include <functional>
#include <memory>

#include "platform/net/curl_transfer.h"
#include "platform/net/http_request.h"

namespace platform {

class NetworkEngine {
 public:
  enum class Outcome { finished, failed, cancelled };

  struct Job {
    Job(std::shared_ptr<HttpRequest> request, std::function<void(const std::shared_ptr<Job>&, Outcome)> done);

    std::shared_ptr<HttpRequest> request;
    // Called once on the network thread when the job leaves the engine, for whatever reason. A
    // finished or failed job's end is posted to the main loop only after this returns.
    std::function<void(const std::shared_ptr<Job>&, Outcome)> done;
    // done may set it for a finished or failed job: it runs on the main loop just before that end
    // is told there (see RequestDelivery::ended).
    std::function<void()> beforeEndIsTold;
    // Set before cancelling: from then on the job posts nothing.
    std::atomic<bool> abandoned{false};
    std::unique_ptr<TransferEvents> events;
    std::unique_ptr<CurlTransfer> transfer;
  };

  static NetworkEngine& shared();

  // Any thread. The job's outcome arrives through its done call.
  void start(std::shared_ptr<Job> job);
  // Any thread. Abandons the job: no more events, and done with Outcome::cancelled unless it had
  // already ended.
  void cancel(std::shared_ptr<Job> job);
  // Abandons every job (the reset between tests).
  void cancelAll();

  NetworkEngine(const NetworkEngine&) = delete;
  NetworkEngine& operator=(const NetworkEngine&) = delete;

 private:
  struct Impl;
  NetworkEngine();
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
