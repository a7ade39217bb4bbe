#pragma once
// Mixes the sounds being played into one stream of 16-bit interleaved samples for an audio
// device: each voice is a decoded sound with its position, loops and volume; voices are summed,
// and the sum is clipped. A sound at another rate is resampled by straight-line interpolation;
// mono is heard on every output channel, stereo goes left and right, further channels are dropped.
//
// Voices are started, changed and stopped from the main thread; mix() is called by the audio
// device's own thread (or by a test). Both sides take the mixer's lock, so a call is short.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/services/pcm_sound.h"

namespace platform {

using SoundVoiceId = std::uint64_t;

class SoundMixer {
 public:
  // The output's frames a second and channels (1 or 2 and more; the first two carry the sound).
  SoundMixer(int sampleRate, int channels);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }

  // Starts the sound `startSeconds` in; `loops` plays after the first (negative: until stopped);
  // volume 0 to 1. The id stays valid (and unknown to later calls) once the voice has ended.
  SoundVoiceId start(std::shared_ptr<const PcmSound> sound, double startSeconds, int loops, float volume);
  void stop(SoundVoiceId voice);
  void setVolume(SoundVoiceId voice, float volume);
  // Plays left after the one under way.
  void setLoops(SoundVoiceId voice, int loops);
  bool isPlaying(SoundVoiceId voice) const;
  std::size_t voiceCount() const;

  // Fills `frames` frames of output (frames × channels samples) and moves every voice on.
  void mix(std::int16_t* out, std::size_t frames);

 private:
  struct Voice {
    std::shared_ptr<const PcmSound> sound;
    double position = 0;  // in the sound's frames
    double step = 1;      // sound frames per output frame
    int loopsLeft = 0;
    float volume = 1;
  };

  // Adds the voice into the sums; false when it has ended.
  bool mixVoice(Voice& voice, float* sums, std::size_t frames) const;

  const int sampleRate_;
  const int channels_;
  mutable std::mutex mutex_;
  std::unordered_map<SoundVoiceId, Voice> voices_;
  SoundVoiceId nextId_ = 1;
};

}  // namespace platform
