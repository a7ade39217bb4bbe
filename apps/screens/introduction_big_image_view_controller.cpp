/*
 * Builds a side-scrolling row of picture pages and loads them as they come into view. Creation
 * just stores the settings; loadView fixes the page size and builds the pages, and viewDidLoad
 * loads the starting one. After that, scrolling turns the offset into a page number, which drives
 * the loading, the current position and the page indicator together. A tap travels the other way,
 * from the page through the index in its user info to the owner.
 */
#include "apps/screens/introduction_big_image_view_controller.h"

#include <cmath>

#include "platform/ui/page_control.h"
#include "platform/ui/screen.h"

std::shared_ptr<IntroductionBigImageViewController> IntroductionBigImageViewController::create(
    std::vector<IntroductionImageItem> items, int touchedPosition,
    std::weak_ptr<IntroductionBigImageViewControllerDelegate> delegate, bool landscape) {
  // No views are made yet: building them needs shared_from_this, which works once a shared pointer
  // owns the object.
  std::shared_ptr<IntroductionBigImageViewController> pager(new IntroductionBigImageViewController);
  pager->items_ = std::move(items);
  pager->touchedPosition_ = touchedPosition;
  pager->delegate_ = std::move(delegate);
  pager->landscape_ = landscape;
  return pager;
}

IntroductionBigImageViewController::~IntroductionBigImageViewController() {
  // Pages are shared and may outlive the pager, so their link back to it is cut.
  for (const std::shared_ptr<ImageWaitView>& page : pages_) page->setDelegate({});
}

void IntroductionBigImageViewController::loadView() {
  // Upright, the overlay lays the pager under the status bar: its pages are the application's
  // frame. On its side a page is the whole screen turned.
  const platform::Size screen = platform::Screen::main().bounds().size;
  // On its side, a 320 by 568 screen gives pages of 568 by 320. The size must be set before build,
  // which takes the page pitch from it.
  pageSize_ = landscape_ ? platform::Size(screen.height, screen.width) : platform::Screen::main().applicationFrame().size;
  setView(std::make_shared<platform::View>(platform::Rect(0, 0, pageSize_.width, pageSize_.height)));
  build();
}

void IntroductionBigImageViewController::build() {
  const double pitch = pagePitch();
  const double height = pageSize_.height;
  // The pictures' own dark ground, so that a page taller than its picture shows no seam.
  view()->setBackgroundColor(platform::Color::fromRGB255(34, 36, 42));
  // Paging moves by the scroll view's width, so that width must equal the pitch. For 320-point
  // pages it is 340, starting at -10; the first page lies 10 inside it and so meets the screen's
  // edge, with the gap hidden between pages.
  imageScrollView_ = std::make_shared<platform::ScrollView>(platform::Rect(-kPageGap / 2, 0, pitch, height));
  pageControl_ = std::make_shared<platform::PageControl>(
      platform::Rect((pageSize_.width - 60) / 2, height - kPageControlBottomGap, 60, 15));
  pageControl_->setNumberOfPages(static_cast<int>(items_.size()));
  pageControl_->setCurrentPage(touchedPosition_);
  auto self = std::static_pointer_cast<IntroductionBigImageViewController>(shared_from_this());
  const auto owner = delegate_.lock();
  for (int index = 0; index < static_cast<int>(items_.size()); ++index) {
    const platform::Rect frame(kPageGap / 2 + index * pitch, 0, pageSize_.width, height);
    auto page = std::make_shared<ImageWaitView>(frame);
    // Places the page's inner views by size; the page's own position comes from its constructor.
    page->resizeFrame(frame);
    page->setBackgroundColor(platform::Color::clearColor());
    page->setIsShowInCenter(true);
    page->setUserInfo(platform::Value::dictionary({{"index", index}}));
    page->setDelegate(self);
    imageScrollView_->addSubview(page);
    pages_.push_back(page);
    // The page is already in the strip and in the list when the owner gets it, but later pages do
    // not exist yet. Without an owner the pages are still built.
    if (owner) owner->customImageViewItem(*page, index);
  }
  imageScrollView_->setShowsHorizontalScrollIndicator(false);
  imageScrollView_->setPagingEnabled(true);
  imageScrollView_->setDelegate(self);
  imageScrollView_->setContentSize(platform::Size(items_.size() * pitch, height));
  // Set after the pages and the indicator exist, because a scroll reported from here would look
  // them up. Starting at page 2 with a pitch of 340 gives an offset of 680.
  imageScrollView_->setContentOffset(platform::Point(touchedPosition_ * pitch, 0));
  view()->addSubview(imageScrollView_);
  view()->addSubview(pageControl_);
}

void IntroductionBigImageViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  showNumIndexImage(touchedPosition_);
}

bool IntroductionBigImageViewController::shouldAutorotateToInterfaceOrientation(
    platform::InterfaceOrientation orientation) const {
  return orientation == platform::InterfaceOrientation::Portrait;
}

// The page shown comes from its server address when it has one, over its small picture (decoded for
// the page's pixels) when the image cache holds that; every other load is the resources' picture by
// name.
void IntroductionBigImageViewController::loadPage(int page, bool shown) {
  const IntroductionImageItem& item = items_[page];
  ImageWaitView& wait = *pages_[page];
  // Enabling and the loading status come first, since a picture loaded by name finishes inside the
  // call and would not be drawn without them.
  wait.setBIsEnable(true);
  wait.setImageStatus(ImageWaitView::kLoading);
  wait.startActivityAnimation();
  if (shown && !item.url.empty()) {
    wait.setImageWithURL(item.url);
    if (!item.smallUrl.empty()) wait.showCachedPictureFitted(item.smallUrl);
    return;
  }
  wait.setImageWithNmae(item.name);
}

void IntroductionBigImageViewController::showNumIndexImage(int page) {
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  const int status = pages_[page]->imageStatus();
  // A page whose load failed is back at idle, passes this check and is tried again.
  if (status == ImageWaitView::kLoading || status == ImageWaitView::kLoaded) return;
  loadPage(page, true);
  // The ends of the strip have one neighbour. A neighbour's own status is not looked at, so one
  // that is already loaded is loaded again by name.
  if (page + 1 < static_cast<int>(pages_.size())) loadPage(page + 1, false);
  if (page >= 1) loadPage(page - 1, false);
}

int IntroductionBigImageViewController::pageAtOffset() const {
  // Dividing by one point less than the pitch lets an offset just short of a page count as that
  // page: 679.5 / 339 gives 2, where 340 would give 1. Rounding down makes a pull before the first
  // page -1, not 0.
  return static_cast<int>(std::floor(imageScrollView_->contentOffset().x / (pagePitch() - 1)));
}

void IntroductionBigImageViewController::showPage(int page) {
  // Pulling past either end gives a page outside the strip; the position and the indicator then
  // stay as they were.
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  showNumIndexImage(page);
  touchedPosition_ = page;
  pageControl_->setCurrentPage(page);
}

// Runs during the movement, so a page starts loading before the strip rests; the status check
// keeps repeated calls for the same page cheap.
void IntroductionBigImageViewController::scrollViewDidScroll(platform::ScrollView&) { showPage(pageAtOffset()); }

void IntroductionBigImageViewController::scrollViewDidEndDecelerating(platform::ScrollView&) { showPage(pageAtOffset()); }

void IntroductionBigImageViewController::ImageWaitViewUserClickImage(ImageWaitView& view, platform::ImageView&) {
  if (auto owner = delegate_.lock()) {
    // The index is the one build stored in the page's user info, so it names the tapped page even
    // if the current position differs.
    owner->IntroductionBigImageViewControllerDisappearAtIndex(static_cast<int>(view.userInfo()["index"].integerValue()));
  }
}
