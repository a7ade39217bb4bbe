/*
 * Checks the decode cache by counting how often the decode callback runs while the bytes, the part
 * name and the bound change. The steps share one process-wide cache, so their order matters: each
 * expected count includes the decodes before it.
 */
#include "platform/graphics/kept_decodes.h"

#include <gtest/gtest.h>

#include "platform/graphics/cairo_support.h"
#include "platform/graphics/graphics_context.h"

namespace platform {
namespace {

Data solidPng(const Color& color) {
  GraphicsContext context({4, 4}, 1, false);
  context.setFillColor(color);
  context.fillRect(Rect(0, 0, 4, 4));
  return context.makeImage()->pngData().value_or(Data{});
}

TEST(KeptDecodesTest, TheSameBytesAskedAgainGiveTheKeptPixelsOthersDecodeAfreshAndNoBoundKeepsNone) {
  const Data red = solidPng(Color::redColor());
  const Data blue = solidPng(Color::blueColor());
  int decodes = 0;
  const auto decoding = [&decodes](const Data& bytes) {
    return [&decodes, &bytes] {
      ++decodes;
      return Image::fromData(bytes);
    };
  };
  // A quarter of this bound is 262144 bytes, far above a 4 by 4 picture's 64 pixel bytes plus its
  // small file, so these decodes are kept.
  keepDecodesUpTo(1u << 20);
  const std::shared_ptr<Image> first = keptDecode(red, "whole", decoding(red));
  const std::shared_ptr<Image> again = keptDecode(red, "whole", decoding(red));
  ASSERT_TRUE(first && again);
  EXPECT_EQ(decodes, 1);
  EXPECT_NE(first, again) << "each asker holds an image of its own";
  EXPECT_EQ(first->internals().surface, again->internals().surface);

  const std::shared_ptr<Image> other = keptDecode(blue, "whole", decoding(blue));
  EXPECT_EQ(decodes, 2) << "other bytes";
  // Offset 2 is red in little-endian B, G, R, A order, and blue has none.
  EXPECT_EQ(other->pixels().bytes[2], 0);
  keptDecode(red, "part", decoding(red));
  EXPECT_EQ(decodes, 3) << "another part of the same bytes";

  keepDecodesUpTo(0);
  keptDecode(red, "whole", decoding(red));
  EXPECT_EQ(decodes, 4) << "no bound keeps nothing";
}

}  // namespace
}  // namespace platform
