#include "platform/web_engine/engine_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace web_engine {

namespace {

// How long the server may take to name its display: it starts in well under a second, but a
// machine loaded to eight times its cores (a test run beside others) has seen it take over ten.
constexpr int kDisplayStartMilliseconds = 60000;

bool hasSessionDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// Reads the display number the server writes to its -displayfd descriptor, up to its newline.
std::string readDisplayNumber(int descriptor) {
  std::string number;
  pollfd watch{descriptor, POLLIN, 0};
  while (poll(&watch, 1, kDisplayStartMilliseconds) > 0) {
    char c = 0;
    if (read(descriptor, &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  return number;
}

}  // namespace

PrivateDisplay::~PrivateDisplay() {
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
}

bool PrivateDisplay::ensure(std::string& error) {
  if (hasSessionDisplay()) return true;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    error = "no pipe for the display server";
    return false;
  }
  const pid_t engine = getpid();
  server_ = fork();
  if (server_ == 0) {
    // The server ends with the engine however the engine ends, a crash or SIGKILL included: told by
    // the kernel, it closes as on any SIGTERM. An engine already gone before that was set is seen
    // as a parent that changed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != engine) _exit(127);
    dup2(pipeEnds[1], 3);
    if (pipeEnds[1] != 3) close(pipeEnds[1]);
    int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 1);
    dup2(devNull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
           "1280x1024x24", "-dpi", "96", "-nocursor", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string number = server_ > 0 ? readDisplayNumber(pipeEnds[0]) : std::string();
  close(pipeEnds[0]);
  if (number.empty()) {
    // A server still starting acts on SIGTERM only once it has started: it is not waited for.
    if (server_ > 0) kill(server_, SIGKILL);
    error = "the display server (Xvfb) did not start";
    return false;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

}  // namespace web_engine
