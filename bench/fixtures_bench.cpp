// How fast the fixture server answers: a small JSON answer (the version manifest) from the project's
// answers, each over its own connection as the HTTP client makes them, with the request log on.
// The client is a bare socket, so the figure is the server's, not the HTTP library's.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/fixtures/fixture_server.h"

namespace {

// The whole answer to one GET over a fresh connection; empty on failure.
std::string fetch(int port, const std::string& request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char chunk[4096];
    for (ssize_t got; (got = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return answer;
}

void BM_SmallJsonAnswer(benchmark::State& state) {
  std::atomic<long> logged{0};
  std::string error;
  auto server = platform::fixtures::FixtureServer::start(
      {.logSink = [&logged](const std::string&) { logged.fetch_add(1); }}, &error);
  if (!server) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string request =
      "GET /config/corvane/options/t/versions.php?ver=4.2.1&lang=en HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  for (auto _ : state) {
    std::string answer = fetch(server->port(), request);
    if (answer.find(" 200 OK") == std::string::npos) state.SkipWithError("no answer");
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmallJsonAnswer)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
