/*
 * Lays out the screenshots of the detail page and turns wide ones a quarter for full screen. The
 * viewer rebuilds its pages for each new list of addresses, then passes its owner's calls on to
 * them, animating only the page at the touched position. Each page keeps its picture and its
 * flags, so a picture set after the turn was asked for is still laid out turned. Taps go the other
 * way, from page to viewer to delegate, and change no flag themselves.
 */
#include "market/screens/detail/new_big_image_view_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/log.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_animation.h"

using platform::Rect;

namespace {

double viewerScreenWidth() { return platform::Screen::main().bounds().size.width; }
double viewerScreenHeight() { return platform::Screen::main().bounds().size.height; }
// The 4-inch screen, whose upright screenshots fill the whole page.
bool viewerIsTallScreen() { return viewerScreenHeight() >= 568; }

// A view turned a quarter takes the rectangle through its bounds (turned sides) and centre.
void viewerPlaceTurned(platform::View& view, const Rect& frame) {
  // The sides are swapped because the turn swaps them back: for a 320 by 568 frame the bounds are
  // 568 by 320 around the centre (160, 284), and once turned they cover 320 by 568.
  view.setBounds(Rect(0, 0, frame.size.height, frame.size.width));
  view.setCenter({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
}

// The band a wide screenshot lies in below the detail page's navigation strip.
Rect viewerBandFrame() { return Rect(0, 125, viewerScreenWidth(), viewerScreenHeight() * 2 / 3 - 70); }

}  // namespace

// --- One page ------------------------------------------------------------------------------------------

NewImageWaitView::NewImageWaitView(const Rect& frame) : ImageWaitView(frame) {}

// Keeps the picture before laying it out, since the two turning methods read its shape from image_
// later. Without a picture the page shows only the tip, a little above the middle, and the frames
// stay as they were.
void NewImageWaitView::setImage(std::shared_ptr<const platform::Image> image, const std::string& tip, bool) {
  image_ = image;
  setIsShowInCenter(true);
  if (image && image->size().width > image->size().height) isImageHorizontal_ = true;
  tipLabel().setText(tip);
  const platform::Size box = frame().size;
  if (!image) {
    imageView().setImage(nullptr);
    if (!tip.empty()) tipLabel().setFrame(Rect(0, (box.height - kTipHeight) / 2 - 3, box.width, kTipHeight));
    return;
  }
  imageView().setContentMode(platform::ContentMode::ScaleToFill);
  // An earlier turn has to be undone before the frame is set, or it would still act on the new
  // frame.
  imageView().setTransform(platform::AffineTransform::identity());
  if (!isImageHorizontal_) {
    // On the shorter screens the picture is 270 wide with 25 left free on both sides of a 320-wide
    // page.
    imageView().setFrame(viewerIsTallScreen() ? Rect(0, 0, 320, viewerScreenHeight())
                                                     : Rect(25, 0, 270, viewerScreenHeight()));
  } else {
    // On a 320 by 480 screen the band is 250 high (480 * 2 / 3 - 70) and so runs from 125 to 375.
    imageView().setFrame(viewerBandFrame());
  }
  imageView().setImage(image);
  button().setFrame(imageView().frame());
  // isCalledTranst_ stays true once a turn was asked for, so isTheFullImage_ has to tell whether
  // full screen is still on.
  if (isImageHorizontal_ && isCalledTranst_ && isTheFullImage_) changeItFrame(false);
  if (!tip.empty()) {
    // The tip starts 15 points above the lower edge the picture would have if fitted and centred
    // in the page. A 640 by 480 picture in a 320 by 480 page gives ratio 2 and fitted 240, so the
    // edge is at 360 and the tip at 345. The ratio test avoids dividing by zero for a picture
    // without size.
    const double ratio = std::max(image->size().width / box.width, image->size().height / box.height);
    const double fitted = ratio > 0 ? image->size().height / ratio : image->size().height;
    tipLabel().setFrame(Rect(0, fitted + (box.height - fitted) / 2 - 20 + 5, box.width, kTipHeight));
  }
}

void NewImageWaitView::imageClicked() {
  if (auto listener = delegate()) listener->ImageWaitViewUserClickImage(*this, imageView(), isTheFullImage_, isImageHorizontal_);
}

// The request is noted before the early return, so a page still waiting for its picture can be
// turned by setImage. Upright pictures are left alone.
void NewImageWaitView::changeItFrame(bool animated) {
  isCalledTranst_ = true;
  if (!image_ || image_->size().height > image_->size().width) return;
  auto turn = [this] {
    imageView().setTransform(platform::AffineTransform::rotation(-std::numbers::pi / 2));
    viewerPlaceTurned(imageView(), Rect(0, 0, 320, viewerScreenHeight()));
    button().setFrame(Rect(0, 0, 320, viewerScreenHeight()));
  };
  if (!animated) return turn();
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseIn;
  platform::View::animate(0.5, 0, options, turn);
}

// A page without a picture counts as 0 by 0, passes the shape test and is put back into the band
// as well.
void NewImageWaitView::changeItFrameRotateToNormal(bool animated) {
  const platform::Size size = image_ ? image_->size() : platform::Size(0, 0);
  if (size.height > size.width) return;
  auto back = [this, animated] {
    imageView().setTransform(platform::AffineTransform::identity());
    imageView().setFrame(Rect(0, 125, 320, viewerScreenHeight() * 2 / 3 - 70));
    // The button lies over the picture where it now is, not at the page's top.
    if (animated) button().setFrame(imageView().frame());
  };
  if (!animated) return back();
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseIn;
  platform::View::animate(0.5, 0, options, back);
}

// --- The viewer --------------------------------------------------------------------------------------

std::shared_ptr<NewBigImageViewController> NewBigImageViewController::create() {
  return std::shared_ptr<NewBigImageViewController>(new NewBigImageViewController());
}

double NewBigImageViewController::pageStep() { return viewerScreenWidth() + kPageGap; }

void NewBigImageViewController::loadView() {
  auto root = std::make_shared<platform::View>(Rect(0, 0, viewerScreenWidth(), viewerScreenHeight()));
  root->setBackgroundColor(platform::Color::clearColor());
  setView(root);
}

// page() casts every wait view to NewImageWaitView without a check, so this must go on making that
// type.
std::shared_ptr<ImageWaitView> NewBigImageViewController::makeWaitView(const Rect& frame) const {
  return std::make_shared<NewImageWaitView>(frame);
}

// The large picture the cache already holds; the thumbnails are not shown.
void NewBigImageViewController::showPlaceholderForPage(int page) {
  const std::string& url = arrBigImageURLs_[static_cast<std::size_t>(page)];
  arrBigWaitImgs_[static_cast<std::size_t>(page)]->showCachedPictureFitted(url);
}

// Replaces the whole strip and may be called again for another list. The old pages and scroll view
// lose their delegate first, so that one still held elsewhere no longer reports here.
void NewBigImageViewController::updateViewWithSmallImageURLArray(std::vector<std::string> smallImageURLs,
                                                                 std::vector<std::string> bigImageURLs,
                                                                 int touchedPosition, std::string appId) {
  appId_ = std::move(appId);
  if (bigImageURLs.size() > kMostScreenshots) {
    platform::log("market", "the screenshots of app " + appId_ + " are refused: it lists " +
                                std::to_string(bigImageURLs.size()) + ", more than " + std::to_string(kMostScreenshots));
    bigImageURLs.clear();
  }
  arrSmallImageURLs_ = std::move(smallImageURLs);
  arrBigImageURLs_ = std::move(bigImageURLs);
  imageviewCount_ = static_cast<int>(arrBigImageURLs_.size());
  // The inner max keeps the clamp's range valid for an empty list, which gives 0. With 5 pictures
  // a touched position of 9 becomes 4.
  touchedPosition_ = std::clamp(touchedPosition, 0, std::max(0, imageviewCount_ - 1));
  if (showBigImageView_) showBigImageView_->removeFromSuperview();
  for (const auto& page : arrBigWaitImgs_) page->setDelegate({});
  arrBigWaitImgs_.clear();
  if (imageScrollView_) imageScrollView_->setDelegate({});
  // Has to come before the lines below, which use the scroll view and the big view without a null
  // check.
  buildPages(platform::Color::clearColor());
  // Pages lie a page step apart, so a start above 0 scrolls by whole steps; the extra point makes
  // the offset change even at 0, which loads the first page and its neighbour.
  imageScrollView_->setContentOffset({pageStep() * touchedPosition_ + 1, 0});
  showBigImageView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  view()->addSubview(showBigImageView_);
}

void NewBigImageViewController::clearData() {
  for (const auto& wait : arrBigWaitImgs_) wait->clear();
}

// Acts as a tap on the current page, so the delegate hears of it in the same way. In an empty
// strip position 0 is not below the count 0, and nothing happens.
void NewBigImageViewController::makeImageViewFullFrame() {
  if (touchedPosition_ < 0 || touchedPosition_ >= imageviewCount_) return;
  page(static_cast<std::size_t>(touchedPosition_)).imageClicked();
}

// Pages other than the current one are turned at once, without animation, so they are ready when
// scrolled to.
void NewBigImageViewController::showHorizontalImage() {
  for (int i = 0; i < imageviewCount_; ++i) page(static_cast<std::size_t>(i)).changeItFrame(i == touchedPosition_);
}

void NewBigImageViewController::roateImageViewWhenHorizontalToNormal() {
  for (int i = 0; i < imageviewCount_; ++i) {
    page(static_cast<std::size_t>(i)).changeItFrameRotateToNormal(i == touchedPosition_);
  }
}

// Flips each page's flag instead of setting it, so it must be called once for each change into or
// out of full screen; a second call would undo the first.
void NewBigImageViewController::reSetIsFullImage() {
  for (std::size_t i = 0; i < arrBigWaitImgs_.size(); ++i) page(i).reSetIsBigImage();
}

// Relies on the page's userInfo holding its position under "index".
void NewBigImageViewController::ImageWaitViewUserClickImage(ImageWaitView& view, platform::ImageView&, bool isBigView,
                                                            bool imageIsHorizontal) {
  if (auto listener = delegate()) {
    listener->BigImageViewControllerDisappearAtIndex(static_cast<int>(view.userInfo()["index"].integerValue()), isBigView,
                                                     imageIsHorizontal);
  }
}
