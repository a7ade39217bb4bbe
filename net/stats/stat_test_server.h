/*
 * Answers the client's key exchange and uploads in a test and keeps what arrived. The constructor
 * points the statistics host at its own server and routes both paths to member functions, so it
 * must exist before the code under test contacts that host. Handlers and test share the status,
 * the hook and the collected requests under one mutex; the key and packet work is left to a
 * constant StatFixtureAnswer, which needs no lock.
 */
#pragma once
// Tests only: the statistics server of the fixture server (net/stats/stat_fixture_answer.h) on a
// loopback test server of its own, whose answers a test can change. The statistics host is pointed
// at it.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/config/commom_url.h"
#include "net/stats/stat_fixture_answer.h"
#include "net/stats/tqm_stat_v5_record_uploader.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"

namespace stattest {

inline constexpr const char* kTestKeyFiller = "Fi11er08";

inline platform::Data keyExchangeReply(char type, std::string_view exchange, std::string_view text,
                                       std::string_view filler = kTestKeyFiller) {
  std::optional<platform::Data> reply = StatFixtureAnswer::keyExchangeReply(type, exchange, text, filler);
  // The failure is noted without ending the test, and the caller gets empty data.
  EXPECT_TRUE(reply) << "the reply text must be whole blocks";
  return reply.value_or(platform::Data{});
}

class StatTestServer {
 public:
  struct Upload {
    std::string query;
    std::string contentType;
    std::vector<std::string> lines;
  };

  // AES by default; '1' makes the server hand out a DES key.
  explicit StatTestServer(char cipherType = '2') : answer_(cipherType, kTestKeyFiller) {
    platform::ServerHosts::shared().set(server_host::kStatistics, server.url(""));
    server.route(TqmStatV5RecordUploader::kStartPath,
                 [this](const platform::testing::ServedRequest& request) { return answerKeyExchange(request); });
    server.route(TqmStatV5RecordUploader::kDataPath,
                 [this](const platform::testing::ServedRequest& request) { return answerUpload(request); });
  }

  // The status the upload path answers with, and a call made while an upload is being answered.
  void setUploadStatus(int status) {
    std::lock_guard lock(mutex_);
    uploadStatus_ = status;
  }
  void setDuringUpload(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    duringUpload_ = std::move(call);
  }

  // Returns a copy made under the lock, so the caller can walk through it while further uploads
  // are being added.
  std::vector<Upload> uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
  }
  std::vector<std::string> keyExchangeQueries() const {
    std::lock_guard lock(mutex_);
    return exchangeQueries_;
  }

  platform::testing::HttpTestServer server;

 private:
  platform::testing::Reply answerKeyExchange(const platform::testing::ServedRequest& request) {
    {
      std::lock_guard lock(mutex_);
      exchangeQueries_.push_back(request.query);
    }
    return {.status = 200, .body = answer_.keyExchangeBody(request)};
  }

  platform::testing::Reply answerUpload(const platform::testing::ServedRequest& request) {
    std::function<void()> during;
    {
      std::lock_guard lock(mutex_);
      // The hook is copied and then called without the lock. It may therefore call
      // setUploadStatus() or uploads(), which take the same non-recursive mutex and would
      // otherwise block.
      during = duringUpload_;
    }
    if (during) during();
    Upload upload{request.query, request.header("Content-Type"), readPacket(request.body)};
    std::lock_guard lock(mutex_);
    // The upload is added after the hook has run, so uploads() called from the hook does not
    // include it yet. The status is read later still, so one set by the hook applies to this very
    // answer.
    uploads_.push_back(std::move(upload));
    return {.status = uploadStatus_, .body = uploadStatus_ >= 300 ? "server trouble" : ""};
  }

  std::vector<std::string> readPacket(const std::string& body) const {
    std::string error;
    std::optional<std::vector<std::string>> lines = answer_.readPacket(body, &error);
    // A packet that does not read fails the test, but the upload is still kept, with no lines, and
    // answered with the set status.
    EXPECT_TRUE(lines) << error;
    return lines.value_or(std::vector<std::string>{});
  }

  const StatFixtureAnswer answer_;
  // Mutable because the constant getters lock it too.
  mutable std::mutex mutex_;
  int uploadStatus_ = 200;
  std::function<void()> duringUpload_;
  std::vector<Upload> uploads_;
  std::vector<std::string> exchangeQueries_;
};

}  // namespace stattest
