/*
 * Builds a paged strip with one ImageWaitView for each big picture address and loads the pictures
 * as their pages come into view. create only stores its arguments; loadView then builds the views
 * and places the strip at the touched page, and viewDidLoad starts the first loads, so the views
 * must exist before showNumIndexImage runs. The scroll callbacks turn the strip's offset into a
 * page number, which feeds touchedPosition_, the page control and the loader. willRotateTo lays
 * the same views out again around touchedPosition_, while isRotating_ keeps scroll callbacks from
 * changing it.
 */
#include "apps/screens/big_image_view_controller.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/ui/page_control.h"
#include "platform/ui/screen.h"

namespace {

// The screen's bounds stay upright, so the landscape layout takes the height as its page width and
// the width as its page height.
double galleryScreenWidth() { return platform::Screen::main().bounds().size.width; }
double galleryScreenHeight() { return platform::Screen::main().bounds().size.height; }

}  // namespace

std::shared_ptr<BigImageViewController> BigImageViewController::create(std::vector<std::string> smallImageURLs,
                                                                       std::vector<std::string> bigImageURLs,
                                                                       int touchedPosition, std::string appId,
                                                                       bool landscape) {
  // The constructor is protected and std::make_shared cannot reach it, so the object is made with
  // new inside this member.
  std::shared_ptr<BigImageViewController> gallery(new BigImageViewController);
  gallery->arrSmallImageURLs_ = std::move(smallImageURLs);
  gallery->arrBigImageURLs_ = std::move(bigImageURLs);
  // Counted from the member, since the parameter has been moved from by now. The big addresses set
  // the number of pages; the small list may be shorter.
  gallery->imageviewCount_ = static_cast<int>(gallery->arrBigImageURLs_.size());
  gallery->touchedPosition_ = touchedPosition;
  gallery->appId_ = std::move(appId);
  gallery->landscape_ = landscape;
  return gallery;
}

BigImageViewController::~BigImageViewController() {
  // The pages are shared objects that waitViews also hands out, so one can outlive the gallery and
  // must not go on reporting to it.
  for (const std::shared_ptr<ImageWaitView>& view : arrBigWaitImgs_) view->setDelegate({});
}

void BigImageViewController::loadView() {
  setView(std::make_shared<platform::View>(platform::Rect(0, 0, galleryScreenWidth(), galleryScreenHeight())));
  build();
}

void BigImageViewController::build() {
  buildPages(platform::Color::blackColor());
  // Set after buildPages, which gives the strip its content size. With pages 340 points apart,
  // opening at page 2 means an offset of 680.
  imageScrollView_->setContentOffset(platform::Point(touchedPosition_ * pagePitch(), 0));
  view()->addSubview(showBigImageView_);
}

// One page's width plus the gap: 320 + 20 = 340 on a screen 320 points wide, or 480 + 20 = 500 in
// landscape when the screen is 480 high.
double BigImageViewController::pagePitch() const {
  return (landscape_ ? galleryScreenHeight() : galleryScreenWidth()) + kPageGap;
}

std::shared_ptr<ImageWaitView> BigImageViewController::makeWaitView(const platform::Rect& frame) const {
  return std::make_shared<ImageWaitView>(frame);
}

