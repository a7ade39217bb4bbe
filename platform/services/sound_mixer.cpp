/*
 * Keeps a table of playing voices and, on each mix, adds them up as floats before rounding once to
 * 16 bits. A voice leaves the table through stop or when mixVoice reports its end, so an id that
 * is not in the table means not playing, and calls that name it do nothing. The table is touched
 * only under the mutex; the final scaling works on a local buffer after the lock is released.
 */
#include "platform/services/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace platform {

SoundMixer::SoundMixer(int sampleRate, int channels)
    : sampleRate_(std::max(sampleRate, 1)), channels_(std::max(channels, 1)) {}

SoundVoiceId SoundMixer::start(std::shared_ptr<const PcmSound> sound, double startSeconds, int loops, float volume) {
  std::lock_guard lock(mutex_);
  // The id is taken before the sound is looked at, so a null or empty sound, or a start past the
  // end, still yields a unique id, just with no voice behind it.
  const SoundVoiceId id = nextId_++;
  if (!sound || sound->frames() == 0) return id;
  Voice voice;
  voice.position = std::max(0.0, startSeconds) * sound->sampleRate;
  // A 4000 Hz sound on an 8000 Hz output steps 0.5 sound frames per output frame.
  voice.step = sound->sampleRate / sampleRate_;
  voice.loopsLeft = loops;
  voice.volume = std::clamp(volume, 0.0f, 1.0f);
  voice.sound = std::move(sound);
  if (voice.position < static_cast<double>(voice.sound->frames())) voices_.emplace(id, std::move(voice));
  return id;
}

void SoundMixer::stop(SoundVoiceId voice) {
  std::lock_guard lock(mutex_);
  voices_.erase(voice);
}

void SoundMixer::setVolume(SoundVoiceId voice, float volume) {
  std::lock_guard lock(mutex_);
  if (auto found = voices_.find(voice); found != voices_.end()) found->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

void SoundMixer::setLoops(SoundVoiceId voice, int loops) {
  std::lock_guard lock(mutex_);
  if (auto found = voices_.find(voice); found != voices_.end()) found->second.loopsLeft = loops;
}

bool SoundMixer::isPlaying(SoundVoiceId voice) const {
  std::lock_guard lock(mutex_);
  return voices_.contains(voice);
}

std::size_t SoundMixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void SoundMixer::mix(std::int16_t* out, std::size_t frames) {
  const auto channels = static_cast<std::size_t>(channels_);
  std::vector<float> sums(frames * channels, 0.0f);
  {
    std::lock_guard lock(mutex_);
    for (auto voice = voices_.begin(); voice != voices_.end();) {
      voice = mixVoice(voice->second, sums.data(), frames) ? std::next(voice) : voices_.erase(voice);
    }
  }
  for (std::size_t i = 0; i < sums.size(); ++i) {
    // Clipping waits until all voices are in: 30000 and 10000 sum to 40000 and come out as 32767.
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(sums[i] * 32768.0f, -32768.0f, 32767.0f)));
  }
}

bool SoundMixer::mixVoice(Voice& voice, float* sums, std::size_t frames) const {
  const PcmSound& sound = *voice.sound;
  const std::size_t length = sound.frames();
  const auto soundChannels = static_cast<std::size_t>(sound.channels);
  const auto channels = static_cast<std::size_t>(channels_);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    // A loop, because one step can pass the end of a very short sound more than once. Subtracting
    // the length keeps the fraction, so 4.5 in a four-frame sound resumes at 0.5. A negative
    // loopsLeft is never counted down.
    while (voice.position >= static_cast<double>(length)) {
      if (voice.loopsLeft == 0) return false;
      if (voice.loopsLeft > 0) --voice.loopsLeft;
      voice.position -= static_cast<double>(length);
    }
    const auto index = static_cast<std::size_t>(voice.position);
    const auto fraction = static_cast<float>(voice.position - static_cast<double>(index));
    // The frame after the last is silence unless the sound plays again.
    const bool hasNext = index + 1 < length || voice.loopsLeft != 0;
    const std::size_t next = (index + 1) % length;
    for (std::size_t channel = 0; channel < channels; ++channel) {
      // Mono always reads its sample 0, whichever output channel is being filled.
      const std::size_t from = std::min(channel, soundChannels - 1);
      if (channel >= 2 && soundChannels > 1) continue;  // a stereo sound stays on the first two
      const float here = sound.samples[index * soundChannels + from];
      const float after = hasNext ? sound.samples[next * soundChannels + from] : 0.0f;
      sums[frame * channels + channel] += (here + (after - here) * fraction) * voice.volume;
    }
    voice.position += voice.step;
  }
  return true;
}

}  // namespace platform
