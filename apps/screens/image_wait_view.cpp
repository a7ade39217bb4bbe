#include "apps/screens/image_wait_view.h"

#include <algorithm>

#include "common/helpers/web_image_views.h"
#include "platform/device/reachability.h"
#include "platform/graphics/graphics_context.h"
#include "platform/net/image_cache.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

// Centres the indicator: in a 320 by 480 view it sits at (140, 220). A view smaller than the
// indicator gets a negative origin, so it overhangs evenly.
platform::Rect waitIndicatorFrame(const platform::Size& size) {
  return platform::Rect((size.width - ImageWaitView::kIndicatorSide) / 2, (size.height - ImageWaitView::kIndicatorSide) / 2,
                        ImageWaitView::kIndicatorSide, ImageWaitView::kIndicatorSide);
}

// Keeps a picture smaller than the box at its size, else fits it by the larger ratio.
platform::Size waitFitted(const platform::Size& image, const platform::Size& box, bool keepSmall) {
  if (keepSmall && image.width < box.width && image.height < box.height) return image;
  // The larger ratio is the tighter side: 1000 by 500 in 320 by 480 gives 3.125 and 1.04, so the
  // result is 320 by 160. A ratio below 1 enlarges the picture. A picture without size has ratio 0
  // and is returned as it is, which avoids dividing by zero.
  const double ratio = std::max(image.width / box.width, image.height / box.height);
  return ratio > 0 ? platform::Size(image.width / ratio, image.height / ratio) : image;
}

}  // namespace

ImageWaitView::ImageWaitView(const platform::Rect& frame) : View(frame) {
  imageView_ = std::make_shared<platform::ImageView>(platform::Rect(0, 0, frame.size.width, frame.size.height));
  tipLabel_ = std::make_shared<platform::Label>(platform::Rect(0, 0, 320, kTipHeight));
  tipLabel_->setFont(platform::Font::systemFont(12));
  tipLabel_->setTextColor(platform::Color::fromRGB255(154, 154, 154));
  tipLabel_->setTextAlignment(platform::TextAlignment::Center);
  tipLabel_->setBackgroundColor(platform::Color::clearColor());
  button_ = std::make_shared<platform::Button>(platform::Rect(0, 0, frame.size.width, frame.size.height));
  button_->addTarget(this, "imageClicked:", [this](platform::Control&) { imageClicked(); },
                     platform::ControlEvent::kTouchUpInside);
  activity_ = std::make_shared<platform::ActivityIndicatorView>(waitIndicatorFrame(frame.size),
                                                                platform::ActivityIndicatorStyle::White);
  activity_->setHidesWhenStopped(true);
  activity_->setHidden(true);
  // Later views lie above earlier ones, so the button covers the picture and the tip and receives
  // their taps.
  for (const std::shared_ptr<platform::View>& view : std::initializer_list<std::shared_ptr<platform::View>>{
           imageView_, tipLabel_, button_, activity_}) {
    addSubview(view);
  }
}

ImageWaitView::~ImageWaitView() {
  // The main load's callbacks hold a bare pointer to this view, so it has to be cancelled before
  // the view is gone.
  platform::ImageCache::shared().cancel(this);
  platform::ImageCache::shared().cancel(&fittedRequester_);
}

void ImageWaitView::showCachedPictureFitted(const std::string& url) {
  // The callback holds the view weakly and does nothing once it is gone. That needs a view owned
  // by a shared pointer.
  std::weak_ptr<View> weak = weak_from_this();
  platform::ImageCache::shared().loadFitted(url, UIImageView_MyWebCache::pixelsShown(*this), &fittedRequester_,
                                            [weak](std::shared_ptr<platform::Image> image) {
                                              auto self = std::static_pointer_cast<ImageWaitView>(weak.lock());
                                              // The small picture may arrive after the real one
                                              // and must not replace it. Showing it leaves the
                                              // status alone, so the main load can still finish
                                              // normally.
                                              if (self && self->imageStatus_ != kLoaded) self->setTransitImage(image);
                                            });
}

void ImageWaitView::setImageWithURL(const std::string& url, std::shared_ptr<const platform::Image> placeholder) {
  // Without a placeholder the picture now on show stays until the new one arrives.
  if (placeholder) setTransitImage(placeholder);
  platform::ImageCache::shared().cancel(this);
  platform::ImageCache::shared().load(
      url, this, [this](std::shared_ptr<platform::Image> image) { finishedLoad(image); },
      [this](platform::ImageLoadFailure) { failedLoad(); });
}

void ImageWaitView::setImageWithNmae(const std::string& name) {
  // A server picture still on its way would otherwise replace the named one later. The named
  // picture is finished before this method returns, so the loading status must be set before the
  // call.
  platform::ImageCache::shared().cancel(this);
  if (name.empty()) return;
  if (auto image = platform::Image::named(name)) {
    finishedLoad(image);
  } else {
    failedLoad();
  }
}

void ImageWaitView::finishedLoad(const std::shared_ptr<const platform::Image>& image) {
  // The view starts out disabled; until the owner enables it, a finished load changes nothing and
  // the delegate is not told.
  if (!bIsEnable_) return;
  // Guards against drawing twice or when no load was announced; the delegate hears of the picture
  // either way.
  if (imageStatus_ == kLoading) {
    stopActivityAnimation();
    setImage(image, "", false);
    imageStatus_ = kLoaded;
  }
  if (auto listener = delegate()) listener->ImageWaitViewFinishLoadImage(*this, image);
}

