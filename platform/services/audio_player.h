#pragma once
// A player for one sound file: loops, volume, play, pause, stop, position and a finished callback.
// The player keeps time by the run loop's clock, so the end of each play falls exactly
// duration × (loops + 1) after the start and tests count plays by moving a manual clock. When the
// host has an audio device (see SoundOutput) a PCM file is also heard, from the same position,
// with the same loops and volume; the clock's timing still decides when the player finishes. The duration is read from the file (see audio_file_info.h). Calls are
// recorded (service "sound"). Main thread only: its timing runs on the main loop's timers.

#include <cstdint>
#include <memory>
#include <string>
#include "platform/foundation/member_timer.h"

namespace platform {

class AudioPlayer;
class Timer;

class AudioPlayerDelegate {
 public:
  virtual ~AudioPlayerDelegate() = default;
  // Not called when the player is stopped or paused, nor when it is released while playing.
  virtual void audioPlayerDidFinishPlaying(AudioPlayer&, bool /*successfully*/) {}
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
 public:
  // A player for a WAV, CAF or MP3 file holding some sound; nullptr, with the reason, otherwise.
  static std::shared_ptr<AudioPlayer> create(const std::string& path, std::string* error = nullptr);
  ~AudioPlayer();

  const std::string& path() const { return path_; }
  double duration() const { return duration_; }

  // Not owned: clear it before the delegate goes away.
  void setDelegate(AudioPlayerDelegate* delegate) { delegate_ = delegate; }
  AudioPlayerDelegate* delegate() const { return delegate_; }

  // Plays after the first: 0 plays once, a negative number repeats until stopped. Set while
  // playing, it counts from the play under way.
  void setNumberOfLoops(int loops);
  int numberOfLoops() const { return numberOfLoops_; }
  // 0 to 1; values outside are clamped.
  void setVolume(float volume);
  float volume() const { return volume_; }

  // Starts or resumes at currentTime. True when playing afterwards.
  bool play();
  // Keeps the position for the next play.
  void pause();
  // Ends playing; the position stays where it was, as on the phone.
  void stop();
  bool isPlaying() const { return playing_; }

  // Seconds into the sound; after a play ends it is back at 0.
  double currentTime() const;
  void setCurrentTime(double seconds);

  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

 private:
  AudioPlayer(std::string path, double duration) : path_(std::move(path)), duration_(duration) {}
  void armEndOfPass();
  void endOfPass();
  void halt();
  void startSound();
  void stopSound();

  const std::string path_;
  const double duration_;
  AudioPlayerDelegate* delegate_ = nullptr;  // not owned: the delegate clears it
  int numberOfLoops_ = 0;
  int loopsLeft_ = 0;
  float volume_ = 1;
  bool playing_ = false;
  double position_ = 0;   // where the current pass started or paused
  double startedAt_ = 0;  // clock reading at that position while playing
  MemberTimer endTimer_;
  std::uint64_t voice_ = 0;  // the sound being heard; 0: none
};

}  // namespace platform
