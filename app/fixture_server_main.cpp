// The fixture server on its own: every server of the application answered from the project's
// fixture files until SIGINT or SIGTERM. It prints the --server option for each name, so that a
// program started elsewhere can be pointed at it, and a line for each request it answers.
//
//   fixture-server [fixtures[,faults=SHARE][,seed=N][,slow=SECONDS][,log=FILE][,record=FILE][,answers=DIR]]

#include <csignal>
#include <cstdio>
#include <string>

#include "net/fixture_servers.h"
#include "platform/foundation/log.h"

int main(int argc, char** argv) {
  const std::string spec = argc > 1 ? argv[1] : "fixtures";
  if (argc > 2 || spec == "--help") {
    std::fputs("usage: fixture-server [fixtures[,faults=SHARE][,seed=N][,slow=SECONDS][,log=FILE][,record=FILE]"
               "[,answers=DIR]]\n",
               stderr);
    return spec == "--help" ? 0 : 2;
  }
  std::string error;
  std::optional<platform::fixtures::FixtureServerOptions> options = platform::fixtures::parseServersOption(spec, &error);
  // Signals are taken by sigwait below, on this thread, while the server's threads serve.
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGINT);
  sigaddset(&quit, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &quit, nullptr);
  std::unique_ptr<platform::fixtures::FixtureServer> server;
  if (options) server = startFixtureServers(std::move(*options), &error);
  if (!server) {
    std::fprintf(stderr, "fixture-server: %s\n", error.c_str());
    return 2;
  }
  platform::setLogSink([](std::string_view, std::string_view line) {
    std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
  });
  for (const std::string& name : server->serverNames()) {
    std::printf("--server %s=%s\n", name.c_str(), server->baseUrl(name).c_str());
  }
  std::fflush(stdout);
  int received = 0;
  sigwait(&quit, &received);
  return 0;
}
