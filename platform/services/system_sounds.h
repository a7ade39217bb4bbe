#pragma once
// Short system sounds by id: the phone's built-in ones, those the application creates from its
// sound files, and the vibration (kSystemSoundVibrate). Each play is recorded (service "sound";
// the vibration as "vibrate") with the file and its duration, so tests can count rings and
// vibrations; a created sound is also heard when the host has an audio device (see SoundOutput).
// The built-in ids have no files here and stay silent. Thread-safe.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

using SystemSoundId = std::uint32_t;

inline constexpr SystemSoundId kSystemSoundVibrate = 4095;

class SystemSounds {
 public:
  static SystemSounds& shared();

  // A new id for a readable WAV, CAF or MP3 file; nothing, with the reason, otherwise.
  std::optional<SystemSoundId> createSound(const std::string& path, std::string* error = nullptr);
  void disposeSound(SystemSoundId id);
  // The file behind a created id.
  std::optional<std::string> pathOfSound(SystemSoundId id) const;

  void play(SystemSoundId id);

  SystemSounds(const SystemSounds&) = delete;
  SystemSounds& operator=(const SystemSounds&) = delete;

 private:
  SystemSounds() = default;
};

}  // namespace platform
