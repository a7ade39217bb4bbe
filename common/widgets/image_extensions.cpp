/*
 * Thin helpers over Image that crop, resize, encode and load pictures. The cropping functions all
 * end in clip: the rate versions turn a fraction of the height into a length, and the top and
 * bottom versions turn that length into a rectangle. The quality functions encode once at full
 * quality and derive a setting from the size of the result.
 */
#include "common/widgets/image_extensions.h"

#include <string>

#include "platform/foundation/resources.h"
#include "platform/graphics/image.h"

using platform::Image;
using platform::Rect;

namespace {

constexpr double kWellCompressedJpegBytes = 50000;

}  // namespace

std::shared_ptr<Image> UIImage_CvnExtensions::clip(const Image& image, const Rect& rect) {
  return image.cropped(rect, 1);
}

std::shared_ptr<Image> UIImage_CvnExtensions::clipFromTop(const Image& image, float height) {
  return clip(image, Rect(0, 0, image.size().width, height));
}

std::shared_ptr<Image> UIImage_CvnExtensions::clipFromTopRate(const Image& image, float rate) {
  return clipFromTop(image, static_cast<float>(rate * image.size().height));
}

std::shared_ptr<Image> UIImage_CvnExtensions::clipFromBottom(const Image& image, float height) {
  // The height is the part cut away, not the part kept: 120 off a picture 480 high leaves the top
  // 360.
  return clip(image, Rect(0, 0, image.size().width, image.size().height - height));
}

std::shared_ptr<Image> UIImage_CvnExtensions::clipFromBottomRate(const Image& image, float rate) {
  return clipFromBottom(image, static_cast<float>(rate * image.size().height));
}

std::shared_ptr<Image> UIImage_CvnExtensions::resizeTo(const Image& image, platform::Size size) {
  return image.scaledTo(size, 1);
}

std::shared_ptr<Image> UIImage_CvnExtensions::scaleTo(const Image& image, float factor) {
  return resizeTo(image, {image.size().width * factor, image.size().height * factor});
}

std::optional<platform::Data> UIImage_CvnExtensions::compressedToQuality(const Image& image, float quality) {
  return image.jpegData(quality);
}

float UIImage_CvnExtensions::compressionQualityForJpegLength(std::size_t length) {
  if (static_cast<double>(length) <= kWellCompressedJpegBytes) return 1.0f;
  // Larger files get a higher quality: 100000 bytes give 0.5 and 200000 give 0.75.
  return static_cast<float>(1 - kWellCompressedJpegBytes / static_cast<double>(length));
}

float UIImage_CvnExtensions::compressionQuality(const Image& image) {
  std::optional<platform::Data> best = image.jpegData(1.0);
  // A picture that cannot be encoded counts as length 0 and so gets quality 1.
  return compressionQualityForJpegLength(best ? best->size() : 0);
}

std::shared_ptr<Image> UIImage_imageNamed_Hack::imageWithName(std::string_view name) {
  return Image::fromFile(platform::Resources::root() + "/" + std::string(name));
}
