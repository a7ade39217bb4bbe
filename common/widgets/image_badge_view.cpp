/*
 * Builds a badge sized to its picture, with an empty white title label laid over it for the caller
 * to fill.
 */
#include "common/widgets/image_badge_view.h"

#include "platform/graphics/image.h"

std::shared_ptr<ImageBadgeView> ImageBadgeView::badgeWithImage(std::string_view imageName) {
  auto badge = std::make_shared<ImageBadgeView>();
  std::shared_ptr<platform::Image> image = platform::Image::named(imageName);
  // A picture that cannot be found gives a badge of zero size instead of a null access.
  const platform::Size size = image ? image->size() : platform::Size();
  badge->setImage(image);
  badge->setFrame(platform::Rect(0, 0, size.width, size.height));

  auto title = std::make_shared<platform::Label>(platform::Rect(0, -1, size.width, size.height));
  title->setAutoresizingMask(63);
  title->setBackgroundColor(platform::Color::clearColor());
  title->setTextColor(platform::Color::whiteColor());
  title->setFont(platform::Font::named("Arial", 10));
  title->setTextAlignment(platform::TextAlignment::Center);
  badge->addSubview(title);
  // Moved only after addSubview has used the pointer.
  badge->setTitleLabel(std::move(title));
  return badge;
}
