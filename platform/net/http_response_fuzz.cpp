// HTTP answers come from servers the application does not control: a loopback server answers each
// request with the fuzzer's bytes, raw, and the whole path runs on them (curl, the header and body
// handling, gzip, charsets, the cache's rules). Only 127.0.0.1 is ever reached.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/codec/gzip.h"
#include "platform/net/curl_transfer.h"
#include "platform/net/http_cache.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

// Accepts one connection at a time, reads the request's head and answers with the current bytes.
class RawAnswerServer {
 public:
  RawAnswerServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at 0, so the kernel picks a free one at bind, and getsockname() writes it
    // back into address for the line that fills port_.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::abort();
    }
    port_ = ntohs(address.sin_port);
    // Started last, since serve() reads listener_ without a lock. The detached thread keeps using
    // this object, which therefore must never be destroyed.
    std::thread([this] { serve(); }).detach();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/fuzz"; }

  void setAnswer(std::string answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }

 private:
  void serve() {
    for (;;) {
      int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      std::string head;
      char buffer[4096];
      // Searching the whole head each time finds a blank line split between two reads. The size is
      // tested before a read, so 65535 bytes still allow 4096 more.
      while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        head.append(buffer, static_cast<std::size_t>(got));
      }
      std::string answer;
      {
        // Copied out so that a slow send does not hold the lock and block setAnswer().
        std::lock_guard lock(mutex_);
        answer = answer_;
      }
      // One send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a client
      // that hung up into an error return instead of a SIGPIPE that would end the process.
      for (std::size_t sent = 0; sent < answer.size();) {
        ssize_t wrote = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) break;
        sent += static_cast<std::size_t>(wrote);
      }
      ::shutdown(connection, SHUT_RDWR);
      ::close(connection);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::string answer_;
};

RawAnswerServer& rawAnswerServer() {
  static RawAnswerServer* server = new RawAnswerServer;  // serves until the process ends
  return *server;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::optional<platform::Data> zipped = platform::codec::gzip(R"({"level": 0.85})");
  std::string packed = zipped ? std::string(zipped->begin(), zipped->end()) : std::string();
  // Between them the seeds frame a body by length, by chunks and by the closing connection, and
  // the 304 has none. Lengths match their bodies: 6 for "hello!", 4 for the chunk's four bytes.
  platform::testing::writeFuzzSeedsWhenAsked({
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 6\r\n"
      "Cache-Control: max-age=60\r\n\r\nhello!",
      "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Type: application/json\r\nContent-Length: " +
          std::to_string(packed.size()) + "\r\n\r\n" + packed,
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: text/html; charset=GBK\r\n\r\n"
      "4\r\n\xb5\xe7\xb3\xd8\r\n0\r\n\r\n",
      "HTTP/1.1 304 Not Modified\r\nETag: \"v1\"\r\nLast-Modified: Tue, 14 Nov 2023 22:13:20 GMT\r\n\r\n",
      "HTTP/1.0 404 Not Found\r\nSet-Cookie: a=b; Path=/\r\n\r\nmissing",
  });
  platform::initializeCurl();
  rawAnswerServer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RawAnswerServer& server = rawAnswerServer();
  // Has to precede perform(), whose connection makes the server send whatever answer is current.
  server.setAnswer(std::string(reinterpret_cast<const char*>(data), size));
  platform::HttpRequestOptions options;
  options.url = server.url();
  options.timeoutSeconds = 5;
  // An input may carry a Location header naming another host.
  options.maxRedirects = 0;
  // The server closes each connection after one answer, so none can be reused.
  options.persistentConnection = false;
  // Every input shares one URL, so a cached answer could stand in for the new bytes.
  options.cachePolicy = platform::CachePolicy::ignoreCache;
  platform::HttpResponse response = platform::CurlTransfer::perform(std::move(options));
  // Results are dropped: these calls only run the parsing code on whatever arrived, failed
  // transfers included.
  response.text();
  response.declaredCharset();
  response.headers.toDictionary();
  platform::HttpCache::isStorable(response.status, response.headers);
  return 0;
}
