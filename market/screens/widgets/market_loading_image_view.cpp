/*
 * Loads one picture through the shared image cache and switches the view between a spinner and
 * tap-to-reload controls as the load ends. The factory builds the subviews, shows the spinner,
 * then starts a network or cache-only load; a finished load calls loadingSuccess or loadingFailed,
 * which find the controls by tag. The view's own pointer is the key of its pending load, so a new
 * set-up and the destructor cancel by it. The state methods use the spinner unchecked, so build
 * has to run before them.
 */
#include "market/screens/widgets/market_loading_image_view.h"

#include <algorithm>

#include "common/helpers/web_image_views.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view_animation.h"

using platform::Color;
using platform::Rect;

std::shared_ptr<MarketLoadingImageView> MarketLoadingImageView::create(const std::string& url, const Rect& frame,
                                                                       bool saveNetWorkTraffic) {
  // The view must be owned by a shared_ptr before a load starts: the callbacks take
  // weak_from_this, which is empty inside a constructor. That is why loading starts here.
  auto view = std::make_shared<MarketLoadingImageView>(frame);
  view->imageUrl_ = url;
  view->saveNetWorkTraffic_ = saveNetWorkTraffic;
  view->build();
  // The spinner state has to come before the load. In traffic-saving mode an empty address calls
  // loadingFailed straight away, and a later startLoading would hide the reload controls again.
  view->startLoading();
  view->setImageWithURL(url, platform::Image::named("albumCoverFailed.png"), saveNetWorkTraffic);
  return view;
}

MarketLoadingImageView::MarketLoadingImageView(const Rect& frame) : platform::ImageView(frame) {}

MarketLoadingImageView::~MarketLoadingImageView() { platform::ImageCache::shared().cancel(this); }

void MarketLoadingImageView::build() {
  const platform::Size size = bounds().size;
  activityIndicatorView_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::White);
  const platform::Size spinner = activityIndicatorView_->frame().size;
  activityIndicatorView_->setFrame(
      Rect((size.width - spinner.width) / 2, (size.height - spinner.height) / 2, spinner.width, spinner.height));
  addSubview(activityIndicatorView_);
  // Icon and label have fixed places that ignore the frame: 75 + 80 / 2 = 115, so they are centred
  // in a view 230 wide.
  auto mask = std::make_shared<platform::ImageView>(Rect(75, 95, 80, 81));
  mask->setImage(platform::Image::named("iconMask.png"));
  mask->setTag(kMaskTag);
  mask->setAlpha(0);
  addSubview(mask);
  auto label = std::make_shared<platform::Label>(Rect(75, 185, 80, 13));
  label->setText("点击加载图片");
  label->setFont(platform::Font::systemFont(13));
  label->setTextColor(Color::lightGrayColor());
  label->setShadowOffset({0, 1});
  label->setNumberOfLines(2);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setBackgroundColor(Color::clearColor());
  label->setTag(kLabelTag);
  label->setAlpha(0);
  addSubview(label);
  // Added last, the clear button lies over the icon and label and takes a tap anywhere in the
  // bounds the view had when built.
  auto reload = std::make_shared<platform::Button>(bounds());
  reload->setBackgroundColor(Color::clearColor());
  reload->setTag(kReloadButtonTag);
  reload->addTarget(this, "reload", [this](platform::Control&) { reloadButtonDidClicked(); },
                    platform::ControlEvent::kTouchUpInside);
  addSubview(reload);
  setUserInteractionEnabled(true);
  setBackgroundColor(Color::clearColor());
}

void MarketLoadingImageView::startLoading() {
  activityIndicatorView_->startAnimating();
  activityIndicatorView_->setHidden(false);
  for (int tag : {kLabelTag, kReloadButtonTag, kMaskTag}) {
    if (auto view = viewWithTag(tag)) view->setHidden(true);
  }
}

// The image is left alone, so whatever placeholder was set stays behind the reload controls.
void MarketLoadingImageView::loadingFailed() {
  activityIndicatorView_->stopAnimating();
  activityIndicatorView_->setHidden(true);
  for (int tag : {kLabelTag, kReloadButtonTag, kMaskTag}) {
    if (auto view = viewWithTag(tag)) view->setHidden(false);
  }
}

void MarketLoadingImageView::loadingSuccess() {
  activityIndicatorView_->stopAnimating();
  activityIndicatorView_->setHidden(true);
  for (int tag : {kLabelTag, kReloadButtonTag, kMaskTag}) {
    if (auto view = viewWithTag(tag)) view->setHidden(true);
  }
}

