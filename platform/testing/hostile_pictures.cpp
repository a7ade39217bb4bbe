#include "platform/testing/hostile_pictures.h"

#include <turbojpeg.h>
#include <zlib.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::testing {

namespace {

std::string bigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

std::string pngChunk(std::string_view type, const std::string& data) {
  std::string out = bigEndian(static_cast<std::uint32_t>(data.size())) + std::string(type) + data;
  const auto* typed = reinterpret_cast<const Bytef*>(out.data() + 4);
  return out + bigEndian(static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(out.size() - 4))));
}

}  // namespace

std::string greyPng(int width, int height) {
  const std::string header = bigEndian(static_cast<std::uint32_t>(width)) +
                             bigEndian(static_cast<std::uint32_t>(height)) + std::string("\x08\x00\x00\x00\x00", 5);
  const std::string rows(static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height), '\0');
  std::string deflated(compressBound(rows.size()), '\0');
  uLongf deflatedSize = deflated.size();
  compress(reinterpret_cast<Bytef*>(deflated.data()), &deflatedSize, reinterpret_cast<const Bytef*>(rows.data()),
           rows.size());
  deflated.resize(deflatedSize);
  return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("IDAT", deflated) + pngChunk("IEND", "");
}

std::string greyJpeg(int width, int height) {
  const std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 128);
  tjhandle encoder = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  std::string bytes;
  if (tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_GRAY, &jpeg, &size, TJSAMP_GRAY, 50, 0) == 0) {
    bytes.assign(reinterpret_cast<const char*>(jpeg), size);
  }
  tjFree(jpeg);
  tjDestroy(encoder);
  return bytes;
}

}  // namespace platform::testing
