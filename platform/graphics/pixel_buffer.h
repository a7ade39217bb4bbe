#pragma once
// Raw pixels for code that works on bytes (recolouring, checks in tests).
//
// Layout: rows top to bottom, `stride` bytes a row (always width × 4 here), one 32-bit word a
// pixel holding 0xAARRGGBB in the machine's native byte order, with red, green and blue already
// multiplied by alpha (premultiplied). On little-endian machines (x86, ARM as run here) the bytes
// of a pixel in memory are therefore B, G, R, A at offsets 0, 1, 2, 3.

#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

// One pixel's components, premultiplied, 0..255.
struct Rgba8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct PixelBuffer {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> bytes;

  // A transparent buffer; zero or negative sizes give an empty buffer.
  static PixelBuffer make(int width, int height) {
    PixelBuffer buffer;
    if (width <= 0 || height <= 0) return buffer;
    buffer.width = width;
    buffer.height = height;
    buffer.stride = width * 4;
    buffer.bytes.assign(static_cast<std::size_t>(buffer.stride) * static_cast<std::size_t>(height), 0);
    return buffer;
  }

  bool isEmpty() const { return width <= 0 || height <= 0; }

  // The accessors below take coordinates inside the buffer.

  std::uint32_t word(int x, int y) const {
    const std::uint8_t* p = address(x, y);
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
  }
  void setWord(int x, int y, std::uint32_t value) { std::memcpy(address(x, y), &value, 4); }

  Rgba8 at(int x, int y) const {
    std::uint32_t w = word(x, y);
    return {static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w),
            static_cast<std::uint8_t>(w >> 24)};
  }
  void set(int x, int y, Rgba8 pixel) {
    setWord(x, y,
            (std::uint32_t{pixel.alpha} << 24) | (std::uint32_t{pixel.red} << 16) |
                (std::uint32_t{pixel.green} << 8) | std::uint32_t{pixel.blue});
  }

 private:
  const std::uint8_t* address(int x, int y) const {
    return bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x) * 4;
  }
  std::uint8_t* address(int x, int y) {
    return bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x) * 4;
  }
};

}  // namespace platform
