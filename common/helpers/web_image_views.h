#pragma once
// Pictures from URLs through the platform's image cache (platform::ImageCache: memory, disk,
// network), each decoded no larger than the view draws it (pixelsShown): the URL setters of image views that every screen with remote pictures uses, a view
// that draws its picture with rounded corners (UIView_WebCache), and ImageCacheClearMemory, which
// the deferred launch calls to stop keeping pictures in memory.
//
// A view has at most one pending download; a new URL cancels the old one, while the same URL set
// again while it downloads keeps that download (the server is asked once). A download that fails
// leaves the placeholder in place and is not retried: the next setter call asks again. Completions
// arrive on the main loop and reach a view only while it is alive. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

namespace UIImageView_MyWebCache {
// The pixels a view draws a picture filling it at, which is what the image cache decodes the
// picture for: its size times the screen's scale, or the screen's size while it has none yet. An
// image view whose content mode draws its picture at the picture's own size asks for the whole one.
platform::PixelSides pixelsShown(const platform::View& view);

// The cached picture at once when there is one, from memory or its file read and decoded in this
// turn at the view's pixels (nothing downloaded); otherwise the placeholder (no picture for null)
// and, for a URL, a download that shows the picture when it arrives.
void setImageWithURL(const std::shared_ptr<platform::ImageView>& view, const std::optional<std::string>& url,
                     std::shared_ptr<const platform::Image> placeholder = nullptr);
}  // namespace UIImageView_MyWebCache

class UIView_WebCache : public platform::View {
 public:
  static constexpr double kCornerRadius = 5;

  explicit UIView_WebCache(const platform::Rect& frame = {});
  ~UIView_WebCache() override;

  // The placeholder, then a download for a URL (no cache look-up first).
  void setImageWithURL(const std::optional<std::string>& url, std::shared_ptr<const platform::Image> placeholder = nullptr);
  // The placeholder, then the cached picture when there is one (memory, else its file read now);
  // never downloads, and calls off the view's pending download.
  void setCachedImageWithURL(const std::optional<std::string>& url, std::shared_ptr<const platform::Image> placeholder);
  void setImageWithURL(const std::optional<std::string>& url, std::shared_ptr<const platform::Image> placeholder,
                       bool saveNetWorkTraffic);
  void cancelCurrentImageLoad();
  // A downloaded picture: shown and redrawn.
  void webImageManagerDidFinishWithImage(std::shared_ptr<const platform::Image> image);

  // Setting the picture this way does not redraw.
  std::shared_ptr<const platform::Image> image() const;
  void setImage(std::shared_ptr<const platform::Image> image);

  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

 private:
  std::shared_ptr<const platform::Image> image_;
};

// Empties the image cache's memory layer and keeps it empty for the rest of the process.
void ImageCacheClearMemory();