void BigImageViewController::buildPages(const platform::Color& background) {
  const double pw = landscape_ ? galleryScreenHeight() : galleryScreenWidth();
  const double ph = landscape_ ? galleryScreenWidth() : galleryScreenHeight();
  const double pitch = pagePitch();
  showBigImageView_ = std::make_shared<platform::View>(platform::Rect(0, 0, pw, ph));
  showBigImageView_->setBackgroundColor(background);
  // Paging moves by the strip's own width, so that width must equal the pitch. Starting at -10,
  // with each page 10 points into its slot, puts half the gap on either side: page 2 lies at 10 +
  // 680 = 690, and an offset of 680 brings it to -10 + 690 - 680 = 0, the container's left edge.
  imageScrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(-10, 0, pitch, ph));
  // This needs a shared_ptr that already owns the gallery, so buildPages cannot be called from a
  // constructor.
  auto self = std::static_pointer_cast<BigImageViewController>(shared_from_this());
  for (int page = 0; page < imageviewCount_; ++page) {
    std::shared_ptr<ImageWaitView> wait = makeWaitView(platform::Rect(10 + page * pitch, 0, pw, ph));
    wait->setBackgroundColor(platform::Color::clearColor());
    wait->setImageStatus(ImageWaitView::kIdle);
    // The index travels with the view; ImageWaitViewUserClickImage reads it back on a tap.
    wait->setUserInfo(platform::Value::dictionary({{"size", "big"}, {"index", page}}));
    wait->setDelegate(self);
    imageScrollView_->addSubview(wait);
    arrBigWaitImgs_.push_back(wait);
  }
  imageScrollView_->setShowsHorizontalScrollIndicator(false);
  imageScrollView_->setDelegate(self);
  imageScrollView_->setPagingEnabled(true);
  showBigImageView_->addSubview(imageScrollView_);
  pageControl_ = std::make_shared<platform::PageControl>(landscape_ ? platform::Rect(210, ph - 50, 60, 15)
                                                                    : platform::Rect(130, ph - 60, 60, 15));
  pageControl_->setNumberOfPages(imageviewCount_);
  pageControl_->setCurrentPage(touchedPosition_);
  showBigImageView_->addSubview(pageControl_);
  imageScrollView_->setContentSize(platform::Size(imageviewCount_ * pitch, ph));
}

void BigImageViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  showNumIndexImage(touchedPosition_);
}

// The platform's screen stays upright and asks no controller whether it may turn; the gallery answers
// for the turns it lays itself out for all the same.
bool BigImageViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const {
  return orientation != platform::InterfaceOrientation::PortraitUpsideDown;
}

// The mask form of shouldAutorotateToInterfaceOrientation; the two must name the same
// orientations.
unsigned BigImageViewController::supportedInterfaceOrientations() const {
  return platform::InterfaceOrientationMask::kPortrait | platform::InterfaceOrientationMask::kLandscapeLeft |
         platform::InterfaceOrientationMask::kLandscapeRight;
}

// Accepts the bytes 0x21 to 0x7E apart from the listed characters, so a space, a control character
// or a raw non-ASCII byte rejects the whole text: "a b" fails, "a%20b" passes.
bool BigImageViewController::formsURL(const std::string& text) {
  constexpr std::string_view kNotInURLs = "\"<>\\^`{|}";
  return !text.empty() && std::ranges::all_of(text, [kNotInURLs](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte < 0x7F && kNotInURLs.find(c) == std::string_view::npos;
  });
}

void BigImageViewController::showPlaceholderForPage(int page) {
  if (page >= static_cast<int>(arrSmallImageURLs_.size())) return;
  arrBigWaitImgs_[page]->showCachedPictureFitted(arrSmallImageURLs_[page]);
}

// Marks the page as loading before asking for its picture, so that later scroll callbacks stop at
// the status check in showNumIndexImage. The page is not range-checked here; the caller does that.
void BigImageViewController::loadPage(int page) {
  ImageWaitView& wait = *arrBigWaitImgs_[page];
  wait.setBIsEnable(true);
  wait.setImageStatus(ImageWaitView::kLoading);
  wait.startActivityAnimation();
  wait.setImageWithURL(arrBigImageURLs_[page]);
  showPlaceholderForPage(page);
}

void BigImageViewController::showNumIndexImage(int page) {
  if (page < 0 || page >= imageviewCount_) return;
  const int status = arrBigWaitImgs_[page]->imageStatus();
  // scrollViewDidScroll comes here many times during one swipe; this return ends the repeats
  // before any neighbour is loaded again.
  if (status == ImageWaitView::kLoading || status == ImageWaitView::kLoaded) return;
  if (formsURL(arrBigImageURLs_[page])) loadPage(page);
  if (page + 1 < imageviewCount_) loadPage(page + 1);
  if (page >= 1) loadPage(page - 1);
}

// The divisor is one point short of the pitch, so an offset just short of a page still counts as
// that page: 679.5 / 339 gives 2. Because of floor, a pull before the first page turns negative,
// -5 giving -1, which both callers reject; a plain cast would give 0.
int BigImageViewController::pageAtOffset() const {
  const double pitch = landscape_ ? galleryScreenHeight() + kPageGap - 1 : galleryScreenWidth() + kPageGap - 1;
  return static_cast<int>(std::floor(imageScrollView_->contentOffset().x / pitch));
}

