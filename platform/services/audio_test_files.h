#pragma once
// Builders of small audio files for the sound tests: silent WAV, CAF and MP3 bytes whose duration
// is known from how they were built. Included by tests only.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform::testing {

inline void putLE(Data& d, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) d.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void putBE(Data& d, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) d.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Appends one byte at a time: g++ 12 at -O2 misreads a vector insert of a short list as an overflow.
inline void putBytes(Data& d, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) d.push_back(b);
}

inline void putTag(Data& d, const char* tag) {
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<std::uint8_t>(tag[i]));
}

// PCM WAV; dataBytesPresent cuts the data short of what the header announces.
inline Data wavFile(std::uint32_t sampleRate, std::uint16_t channels, std::uint16_t bits, std::uint32_t frames,
                    std::optional<std::uint32_t> dataBytesPresent = std::nullopt) {
  const std::uint32_t blockAlign = channels * bits / 8;
  const std::uint32_t dataBytes = frames * blockAlign;
  Data d;
  putTag(d, "RIFF");
  putLE(d, 36 + dataBytes, 4);
  putTag(d, "WAVE");
  putTag(d, "LIST");  // a chunk of odd length before the format, to be skipped with its pad byte
  putLE(d, 3, 4);
  putBytes(d, {'a', 'b', 'c', 0});
  putTag(d, "fmt ");
  putLE(d, 16, 4);
  putLE(d, 1, 2);
  putLE(d, channels, 2);
  putLE(d, sampleRate, 4);
  putLE(d, sampleRate * blockAlign, 4);
  putLE(d, blockAlign, 2);
  putLE(d, bits, 2);
  putTag(d, "data");
  putLE(d, dataBytes, 4);
  d.resize(d.size() + dataBytesPresent.value_or(dataBytes), 0);
  return d;
}

// A CAF file of the description and data; validFrames writes a packet table, dataSizeToEnd gives
// the data chunk the size -1.
inline Data cafFile(double sampleRate, std::uint32_t bytesPerPacket, std::uint32_t framesPerPacket,
                    std::uint64_t audioBytes, std::optional<std::int64_t> validFrames = std::nullopt,
                    bool dataSizeToEnd = false) {
  Data d;
  putTag(d, "caff");
  putBE(d, 1, 2);
  putBE(d, 0, 2);
  putTag(d, "desc");
  putBE(d, 32, 8);
  std::uint64_t rateBits;
  std::memcpy(&rateBits, &sampleRate, 8);
  putBE(d, rateBits, 8);
  putTag(d, "lpcm");
  putBE(d, 0, 4);
  putBE(d, bytesPerPacket, 4);
  putBE(d, framesPerPacket, 4);
  putBE(d, 2, 4);
  putBE(d, 16, 4);
  if (validFrames) {
    putTag(d, "pakt");
    putBE(d, 24, 8);
    putBE(d, 0, 8);
    putBE(d, static_cast<std::uint64_t>(*validFrames), 8);
    putBE(d, 0, 8);
  }
  putTag(d, "data");
  putBE(d, dataSizeToEnd ? ~std::uint64_t{0} : audioBytes + 4, 8);
  putBE(d, 0, 4);
  d.resize(d.size() + audioBytes, 0);
  return d;
}

// MPEG-1 layer III frames at 128 kbit/s and 44.1 kHz (417 bytes, 1152 samples each), after an
// ID3v2 tag when asked and followed by an ID3v1 tag.
inline Data mp3File(int frames, bool withId3v2) {
  Data d;
  if (withId3v2) {
    putBytes(d, {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20});
    d.resize(d.size() + 20, 0);
  }
  for (int i = 0; i < frames; ++i) {
    putBytes(d, {0xFF, 0xFB, 0x90, 0x00});
    d.resize(d.size() + 413, 0);
  }
  putBytes(d, {'T', 'A', 'G'});
  d.resize(d.size() + 125, ' ');
  return d;
}

inline constexpr double kMp3FrameSeconds = 1152.0 / 44100.0;

}  // namespace platform::testing
