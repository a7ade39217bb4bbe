/*
 * Runs a player as a small state machine over a position, a clock reading and an end timer.
 * Playing stores the clock reading, arms the timer for the rest of the pass and starts a voice;
 * halting folds the elapsed time back into the position. The voice is only an audible copy: it
 * gets the same position, loops and volume, but the timer alone moves the player to its next pass
 * or its end.
 */
#include "platform/services/audio_player.h"

#include <algorithm>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/audio_file_info.h"
#include "platform/services/service_journal.h"
#include "platform/services/sound_output.h"

namespace platform {

namespace {
constexpr const char* kAudioPlayerService = "sound";
}

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::string& path, std::string* error) {
  std::string why;
  std::optional<AudioFileInfo> info = readAudioFileInfo(path, &why);
  // A sound of no length would finish the moment it starts, and loop forever without time passing.
  if (info && !(info->duration > 0)) {
    why = path + ": the file holds no sound";
    info.reset();
  }
  if (!info) {
    recordServiceCall(kAudioPlayerService, "createPlayer", {{"path", path}, {"error", why}});
    if (error) *error = why;
    return nullptr;
  }
  recordServiceCall(kAudioPlayerService, "createPlayer", {{"path", path}, {"duration", info->duration}});
  // The player must be owned by a shared_ptr, because armEndOfPass calls weak_from_this;
  // make_shared cannot reach the private constructor.
  return std::shared_ptr<AudioPlayer>(new AudioPlayer(path, info->duration));
}

AudioPlayer::~AudioPlayer() {
  endTimer_.stop();
  stopSound();
}

void AudioPlayer::setNumberOfLoops(int loops) {
  numberOfLoops_ = loops;
  loopsLeft_ = loops;
  if (voice_) SoundOutput::shared().setLoops(voice_, loops);
}

void AudioPlayer::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (voice_) SoundOutput::shared().setVolume(voice_, volume_);
}

bool AudioPlayer::play() {
  if (playing_) return true;
  recordServiceCall(kAudioPlayerService, "play",
                    {{"path", path_}, {"position", position_}, {"loops", numberOfLoops_}, {"volume", volume_}});
  playing_ = true;
  startedAt_ = nowSince1970();
  armEndOfPass();
  startSound();
  return true;
}

void AudioPlayer::pause() {
  if (!playing_) return;
  recordServiceCall(kAudioPlayerService, "pause", {{"path", path_}});
  halt();
}

void AudioPlayer::stop() {
  if (!playing_) return;
  recordServiceCall(kAudioPlayerService, "stop", {{"path", path_}});
  halt();
  // Only stop restores the full count; after a pause, play goes on with the passes that were left.
  loopsLeft_ = numberOfLoops_;
}

void AudioPlayer::halt() {
  // Must come before playing_ is cleared, as currentTime then returns the old position_ without
  // the elapsed time.
  position_ = currentTime();
  playing_ = false;
  endTimer_.stop();
  stopSound();
}

void AudioPlayer::startSound() {
  stopSound();
  voice_ = SoundOutput::shared().play(path_, position_, loopsLeft_, volume_).value_or(0);
}

void AudioPlayer::stopSound() {
  if (voice_) SoundOutput::shared().stop(voice_);
  voice_ = 0;
}

double AudioPlayer::currentTime() const {
  if (!playing_) return position_;
  // Started at 2 s with the clock at 100, a reading of 101.5 gives 3.5 s. A clock that moves back
  // counts as no time passed.
  return std::min(duration_, position_ + std::max(0.0, nowSince1970() - startedAt_));
}

void AudioPlayer::setCurrentTime(double seconds) {
  position_ = std::clamp(seconds, 0.0, duration_);
  if (!playing_) return;
  startedAt_ = nowSince1970();
  armEndOfPass();
  startSound();
}

void AudioPlayer::armEndOfPass() {
  endTimer_.stop();
  // A weak pointer keeps the pending timer from holding the player alive.
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  endTimer_.start(duration_ - position_, false, [weak](Timer&) {
    if (auto player = weak.lock()) player->endOfPass();
  });
}

void AudioPlayer::endOfPass() {
  endTimer_.stop();
  position_ = 0;
  if (loopsLeft_ != 0) {
    // With 2 loops the count goes 2, 1, 0 and the third pass finishes; a negative count is never
    // lowered. The voice is not restarted, having been given the loops itself.
    if (loopsLeft_ > 0) --loopsLeft_;
    startedAt_ = nowSince1970();
    armEndOfPass();
    return;
  }
  playing_ = false;
  loopsLeft_ = numberOfLoops_;
  stopSound();
  recordServiceCall(kAudioPlayerService, "finished", {{"path", path_}, {"successfully", true}});
  // Called last, with the state settled, so the delegate may call play again.
  if (delegate_) delegate_->audioPlayerDidFinishPlaying(*this, true);
}

}  // namespace platform
