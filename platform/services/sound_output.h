#pragma once
// Where the application's sounds are heard: the mixer of the audio device the host opened, or
// nothing. Without a device (headless runs, machines without audio) sounds keep their time but
// are not heard, which is said once in the log. Decoded sounds are kept by path, so a ring played
// every few seconds is read once. A reset forgets the mixer and the sounds.
// Thread-safe.

#include <memory>
#include <optional>
#include <string>

#include "platform/services/sound_mixer.h"

namespace platform {

// The sound name that asks for the system's own notification sound.
inline constexpr const char* kLocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

class SoundOutput {
 public:
  static SoundOutput& shared();

  // The host's device mixer; null takes it away (the voices go with it).
  void setMixer(std::shared_ptr<SoundMixer> mixer);
  std::shared_ptr<SoundMixer> mixer() const;
  bool isAudible() const { return mixer() != nullptr; }

  // Starts the file's sound (see SoundMixer::start); nothing when there is no device or the file
  // cannot be played (logged once a file).
  std::optional<SoundVoiceId> play(const std::string& path, double startSeconds = 0, int loops = 0,
                                   float volume = 1);
  // A notification's sound: a file among the resources, or the system's chime for the default name.
  void playNamed(const std::string& soundName);
  // Only voices started by this output while its mixer is installed are reached.
  void stop(SoundVoiceId voice);
  void setVolume(SoundVoiceId voice, float volume);
  void setLoops(SoundVoiceId voice, int loops);

  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

 private:
  struct State;
  SoundOutput();
  std::shared_ptr<State> state_;
};

}  // namespace platform