void ImageWaitView::failedLoad() {
  stopActivityAnimation();
  // A view already showing its picture keeps the loaded status when a later load fails.
  if (imageStatus_ == kLoading) imageStatus_ = kIdle;
}

void ImageWaitView::setImage(std::shared_ptr<const platform::Image> image, const std::string& tip, bool autoSize) {
  const platform::Size box = frame().size;
  const bool withTip = !tip.empty();
  tipLabel_->setText(tip);
  tipLabel_->setHidden(!withTip);
  if (!image) {
    imageView_->setImage(nullptr);
    // With no picture the tip stands near the middle: at y = 227 in a box 480 high.
    if (withTip) tipLabel_->setFrame(platform::Rect(0, (box.height - kTipHeight) / 2 - 3, box.width, kTipHeight));
    return;
  }
  const platform::Size size = waitFitted(image->size(), box, autoSize);
  const double x = (box.width - size.width) / 2;
  // A tip lifts the picture by its own height to make room below: 320 by 240 in 320 by 480 starts
  // at y = 100 instead of 120, and the tip follows at 345.
  const double y = (box.height - size.height) / 2 - (withTip ? kTipHeight : 0);
  if (isShowInCenter_) {
    // Half the picture's pixels: a picture made for the phone's double-density screen at its size.
    const platform::Size half(image->pixelWidth() / 2.0, image->pixelHeight() / 2.0);
    // The picture starts at the left edge and is centred in height alone: 640 by 960 pixels in a
    // box 548 high gives 320 by 480 at y = 34.
    imageView_->setFrame(platform::Rect(0, (box.height - half.height) / 2, half.width, half.height));
  } else {
    imageView_->setFrame(platform::Rect(x, y, size.width, size.height));
  }
  imageView_->setImage(image);
  if (withTip) tipLabel_->setFrame(platform::Rect(0, y + size.height + 5, box.width, kTipHeight));
}

void ImageWaitView::setTransitImage(const std::shared_ptr<const platform::Image>& image) {
  if (!image) return;
  const platform::Size box = frame().size;
  const double a = image->size().width / box.width;
  const double b = image->size().height / box.height;
  // Fits the whole picture and enlarges small ones: 100 by 200 in 320 by 480 has ratios 0.31 and
  // 0.42, so height decides and it becomes 240 by 480, 40 from the left.
  platform::Rect place = a <= b ? platform::Rect(0, 0, image->size().width / b, box.height)
                                : platform::Rect(0, 0, box.width, image->size().height / a);
  place.origin = a <= b ? platform::Point((box.width - place.size.width) / 2, 0)
                        : platform::Point(0, (box.height - place.size.height) / 2);
  imageView_->setFrame(place);
  imageView_->setImage(image);
}

void ImageWaitView::refreshBigImageUI(double width, double height) {
  std::shared_ptr<const platform::Image> image = imageView_->image();
  if (!image) return;
  // Fits the picture to the size passed in, not to the view's own frame, which stays as it is
  // along with the button.
  const platform::Size size = waitFitted(image->size(), platform::Size(width, height), true);
  imageView_->setFrame(platform::Rect((width - size.width) / 2, (height - size.height) / 2, size.width, size.height));
  imageView_->setImage(image);
}

void ImageWaitView::resizeFrame(const platform::Rect& frame) {
  // Only the size is used: the inner views are laid out from the view's own corner, and the view's
  // frame is not changed. A picture on show is stretched to the whole area until it is laid out
  // again.
  const platform::Rect whole(0, 0, frame.size.width, frame.size.height);
  imageView_->setFrame(whole);
  button_->setFrame(whole);
  tipLabel_->setFrame(platform::Rect(0, 0, frame.size.width, kTipHeight));
  activity_->setFrame(waitIndicatorFrame(frame.size));
}

void ImageWaitView::startActivityAnimation() {
  if (bIsAnimation_) return;
  bIsAnimation_ = true;
  activity_->setHidden(false);
  activity_->startAnimating();
}

void ImageWaitView::stopActivityAnimation() {
  // Finished, failed and cleared loads all come through here, so a call with no animation running
  // must be harmless.
  if (!bIsAnimation_) return;
  bIsAnimation_ = false;
  activity_->stopAnimating();
  activity_->setHidden(true);
}

// The small picture shown meanwhile waits for its download too, if it is on its way: a page cleared
// for another app would show the earlier app's screenshot when it came.
void ImageWaitView::clear() {
  platform::ImageCache::shared().cancel(this);
  platform::ImageCache::shared().cancel(&fittedRequester_);
  stopActivityAnimation();
  // The status and user info are kept, so an owner that reuses the view for another picture has to
  // set them itself.
  imageView_->setImage(nullptr);
  tipLabel_->setText("");
}

// Leaves the small picture's load running, as well as the status and the indicator.
void ImageWaitView::cancelCurrentImageLoad() { platform::ImageCache::shared().cancel(this); }

void ImageWaitView::setImageWithURLWithoutDefaultImage(const std::string& url) {
  cancelCurrentImageLoad();
  setImageWithURL(url);
}

int ImageWaitView::checkNetInfo() {
  std::unique_ptr<platform::Reachability> internet = platform::Reachability::forInternetConnection();
  // The notifier runs just long enough for one reading and is stopped before the object goes away.
  internet->startNotifier();
  const bool reachable = internet->isReachable();
  internet->stopNotifier();
  return reachable ? 3 : -1;
}

void ImageWaitView::imageClicked() {
  // Taps are reported whatever the load status; the view passes itself so that the delegate can
  // read its user info.
  if (auto listener = delegate()) listener->ImageWaitViewUserClickImage(*this, *imageView_);
}
