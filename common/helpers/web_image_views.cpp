#include "common/helpers/web_image_views.h"

#include <numbers>

#include "platform/graphics/graphics_context.h"
#include "platform/net/image_cache.h"
#include "platform/ui/screen.h"

namespace UIImageView_MyWebCache {

namespace {

// The modes that draw the picture at its own size rather than scaled to the view.
bool drawsAtItsOwnSize(platform::ContentMode mode) {
  switch (mode) {
    case platform::ContentMode::ScaleToFill:
    case platform::ContentMode::ScaleAspectFit:
    case platform::ContentMode::ScaleAspectFill:
    case platform::ContentMode::Redraw:
      return false;
    default:
      return true;
  }
}

}  // namespace

platform::PixelSides pixelsShown(const platform::View& view) {
  const auto* imageView = dynamic_cast<const platform::ImageView*>(&view);
  if (imageView && drawsAtItsOwnSize(imageView->contentMode())) return {};
  const platform::Screen& screen = platform::Screen::main();
  const platform::Size size = view.bounds().size;
  const bool sized = size.width > 0 && size.height > 0;
  return platform::ImageCache::pixelsDrawn(sized ? size : screen.bounds().size, screen.scale());
}

void setImageWithURL(const std::shared_ptr<platform::ImageView>& view, const std::optional<std::string>& url,
                     std::shared_ptr<const platform::Image> placeholder) {
  if (!view) return;
  platform::ImageCache& cache = platform::ImageCache::shared();
  const platform::PixelSides drawn = pixelsShown(*view);
  std::shared_ptr<platform::Image> cached = url ? cache.readNow(*url, drawn) : nullptr;
  if (cached || !url) {
    cache.cancel(view.get());
    view->setImage(cached ? cached : std::move(placeholder));
    return;
  }
  view->setImage(std::move(placeholder));
  // The load takes the place of the view's earlier one; a download of this same address goes on.
  std::weak_ptr<platform::ImageView> weak = view;
  cache.load(*url, drawn, view.get(), [weak](std::shared_ptr<platform::Image> image) {
    if (std::shared_ptr<platform::ImageView> alive = weak.lock()) alive->setImage(std::move(image));
  });
}

}  // namespace UIImageView_MyWebCache

UIView_WebCache::UIView_WebCache(const platform::Rect& frame) : View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  setOpaque(false);
}

UIView_WebCache::~UIView_WebCache() { platform::ImageCache::shared().cancel(this); }

void UIView_WebCache::setImageWithURL(const std::optional<std::string>& url,
                                      std::shared_ptr<const platform::Image> placeholder) {
  image_ = std::move(placeholder);
  if (!url) return cancelCurrentImageLoad();
  // The load takes the place of the view's earlier one; a download of this same address goes on.
  std::weak_ptr<View> weak = weak_from_this();
  platform::ImageCache::shared().load(*url, UIImageView_MyWebCache::pixelsShown(*this), this, [weak](std::shared_ptr<platform::Image> image) {
    if (auto alive = std::static_pointer_cast<UIView_WebCache>(weak.lock())) {
      alive->webImageManagerDidFinishWithImage(std::move(image));
    }
  });
}

// A download still pending from an address set earlier would put that address's picture in place
// of this one when it came: the cache-only set-up calls it off too.
void UIView_WebCache::setCachedImageWithURL(const std::optional<std::string>& url,
                                            std::shared_ptr<const platform::Image> placeholder) {
  cancelCurrentImageLoad();
  image_ = std::move(placeholder);
  if (!url) return;
  const platform::PixelSides drawn = UIImageView_MyWebCache::pixelsShown(*this);
  if (auto cached = platform::ImageCache::shared().readNow(*url, drawn)) image_ = cached;
}

void UIView_WebCache::setImageWithURL(const std::optional<std::string>& url,
                                      std::shared_ptr<const platform::Image> placeholder, bool saveNetWorkTraffic) {
  if (saveNetWorkTraffic) {
    setCachedImageWithURL(url, std::move(placeholder));
  } else {
    setImageWithURL(url, std::move(placeholder));
  }
}

void UIView_WebCache::cancelCurrentImageLoad() { platform::ImageCache::shared().cancel(this); }

void UIView_WebCache::webImageManagerDidFinishWithImage(std::shared_ptr<const platform::Image> image) {
  image_ = std::move(image);
  setNeedsDisplay();
}

std::shared_ptr<const platform::Image> UIView_WebCache::image() const { return image_; }

void UIView_WebCache::setImage(std::shared_ptr<const platform::Image> image) { image_ = std::move(image); }

void UIView_WebCache::drawRect(platform::GraphicsContext& context, const platform::Rect&) {
  const double w = bounds().size.width;
  const double h = bounds().size.height;
  const double r = kCornerRadius;
  constexpr double kPi = std::numbers::pi;
  // From the middle of the right edge, one arc at each corner, round and back.
  context.beginPath();
  context.moveTo({w, h / 2});
  context.addArc({w - r, h - r}, r, 0, kPi / 2, false);
  context.lineTo({w / 2, h});
  context.addArc({r, h - r}, r, kPi / 2, kPi, false);
  context.lineTo({0, h / 2});
  context.addArc({r, r}, r, kPi, kPi * 1.5, false);
  context.lineTo({w / 2, 0});
  context.addArc({w - r, r}, r, kPi * 1.5, kPi * 2, false);
  context.closePath();
  context.clip();
  if (image_) context.drawImage(*image_, platform::Rect(0, 0, w, h));
}

void ImageCacheClearMemory() {
  platform::ImageCache& cache = platform::ImageCache::shared();
  cache.clearMemory();
  cache.setMemoryLayerEnabled(false);
}
