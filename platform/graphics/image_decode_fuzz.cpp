// Pictures arrive from servers (through the image cache, gzip included) and from files: PNG and
// JPEG decoding must refuse anything over the pixel limit from its header and never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/image.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

std::string imageFuzzBytes(const std::optional<platform::Data>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::PixelBuffer pixels = platform::PixelBuffer::make(8, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      pixels.set(x, y, platform::Rgba8{static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 40), 90,
                                       255});
    }
  }
  std::shared_ptr<platform::Image> image = platform::Image::fromPixels(pixels);
  platform::testing::writeFuzzSeedsWhenAsked({
      imageFuzzBytes(image->pngData()),
      imageFuzzBytes(image->jpegData(0.8)),
      imageFuzzBytes(image->jpegData(0.1)),
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::Image::canDecode(bytes);
  std::shared_ptr<platform::Image> image = platform::Image::fromData(bytes);
  if (image && std::int64_t{image->pixelWidth()} * image->pixelHeight() > platform::kImageMaximumPixels) {
    __builtin_trap();
  }
  return 0;
}
