#include "platform/host/audio_device.h"

#include "platform/host/sdl_library.h"
#include "platform/services/sound_mixer.h"
#include "platform/services/sound_output.h"

namespace platform {

namespace {

constexpr int kPreferredRate = 44100;
constexpr int kPreferredChannels = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms at 44.1 kHz: short enough for a ring to start at once

void fillFromMixer(void* slot, Uint8* stream, int bytes) {
  SoundMixer& source = *static_cast<AudioDevice::MixerSlot*>(slot)->mixer;
  const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(source.channels());
  source.mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / frameBytes);
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(std::string* error) {
  const SdlLibrary* sdl = SdlLibrary::load(error);
  if (!sdl) return nullptr;
  if (sdl->initSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("cannot start SDL's audio: ") + sdl->getError();
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kPreferredRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kPreferredChannels;
  wanted.samples = kBufferFrames;
  wanted.callback = fillFromMixer;
  // The mixer is made once the device says which rate and channels it took; the callback does
  // not run before the device is unpaused, by which time the slot holds it.
  auto slot = std::make_unique<MixerSlot>();
  wanted.userdata = slot.get();
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device = sdl->openAudioDevice(
      nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device == 0) {
    if (error) *error = std::string("cannot open an audio device: ") + sdl->getError();
    sdl->quitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  slot->mixer = std::make_shared<SoundMixer>(obtained.freq, obtained.channels);
  return std::unique_ptr<AudioDevice>(new AudioDevice(*sdl, device, std::move(slot)));
}

AudioDevice::AudioDevice(const SdlLibrary& sdl, unsigned device, std::unique_ptr<MixerSlot> slot)
    : sdl_(sdl), device_(device), slot_(std::move(slot)) {
  SoundOutput::shared().setMixer(slot_->mixer);
  sdl_.pauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
  SoundOutput::shared().setMixer(nullptr);
  // Waits for a callback under way, so the mixer outlives every call into it.
  sdl_.closeAudioDevice(device_);
  sdl_.quitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
