#pragma once
// A virtual display (Xvfb) for the benchmarks that show a window: started with the object and
// ended with it, with the environment that points children at it.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/program_process.h"

// Ends a child and waits for it.
inline void stopProcess(pid_t process) {
  ::kill(process, SIGTERM);
  ::waitpid(process, nullptr, 0);
}

class VirtualDisplay {
 public:
  explicit VirtualDisplay(int number) {
    name_ = ":" + std::to_string(number);
    server_ = spawnQuietly({"Xvfb", name_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    for (int wait = 0; wait < 100 && !std::filesystem::exists(socket); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ready_ = server_ > 0 && std::filesystem::exists(socket);
    for (char** variable = environ; *variable; ++variable) {
      std::string entry = *variable;
      if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=")) entries_.push_back(entry);
    }
    entries_.push_back("DISPLAY=" + name_);
    for (std::string& entry : entries_) environment_.push_back(entry.data());
    environment_.push_back(nullptr);
  }
  ~VirtualDisplay() {
    if (server_ > 0) stopProcess(server_);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ready() const { return ready_; }
  // The display's name (":87"), for DISPLAY.
  const std::string& name() const { return name_; }
  char** environment() { return environment_.data(); }

 private:
  std::string name_;
  pid_t server_ = -1;
  bool ready_ = false;
  std::vector<std::string> entries_;
  std::vector<char*> environment_;
};
