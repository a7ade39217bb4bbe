#pragma once
// Image helpers the screens share: cropping (in the bitmap's pixels, with sizes given in points,
// as the share screens have always cut their pictures), resizing, JPEG data and its quality, and
// reading a picture of the application's resources without the named-image cache. Any thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"

namespace platform {
class Image;
}

namespace UIImage_CvnExtensions {

// The part of the bitmap inside the rectangle (pixel coordinates), at scale 1; null when nothing
// of the bitmap lies inside.
std::shared_ptr<platform::Image> clip(const platform::Image& image, const platform::Rect& rect);
std::shared_ptr<platform::Image> clipFromTop(const platform::Image& image, float height);
std::shared_ptr<platform::Image> clipFromTopRate(const platform::Image& image, float rate);
// Without the bottom rows.
std::shared_ptr<platform::Image> clipFromBottom(const platform::Image& image, float height);
std::shared_ptr<platform::Image> clipFromBottomRate(const platform::Image& image, float rate);
std::shared_ptr<platform::Image> resizeTo(const platform::Image& image, platform::Size size);
std::shared_ptr<platform::Image> scaleTo(const platform::Image& image, float factor);
std::optional<platform::Data> compressedToQuality(const platform::Image& image, float quality);
// 1 while the best JPEG has 50000 bytes or fewer, else 1 − 50000 / its length.
float compressionQuality(const platform::Image& image);
float compressionQualityForJpegLength(std::size_t length);

}  // namespace UIImage_CvnExtensions

namespace UIImage_imageNamed_Hack {
// The picture of that file name (with its extension) in the application's resources, read anew;
// null when there is no such file.
std::shared_ptr<platform::Image> imageWithName(std::string_view name);
}  // namespace UIImage_imageNamed_Hack
