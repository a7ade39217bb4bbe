#pragma once
// Holds every answer of one path of a test server until released, and at the latest when it goes,
// so that a test sees requests under way however slow the machine is. A test's locals end before
// its fixture, so the server's worker is let go before the server stops.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/testing/http_test_server.h"

namespace platform::testing {

class HeldReply {
 public:
  HeldReply(HttpTestServer& server, const std::string& path, Reply reply) {
    server.route(path, [gate = gate_, reply = std::move(reply)](const ServedRequest&) {
      std::unique_lock lock(gate->mutex);
      gate->opened.wait(lock, [&gate] { return gate->open; });
      return reply;
    });
  }
  ~HeldReply() { release(); }
  HeldReply(const HeldReply&) = delete;
  HeldReply& operator=(const HeldReply&) = delete;

  void release() {
    {
      std::lock_guard lock(gate_->mutex);
      gate_->open = true;
    }
    gate_->opened.notify_all();
  }

 private:
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  };
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

}  // namespace platform::testing
