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
  view.setBounds(Rect(0, 0, frame.size.height, frame.size.width));
  view.setCenter({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
}

// The band a wide screenshot lies in below the detail page's navigation strip.
Rect viewerBandFrame() { return Rect(0, 125, viewerScreenWidth(), viewerScreenHeight() * 2 / 3 - 70); }

// A text that cannot be a URL at all (empty, or with spaces or controls in it) is not asked for.
bool viewerFormsURL(const std::string& text) {
  return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

}  // namespace

// --- One page ------------------------------------------------------------------------------------------

NewImageWaitView::NewImageWaitView(const Rect& frame) : ImageWaitView(frame) {}

void NewImageWaitView::layOutImage(std::shared_ptr<const platform::Image> image, const std::string& tip, bool) {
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
  imageView().setTransform(platform::AffineTransform::identity());
  if (!isImageHorizontal_) {
    imageView().setFrame(viewerIsTallScreen() ? Rect(0, 0, 320, viewerScreenHeight())
                                                     : Rect(25, 0, 270, viewerScreenHeight()));
  } else {
    imageView().setFrame(viewerBandFrame());
  }
  imageView().setImage(image);
  button().setFrame(imageView().frame());
  if (isImageHorizontal_ && isCalledTranst_ && isTheFullImage_) changeItFrame(false);
  if (!tip.empty()) {
    const double ratio = std::max(image->size().width / box.width, image->size().height / box.height);
    const double fitted = ratio > 0 ? image->size().height / ratio : image->size().height;
    tipLabel().setFrame(Rect(0, fitted + (box.height - fitted) / 2 - 20 + 5, box.width, kTipHeight));
  }
}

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

NewBigImageViewController::~NewBigImageViewController() {
  for (const auto& page : pages_) page->setDelegate({});
}

double NewBigImageViewController::pageStep() { return viewerScreenWidth() + 20; }

void NewBigImageViewController::loadView() {
  auto root = std::make_shared<platform::View>(Rect(0, 0, viewerScreenWidth(), viewerScreenHeight()));
  root->setBackgroundColor(platform::Color::clearColor());
  setView(root);
}

void NewBigImageViewController::updateViewWithSmallImageURLArray(std::vector<std::string> smallImageURLs,
                                                                 std::vector<std::string> bigImageURLs,
                                                                 int touchedPosition, std::string appId) {
  const double width = viewerScreenWidth();
  const double height = viewerScreenHeight();
  appId_ = std::move(appId);
  if (bigImageURLs.size() > kMostScreenshots || smallImageURLs.size() > kMostScreenshots) {
    platform::log("market", "the screenshots of app " + appId_ + " are refused: it lists " +
                                std::to_string(std::max(bigImageURLs.size(), smallImageURLs.size())) + ", more than " +
                                std::to_string(kMostScreenshots));
    bigImageURLs.clear();
    smallImageURLs.clear();
  }
  smallImageURLs_ = std::move(smallImageURLs);
  bigImageURLs_ = std::move(bigImageURLs);
  const int count = static_cast<int>(bigImageURLs_.size());
  touchedPosition_ = std::clamp(touchedPosition, 0, std::max(0, count - 1));
  if (showBigImageView_) showBigImageView_->removeFromSuperview();
  showBigImageView_ = std::make_shared<platform::View>(Rect(0, 0, width, height));
  showBigImageView_->setBackgroundColor(platform::Color::clearColor());
  for (const auto& page : pages_) page->setDelegate({});
  pages_.clear();
  if (imageScrollView_) imageScrollView_->setDelegate({});
  imageScrollView_ = std::make_shared<platform::ScrollView>(Rect(-10, 0, width + 20, height));
  imageScrollView_->setContentSize({320, height});
  auto self = std::static_pointer_cast<NewBigImageViewController>(shared_from_this());
  for (int i = 0; i < count; ++i) {
    auto page = std::make_shared<NewImageWaitView>(Rect(10 + i * pageStep(), 0, width, height));
    page->setBackgroundColor(platform::Color::clearColor());
    page->setImageStatus(ImageWaitView::kIdle);
    page->setUserInfo(platform::Value(platform::Dictionary{{"size", "big"}, {"index", i}}));
    page->setDelegate(self);
    imageScrollView_->addSubview(page);
    pages_.push_back(page);
  }
  imageScrollView_->setShowsHorizontalScrollIndicator(false);
  imageScrollView_->setPagingEnabled(true);
  imageScrollView_->setDelegate(self);
  showBigImageView_->addSubview(imageScrollView_);
  pageControl_ = std::make_shared<platform::PageControl>(Rect(130, height - 60, 60, 15));
  pageControl_->setNumberOfPages(count);
  pageControl_->setCurrentPage(touchedPosition_);
  showBigImageView_->addSubview(pageControl_);
  imageScrollView_->setContentSize({count * pageStep(), height});
  // Pages lie a page step apart, so a start above 0 scrolls by whole steps; the extra point makes
  // the offset change even at 0, which loads the first page and its neighbour.
  imageScrollView_->setContentOffset({pageStep() * touchedPosition_ + 1, 0});
  showBigImageView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  view()->addSubview(showBigImageView_);
}

void NewBigImageViewController::startPage(int page) {
  NewImageWaitView& view = *pages_[static_cast<std::size_t>(page)];
  const std::string& url = bigImageURLs_[static_cast<std::size_t>(page)];
  view.setBIsEnable(true);
  view.setImageStatus(ImageWaitView::kLoading);
  view.startActivityAnimation();
  view.setImageWithURL(url, view.cachedPictureFitted(url));
}

void NewBigImageViewController::showNumIndexImage(int page) {
  const int count = static_cast<int>(pages_.size());
  if (page < 0 || page >= count) return;
  const int status = pages_[static_cast<std::size_t>(page)]->imageStatus();
  if (status == ImageWaitView::kLoading || status == ImageWaitView::kLoaded) return;
  if (!viewerFormsURL(bigImageURLs_[static_cast<std::size_t>(page)])) return;
  startPage(page);
  if (page + 1 < count) startPage(page + 1);
  if (page - 1 >= 0) startPage(page - 1);
}

void NewBigImageViewController::clearData() {
  for (const auto& page : pages_) page->clear();
}

void NewBigImageViewController::makeImageViewFullFrame() {
  if (touchedPosition_ < 0 || touchedPosition_ >= static_cast<int>(pages_.size())) return;
  NewImageWaitView& page = *pages_[static_cast<std::size_t>(touchedPosition_)];
  ImageWaitViewUserClickImage(page, page.imageView());
}

void NewBigImageViewController::showHorizontalImage() {
  for (int i = 0; i < static_cast<int>(pages_.size()); ++i) pages_[static_cast<std::size_t>(i)]->changeItFrame(i == touchedPosition_);
}

void NewBigImageViewController::roateImageViewWhenHorizontalToNormal() {
  for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
    pages_[static_cast<std::size_t>(i)]->changeItFrameRotateToNormal(i == touchedPosition_);
  }
}

void NewBigImageViewController::reSetIsFullImage() {
  for (const auto& page : pages_) page->reSetIsBigImage();
}

void NewBigImageViewController::ImageWaitViewFinishLoadImage(ImageWaitView& view,
                                                            const std::shared_ptr<const platform::Image>& image) {
  static_cast<NewImageWaitView&>(view).layOutImage(image, "", false);
}

void NewBigImageViewController::ImageWaitViewUserClickImage(ImageWaitView& view, platform::ImageView&) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  auto& page = static_cast<NewImageWaitView&>(view);
  const int index = static_cast<int>(view.userInfo()["index"].integerValue());
  delegate->BigImageViewControllerDisappearAtIndex(index, page.isTheFullImage(), page.isImageHorizontal());
}

void NewBigImageViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  const int page = static_cast<int>(std::floor(scrollView.contentOffset().x / (pageStep() - 1)));
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  touchedPosition_ = page;
  pageControl_->setCurrentPage(page);
  showNumIndexImage(page);
}

void NewBigImageViewController::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
  scrollViewDidScroll(scrollView);
}
