// Audio headers come from files the application did not make (downloaded skins carry sounds), so
// any bytes must give a duration or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/services/audio_file_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto info = platform::readAudioFileInfo(std::span<const std::uint8_t>(data, size), &error);
  if (info && !(info->duration >= 0)) __builtin_trap();
  return 0;
}
