#pragma once
// The application's audio session: its category (how its sounds mix with others and whether the
// silent switch mutes them) and whether it is active. Only recorded (service "sound"), since
// nothing is played here. Thread-safe.

#include <string>

namespace platform {

class AudioSession {
 public:
  static AudioSession& shared();

  // Empty until set: the system's default category.
  void setCategory(std::string category);
  std::string category() const;
  void setActive(bool active);
  bool isActive() const;

  AudioSession(const AudioSession&) = delete;
  AudioSession& operator=(const AudioSession&) = delete;

 private:
  AudioSession() = default;
};

}  // namespace platform
