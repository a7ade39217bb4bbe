#include <gtest/gtest.h>

#include "platform/foundation/file_manager.h"
#include "platform/net/net_test_support.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace platform::testing {
namespace {

const std::string kContent = "0123456789";

class HttpDownloadTest : public NetTest {
 protected:
  // Nothing the test started may still talk to the server when it goes.
  void TearDown() override { settle(); }

  // Downloads the path to `destination` and waits for the end.
  std::shared_ptr<HttpRequest> download(std::string_view path, const std::string& temporary = {}) {
    auto request = this->request(path);
    request->options().downloadPath = destination;
    request->options().downloadTemporaryPath = temporary;
    request->setDelegate(&delegate);
    request->start();
    EXPECT_TRUE(settle());
    EXPECT_TRUE(delegate.ended);
    return request;
  }

  static std::optional<std::string> contents(const std::string& path) { return files::readText(path); }

  const std::string destination = homePath() + "/Library/Caches/skins/pack.zip";
  const std::string temporary = destination + ".download";
  RecordingDelegate delegate;
};

TEST_F(HttpDownloadTest, DroppedDownloadKeepsItsPartAndResumesFromIt) {
  server.route("/file", Reply{.body = kContent, .closeAfterBodyBytes = 4});
  download("/file");
  EXPECT_EQ(delegate.events.back(), "failed 3");
  EXPECT_EQ(contents(temporary), "0123");
  EXPECT_FALSE(files::exists(destination));

  delegate = {};
  server.route("/file", Reply{.body = kContent, .honourRange = true});
  auto resumed = download("/file");
  EXPECT_EQ(server.lastRequest().header("Range"), "bytes=4-");
  EXPECT_EQ(delegate.events, (std::vector<std::string>{"started", "headers 206", "data", "finished 206"}));
  EXPECT_EQ(delegate.body, "456789");
  EXPECT_EQ(delegate.lastReceived, 10);
  EXPECT_EQ(delegate.lastExpected, 10);
  EXPECT_EQ(contents(destination), kContent);
  EXPECT_FALSE(files::exists(temporary));
  EXPECT_EQ(resumed->response().downloadPath, destination);
  EXPECT_TRUE(resumed->response().body.empty());
}

TEST_F(HttpDownloadTest, CompleteFileIsMovedIntoPlaceWhateverTheServerAnswersToTheRange) {
  struct Case {
    std::string name;
    std::optional<std::string> partial;
    bool honourRange;
    std::string temporaryPath;  // empty: the default one
    std::string rangeSent;
    int status;
  };
  const Case cases[] = {
      {"fresh", std::nullopt, true, "", "", 200},
      {"server ignores the range and restarts", "0123", false, "", "bytes=4-", 200},
      {"partial file is already whole", kContent, true, "", "bytes=10-", 200},  // the server says 416
      {"own temporary path", "01234", true, homePath() + "/tmp/pack.zip.tmp", "bytes=5-", 206},
  };
  server.route("/file", Reply{.body = kContent});
  server.route("/ranged", Reply{.body = kContent, .honourRange = true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate = {};
    files::remove(destination);
    const std::string partialPath = c.temporaryPath.empty() ? temporary : c.temporaryPath;
    if (c.partial) {
      ASSERT_TRUE(files::createDirectories(homePath() + "/tmp") && files::createDirectories(homePath() + "/Library/Caches/skins"));
      ASSERT_TRUE(files::writeFile(partialPath, *c.partial));
    }
    auto done = download(c.honourRange ? "/ranged" : "/file", c.temporaryPath);
    EXPECT_EQ(delegate.events.back(), "finished " + std::to_string(c.status));
    EXPECT_EQ(server.lastRequest().header("Range"), c.rangeSent);
    EXPECT_EQ(contents(destination), kContent);
    EXPECT_FALSE(files::exists(partialPath));
  }
}

TEST_F(HttpDownloadTest, RefusedDownloadLeavesTheFilesAsTheyWere) {
  struct Case {
    std::string name;
    Reply reply;
    std::string outcome;
    std::optional<std::string> partialAfter;
  };
  const Case cases[] = {
      {"error status", Reply{.status = 404, .body = "missing"}, "finished 404", "0123"},
      {"partial longer than the file", Reply{.body = "012", .honourRange = true}, "failed 3", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate = {};
    ASSERT_TRUE(files::createDirectories(homePath() + "/Library/Caches/skins"));
    ASSERT_TRUE(files::writeFile(destination, "old"));
    ASSERT_TRUE(files::writeFile(temporary, "0123"));
    server.route("/file", c.reply);
    auto refused = download("/file");
    EXPECT_EQ(delegate.events.back(), c.outcome);
    EXPECT_EQ(contents(destination), "old");
    EXPECT_EQ(contents(temporary), c.partialAfter);
    EXPECT_TRUE(refused->response().downloadPath.empty());
  }
}

// A download that will not complete keeps its part only when it may resume from it: one refused for
// its size, or stopped on the way without resuming, leaves no temporary file.
TEST_F(HttpDownloadTest, UnfinishedDownloadLeavesAPartOnlyToResumeFrom) {
  struct Case {
    std::string name;
    Reply reply;
    bool allowsResume;
    std::int64_t maxBodyBytes;
    std::optional<std::string> partialAfter;
  };
  const Case cases[] = {
      {"too large", Reply{.body = kContent}, true, 4, std::nullopt},
      {"too large after a resumed part", Reply{.body = kContent, .honourRange = true}, true, 6, std::nullopt},
      {"cut, not resumable", Reply{.body = kContent, .closeAfterBodyBytes = 4}, false, 0, std::nullopt},
      {"cut, resumable", Reply{.body = kContent, .closeAfterBodyBytes = 4}, true, 0, "0123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate = {};
    files::remove(temporary);
    if (c.name.find("resumed") != std::string::npos) {
      ASSERT_TRUE(files::createDirectories(homePath() + "/Library/Caches/skins") && files::writeFile(temporary, "0123"));
    }
    server.route("/file", c.reply);
    auto request = this->request("/file");
    request->options().downloadPath = destination;
    request->options().allowsResume = c.allowsResume;
    request->options().maxBodyBytes = c.maxBodyBytes;
    request->setDelegate(&delegate);
    request->start();
    ASSERT_TRUE(settle());
    EXPECT_EQ(delegate.events.back(), "failed 3");
    EXPECT_EQ(request->response().bodyTooLarge, c.maxBodyBytes > 0);
    EXPECT_EQ(contents(temporary), c.partialAfter);
    EXPECT_FALSE(files::exists(destination));
  }
}

// A download cancelled on the way that may not resume takes its part with it.
TEST_F(HttpDownloadTest, CancelledDownloadThatMayNotResumeLeavesNoPart) {
  class CancellingDelegate : public RecordingDelegate {
   public:
    void requestReceivedData(HttpRequest& request, std::span<const std::uint8_t> chunk, std::int64_t received,
                             std::int64_t expected) override {
      RecordingDelegate::requestReceivedData(request, chunk, received, expected);
      request.cancel();
    }
  };
  server.route("/endless", Reply{.generated = fixtures::GeneratedBody{.item = std::string(4096, 'x')}});
  for (const bool allowsResume : {false, true}) {
    SCOPED_TRACE(allowsResume ? "may resume" : "may not resume");
    files::remove(temporary);
    CancellingDelegate cancelling;
    auto request = this->request("/endless");
    request->options().downloadPath = destination;
    request->options().allowsResume = allowsResume;
    request->setDelegate(&cancelling);
    request->start();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(cancelling.body.empty());
    EXPECT_FALSE(cancelling.ended);
    EXPECT_EQ(files::exists(temporary), allowsResume);
  }
}

}  // namespace
}  // namespace platform::testing
