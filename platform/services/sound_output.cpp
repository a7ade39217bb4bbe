/*
 * Sends play requests to the installed mixer. play fetches the mixer first, then looks for the
 * decoded sound, decodes and stores it on a miss, and starts a voice; stop, setVolume and setLoops
 * are passed on, or do nothing without a mixer. The state's lock guards the mixer pointer and the
 * decoded sounds, and is not held while a file is decoded or the mixer is called.
 */
#include "platform/services/sound_output.h"

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"

namespace platform {

namespace {

// Two short rising tones, the system's chime for notifications that ask for the default sound.
std::shared_ptr<const PcmSound> makeChime() {
  constexpr double kRate = 22050;
  constexpr double kToneSeconds = 0.18;
  auto chime = std::make_shared<PcmSound>(PcmSound{kRate, 1, {}});
  for (double frequency : {880.0, 1318.5}) {
    const auto frames = static_cast<int>(kRate * kToneSeconds);
    for (int i = 0; i < frames; ++i) {
      const double t = i / kRate;
      // Each tone rises from zero over its first 10 ms (220.5 frames) and falls over its last,
      // since a sudden start or stop would click. At frame 110 the factor is about 0.5.
      const double fade = std::min(1.0, std::min(i, frames - i) / (kRate * 0.01));
      chime->samples.push_back(static_cast<float>(0.35 * fade * std::sin(2 * std::numbers::pi * frequency * t)));
    }
  }
  return chime;
}

}  // namespace

struct SoundOutput::State {
  mutable std::mutex mutex;
  std::shared_ptr<SoundMixer> mixer;
  std::map<std::string, std::shared_ptr<const PcmSound>> decoded;
};

SoundOutput& SoundOutput::shared() {
  static SoundOutput* output = [] {
    auto* made = new SoundOutput;
    // A reset swaps in a fresh State, so the mixer and the sounds go together while references to
    // the shared object stay valid.
    registerReset("services.sound-output", [made] { made->state_ = std::make_shared<State>(); });
    return made;
  }();
  return *output;
}

SoundOutput::SoundOutput() : state_(std::make_shared<State>()) {}

void SoundOutput::setMixer(std::shared_ptr<SoundMixer> mixer) {
  std::lock_guard lock(state_->mutex);
  state_->mixer = std::move(mixer);
}

// The caller gets its own reference, so the mixer stays alive through a call even if setMixer
// replaces it meanwhile.
std::shared_ptr<SoundMixer> SoundOutput::mixer() const {
  std::lock_guard lock(state_->mutex);
  return state_->mixer;
}

std::optional<SoundVoiceId> SoundOutput::play(const std::string& path, double startSeconds, int loops, float volume) {
  std::shared_ptr<SoundMixer> device = mixer();
  if (!device) {
    logOnce("sound.no-device", "sound", "no audio device: sounds keep their time but are not heard");
    return std::nullopt;
  }
  std::shared_ptr<const PcmSound> sound;
  {
    std::lock_guard lock(state_->mutex);
    if (auto found = state_->decoded.find(path); found != state_->decoded.end()) sound = found->second;
  }
  if (!sound) {
    std::string why;
    // The default name stands in for a path here, and the chime is then kept under that name like
    // a file. A failed file is not kept: each play tries it again, though the log line appears
    // once.
    std::optional<PcmSound> read = path == kLocalNotificationDefaultSoundName ? std::optional<PcmSound>(*makeChime())
                                                                                : decodePcmSoundFile(path, &why);
    if (!read) {
      logOnce("sound.cannot-play." + path, "sound", "cannot play " + why);
      return std::nullopt;
    }
    sound = std::make_shared<const PcmSound>(std::move(*read));
    std::lock_guard lock(state_->mutex);
    state_->decoded[path] = sound;
  }
  // An id is returned even if start made no voice, as with a start past the end.
  return device->start(sound, startSeconds, loops, volume);
}

void SoundOutput::playNamed(const std::string& soundName) {
  if (soundName.empty()) return;
  if (soundName == kLocalNotificationDefaultSoundName) {
    play(soundName);
    return;
  }
  std::string path = Resources::pathForResource(soundName, "");
  if (path.empty()) {
    logOnce("sound.missing." + soundName, "sound", "no sound named " + soundName + " among the resources");
    return;
  }
  play(path);
}

// Each mixer counts its ids from 1, so an id has meaning only for the mixer that gave it.
void SoundOutput::stop(SoundVoiceId voice) {
  if (std::shared_ptr<SoundMixer> device = mixer()) device->stop(voice);
}

void SoundOutput::setVolume(SoundVoiceId voice, float volume) {
  if (std::shared_ptr<SoundMixer> device = mixer()) device->setVolume(voice, volume);
}

void SoundOutput::setLoops(SoundVoiceId voice, int loops) {
  if (std::shared_ptr<SoundMixer> device = mixer()) device->setLoops(voice, loops);
}

}  // namespace platform
