#pragma once
// The desktop's sound output through SDL2 (loaded on the first open, see sdl_library.h): opens the default audio device for 16-bit samples and
// hands it the SoundMixer that SoundOutput plays into, so that the application's sounds are heard.
// Opened only in a window run; while it is open SoundOutput::shared() has its mixer, and closing
// it (the destructor) takes the mixer away again. SDL calls the mixer from its own audio thread.
// Main thread only.

#include <memory>
#include <string>

namespace platform {

class SoundMixer;
struct SdlLibrary;

class AudioDevice {
 public:
  // The default device, playing; null, with SDL's reason, when there is none (no sound card, no
  // sound server, no SDL installed). SDL_AUDIODRIVER chooses the driver, "dummy" included.
  static std::unique_ptr<AudioDevice> open(std::string* error = nullptr);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  const std::shared_ptr<SoundMixer>& mixer() const { return slot_->mixer; }

  // What SDL's callback reads; it lives as long as the device.
  struct MixerSlot {
    std::shared_ptr<SoundMixer> mixer;
  };

 private:
  AudioDevice(const SdlLibrary& sdl, unsigned device, std::unique_ptr<MixerSlot> slot);

  const SdlLibrary& sdl_;  // loaded for the process
  unsigned device_;
  std::unique_ptr<MixerSlot> slot_;
};

}  // namespace platform
