// Audio headers come from files the application did not make (downloaded skins carry sounds), so
// any bytes must give a duration or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/services/audio_file_info.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

void appendLittleEndian(std::string& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A tenth of a second of 8 kHz mono 16-bit silence.
std::string audioFuzzWav() {
  constexpr std::uint32_t kDataBytes = 1600;
  std::string wav = "RIFF";
  appendLittleEndian(wav, 36 + kDataBytes, 4);
  wav += "WAVEfmt ";
  appendLittleEndian(wav, 16, 4);
  appendLittleEndian(wav, 1, 2);      // PCM
  appendLittleEndian(wav, 1, 2);      // mono
  appendLittleEndian(wav, 8000, 4);   // frames a second
  appendLittleEndian(wav, 16000, 4);  // bytes a second
  appendLittleEndian(wav, 2, 2);
  appendLittleEndian(wav, 16, 2);
  wav += "data";
  appendLittleEndian(wav, kDataBytes, 4);
  return wav + std::string(kDataBytes, '\0');
}

// Three MPEG-1 layer III frames, 128 kbit/s at 44.1 kHz (417 bytes each).
std::string audioFuzzMp3() {
  std::string frame("\xFF\xFB\x90\x64", 4);
  frame += std::string(417 - frame.size(), '\0');
  return frame + frame + frame;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({audioFuzzWav(), audioFuzzMp3()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto info = platform::readAudioFileInfo(std::span<const std::uint8_t>(data, size), &error);
  if (info && !(info->duration >= 0)) __builtin_trap();
  return 0;
}
