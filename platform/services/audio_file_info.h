#pragma once
// What the sound stand-ins need to know of an audio file: its format, rate, channels and
// duration. Read from the headers of WAV (RIFF) and CAF files; an MP3 file's duration is the sum
// of its frames, found by walking the frame headers after any ID3v2 tag (no bit-rate estimate, so
// variable bit rates come out right). Damaged or truncated files give a clear error; a data chunk
// cut short counts only the bytes present.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

struct AudioFileInfo {
  std::string format;  // "wav", "caf" or "mp3"
  double sampleRate = 0;
  int channels = 0;
  double duration = 0;  // seconds
};

std::optional<AudioFileInfo> readAudioFileInfo(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
std::optional<AudioFileInfo> readAudioFileInfo(const std::string& path, std::string* error = nullptr);

}  // namespace platform