// No flag records a failure; the reload button's visibility is the state. Without build there is
// no button and the answer is false.
bool MarketLoadingImageView::isFailedShown() const {
  for (const auto& view : subviews()) {
    if (view->tag() == kReloadButtonTag) return !view->isHidden();
  }
  return false;
}

// Reloads the address given to create. The false sends it down the network path even for a view
// created in traffic-saving mode, and the null placeholder clears the picture meanwhile.
void MarketLoadingImageView::reloadButtonDidClicked() {
  startLoading();
  setImageWithURL(imageUrl_, nullptr, false);
}

void MarketLoadingImageView::cancelCurrentImageLoad() { platform::ImageCache::shared().cancel(this); }

// A view drawn at 640 × 280 pixels asks for 640 × 640, so that a 280 × 640 picture still has its
// full length once turned.
platform::PixelSides MarketLoadingImageView::pixelsShownEitherWay(const platform::View& view) {
  const platform::PixelSides shown = UIImageView_MyWebCache::pixelsShown(view);
  const std::int64_t longer = std::max(shown.width, shown.height);
  return {longer, longer};
}

void MarketLoadingImageView::setImageWithURL(const std::optional<std::string>& url,
                                             std::shared_ptr<const platform::Image> placeholder) {
  // Cancelled before the address is checked, so that a call without an address also stops the
  // earlier picture from arriving later.
  cancelCurrentImageLoad();
  setImage(std::move(placeholder));
  if (!url || url->empty()) return;
  std::weak_ptr<platform::View> weakSelf = weak_from_this();
  platform::ImageCache::shared().load(
      *url, pixelsShownEitherWay(*this), this,
      [weakSelf](std::shared_ptr<platform::Image> image) {
        auto self = std::static_pointer_cast<MarketLoadingImageView>(weakSelf.lock());
        if (self) self->showDownloaded(image);
      },
      [weakSelf](platform::ImageLoadFailure) {
        if (auto self = std::static_pointer_cast<MarketLoadingImageView>(weakSelf.lock())) self->loadingFailed();
      });
}

// Unlike a download, a cached picture appears without a fade and keeps the content mode; a missing
// address counts as a failure.
void MarketLoadingImageView::setCachedImageWithURL(const std::optional<std::string>& url,
                                                   std::shared_ptr<const platform::Image> placeholder) {
  cancelCurrentImageLoad();
  setImage(std::move(placeholder));
  if (!url || url->empty()) return loadingFailed();
  std::weak_ptr<platform::View> weakSelf = weak_from_this();
  platform::ImageCache::shared().loadCached(
      *url, pixelsShownEitherWay(*this), this,
      [weakSelf](std::shared_ptr<platform::Image> cached) {
        auto self = std::static_pointer_cast<MarketLoadingImageView>(weakSelf.lock());
        if (!self) return;
        self->setImage(orientedFor(cached, self->bounds().size));
        self->loadingSuccess();
      },
      [weakSelf](platform::ImageLoadFailure) {
        if (auto self = std::static_pointer_cast<MarketLoadingImageView>(weakSelf.lock())) self->loadingFailed();
      });
}

void MarketLoadingImageView::setImageWithURL(const std::optional<std::string>& url,
                                             std::shared_ptr<const platform::Image> placeholder,
                                             bool saveNetWorkTraffic) {
  if (saveNetWorkTraffic) {
    setCachedImageWithURL(url, std::move(placeholder));
  } else {
    setImageWithURL(url, std::move(placeholder));
  }
}

std::shared_ptr<const platform::Image> MarketLoadingImageView::orientedFor(std::shared_ptr<const platform::Image> image,
                                                                           platform::Size viewSize) {
  if (!image) return image;
  // A square counts as portrait on either side of the comparison. A 480 × 800 picture in a 320 ×
  // 200 view is turned to 800 × 480.
  const bool imageLandscape = image->size().width > image->size().height;
  const bool viewLandscape = viewSize.width > viewSize.height;
  if (imageLandscape == viewLandscape) return image;
  return image->rotatedQuarterTurns(3);
}

void MarketLoadingImageView::showDownloaded(const std::shared_ptr<const platform::Image>& image) {
  // Made transparent before the picture is set, so that the new picture does not flash up before
  // its fade.
  setAlpha(0);
  setImage(orientedFor(image, bounds().size));
  setContentMode(platform::ContentMode::ScaleToFill);
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseOut;
  platform::View::animate(0.3, 0, options, [this] { setAlpha(1); });
  loadingSuccess();
}