void BigImageViewController::scrollViewDidScroll(platform::ScrollView&) {
  // During a turn the offset belongs to a layout being replaced, so the page known before the turn
  // stands.
  const int page = isRotating_ ? touchedPosition_ : pageAtOffset();
  if (page < 0 || page >= imageviewCount_) return;
  showNumIndexImage(page);
  touchedPosition_ = page;
  pageControl_->setCurrentPage(page);
}

void BigImageViewController::scrollViewDidEndDecelerating(platform::ScrollView&) {
  // A swipe that has come to rest ends the turn's hold on the page, and the offset counts again.
  isRotating_ = false;
  const int page = pageAtOffset();
  if (page < 0 || page >= imageviewCount_) return;
  pageControl_->setCurrentPage(page);
  touchedPosition_ = page;
  showNumIndexImage(page);
}

void BigImageViewController::willRotateTo(platform::InterfaceOrientation orientation) {
  if (orientation == platform::InterfaceOrientation::PortraitUpsideDown) return;
  // Set before the layout calls, because they change the strip's size and offset and so may set
  // off scrollViewDidScroll.
  isRotating_ = true;
  if (orientation == platform::InterfaceOrientation::Portrait) {
    setUI2Portrait();
  } else {
    setUI2Landscape();
  }
}

// Uses fixed 320-point pages at a pitch of 340. The strip starts at 0 and page n at n * 340, so
// here the whole gap lies to the right of each page.
void BigImageViewController::setUI2Portrait() {
  landscape_ = false;
  const double h = galleryScreenHeight();
  showBigImageView_->setFrame(platform::Rect(0, 0, 320, h));
  for (size_t page = 0; page < arrBigWaitImgs_.size(); ++page) {
    const platform::Rect frame(page * 340.0, 0, 320, h);
    arrBigWaitImgs_[page]->setFrame(frame);
    arrBigWaitImgs_[page]->resizeFrame(frame);
    arrBigWaitImgs_[page]->refreshBigImageUI(320, h);
  }
  imageScrollView_->setFrame(platform::Rect(0, 0, 340, h));
  pageControl_->setFrame(platform::Rect(130, h - 60, 60, 15));
  imageScrollView_->setContentSize(platform::Size(imageviewCount_ * 340.0, h));
  // Comes last, once the content size fits the new pitch; page 3 then sits at 1020.
  imageScrollView_->setContentOffset(platform::Point(touchedPosition_ * 340.0, 0));
}

// The upright screen's height becomes the page width: with h = 480 the pitch is 500 and page 3
// starts at 1500. landscape_ must change too, since pageAtOffset and pagePitch choose their widths
// by it.
void BigImageViewController::setUI2Landscape() {
  landscape_ = true;
  const double h = galleryScreenHeight();
  showBigImageView_->setFrame(platform::Rect(0, 0, h, 320));
  for (size_t page = 0; page < arrBigWaitImgs_.size(); ++page) {
    const platform::Rect frame(page * (h + kPageGap), 0, h, 320);
    arrBigWaitImgs_[page]->setFrame(frame);
    arrBigWaitImgs_[page]->resizeFrame(frame);
    arrBigWaitImgs_[page]->refreshBigImageUI(h, 320);
  }
  imageScrollView_->setFrame(platform::Rect(0, 0, h + kPageGap, 320));
  pageControl_->setFrame(platform::Rect(210, 270, 60, 15));
  imageScrollView_->setContentSize(platform::Size(imageviewCount_ * (h + kPageGap), 320));
  imageScrollView_->setContentOffset(platform::Point(touchedPosition_ * (h + kPageGap), 0));
}

void BigImageViewController::ImageWaitViewFinishLoadImage(ImageWaitView& view, const std::shared_ptr<const platform::Image>& image) {
  view.setImage(image, "", false);
}

void BigImageViewController::ImageWaitViewUserClickImage(ImageWaitView& view, platform::ImageView&) {
  // The delegate is weak, so a tap after it has gone does nothing.
  if (auto listener = delegate()) listener->BigImageViewControllerDisappearAtIndex(static_cast<int>(view.userInfo()["index"].integerValue()));
}
