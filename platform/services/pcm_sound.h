#pragma once
// The samples of a sound file, for playing it: WAV and CAF files holding linear PCM (8, 16, 24 or
// 32-bit integers, 32 or 64-bit floats; CAF in either byte order). Packed codecs (MP3, ADPCM) are
// refused with a clear error: the sounds the application ships are PCM. A data chunk cut short
// gives the whole frames present. Safe to call from any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct PcmSound {
  double sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved, -1 to 1

  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

std::optional<PcmSound> decodePcmSound(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
std::optional<PcmSound> decodePcmSoundFile(const std::string& path, std::string* error = nullptr);

}  // namespace platform
