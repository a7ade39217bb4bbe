/*
 * Keeps a moving window of page views over the item list. Showing a page builds it and its
 * neighbours, drops the pages two away and starts the shown page's download. A page begins as a
 * download view in its photoViews_ slot, gets its file from the cache or through a request in
 * requestArray_, and gives way to a detail view once decodePage has a picture. Requests and
 * decodes answer later by index, so their handlers look the slot up again first. Slots must match
 * dataArray_ one to one before setCurrentIndex runs, at the start and after a load-more.
 */
#include "appearance/wallpapers/wallpaper_detail_view_controller.h"

#include <cmath>
#include <functional>

#include "appearance/wallpapers/wallpaper_reply.h"
#include "appearance/wallpapers/wallpaper_service.h"
#include "common/helpers/utility_helper.h"
#include "net/stats/tqm_stat.h"
#include "platform/crypto/digest.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/string_table.h"
#include "platform/net/disk_trim.h"
#include "platform/net/image_cache.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"

using platform::Array;
using platform::Dictionary;
using platform::Rect;
using platform::Value;

namespace {

constexpr const char* kWallpaperPagerPageName = "market.WallpaperDetailViewController";
constexpr double kWallpaperFadeDuration = 0.3;

// Built from the same folder constant as trimCache and cachePathFor, so a change of kCacheFolder
// reaches all three.
const platform::KeptPlace wallpaperCacheKept([] {
  return platform::Sandbox::current().cachesPath() + "/" + WallpaperDetailViewController::kCacheFolder;
});

// A tool-bar button: its picture above its title, both centred, whatever the picture's own size.
class WallpaperToolButton final : public platform::Button {
 public:
  using platform::Button::Button;
  // In a content area 60 wide and 50 high the picture sits at x 17, y 4, and ends at y 30, two
  // points above the title.
  Rect imageRectForContentRect(const Rect& content) const override {
    return Rect(content.origin.x + (content.size.width - 26) / 2, content.origin.y + 4, 26, 26);
  }
  Rect titleRectForContentRect(const Rect& content) const override {
    return Rect(content.origin.x, content.origin.y + 32, content.size.width, 14);
  }
};

// A request or connection that may still be on the call stack is let go on a later turn.
template <class T>
void releaseWallpaperLater(std::shared_ptr<T> object) {
  // The posted task has an empty body: it only owns the reference, which goes when the run loop
  // discards the task.
  platform::RunLoop::main().post([object = std::move(object)] {});
}

// A page fills the screen: its picture is decoded at the screen's pixels, never more. The file
// keeps the picture as downloaded, which is what the album gets.
platform::PixelSides screenPixels() {
  const platform::Screen& screen = platform::Screen::main();
  return platform::ImageCache::pixelsDrawn(screen.bounds().size, screen.scale());
}

}  // namespace

// A constructor cannot hand out a weak pointer to its own object, so the subscription to fetch
// replies is made here, once the shared pointer exists. A pager built directly with make_shared
// would never hear its load-more replies.
std::shared_ptr<WallpaperDetailViewController> WallpaperDetailViewController::create(Array items, std::int32_t index,
                                                                                     std::int32_t currentPage, bool hasMore) {
  // Gone before the pager slides in, so that it comes up full screen.
  platform::Application& application = platform::Application::shared();
  if (!application.isStatusBarHidden()) application.setStatusBarHidden(true, platform::StatusBarAnimation::Fade);
  // This pager has started no download yet, so partial files need no sparing.
  trimCache();
  auto pager = std::make_shared<WallpaperDetailViewController>(std::move(items), index, currentPage, hasMore);
  std::weak_ptr<WallpaperDetailViewController> weakPager = pager;
  // The callback holds the pager weakly because the pager itself owns the observation; a strong
  // capture would be a cycle that keeps both alive.
  pager->observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      wallpaper::kFetchWallpaperNotification, nullptr, [weakPager](const platform::Notification& notification) {
        if (auto alive = weakPager.lock()) alive->fetchWallpaperReturn(notification.userInfo);
      }));
  return pager;
}

WallpaperDetailViewController::WallpaperDetailViewController(Array items, std::int32_t index, std::int32_t currentPage,
                                                             bool hasMore)
    : dataArray_(std::move(items)), currentIndex_(index), currentPage_(currentPage), hasMore_(hasMore) {
  setWantsFullScreenLayout(true);
}

WallpaperDetailViewController::~WallpaperDetailViewController() {
  // Requests are shared objects and may outlast this vector, so each is cut off from the pager
  // first.
  for (const auto& request : requestArray_) request->setDelegate({});
}

// Works only while a shared pointer owns the pager, so neither the constructor nor the destructor
// may call it.
std::shared_ptr<WallpaperDetailViewController> WallpaperDetailViewController::strongSelf() {
  return std::static_pointer_cast<WallpaperDetailViewController>(shared_from_this());
}

std::string WallpaperDetailViewController::cachePathFor(const Value& item) {
  // The name depends on the URL alone: the same wallpaper in two lists shares one file, and items
  // whose "bu" is not text share one name as well.
  const std::string url = item["bu"].isText() ? item["bu"].text() : std::string();
  return UtilityHelper::getCachesPath(kCacheFolder) + "/" + platform::crypto::md5Hex(url);
}

void WallpaperDetailViewController::trimCache(bool downloadsRunning) {
  const std::string folder = platform::Sandbox::current().cachesPath() + "/" + kCacheFolder;
  const auto partial = [](const std::string& name) { return name.ends_with(WallpaperURLRequest::kPartialSuffix); };
  // The predicate names the files to spare. When no download runs, the empty function spares none,
  // so partial files left behind earlier can go too. The bound of 64 << 20 is 67,108,864 bytes.
  const platform::DiskTrim trim =
      platform::trimOldestFirst(folder, kMostCachedBytes, downloadsRunning ? partial : std::function<bool(const std::string&)>());
  // Failing to get under the bound is only logged; the pager opens and downloads as usual.
  if (trim.bytesLeft > kMostCachedBytes) {
    platform::log("wallpapers", "cached wallpapers could not be deleted: " + std::to_string(trim.bytesLeft) +
                                    " bytes stay, past the bound of " + std::to_string(kMostCachedBytes));
  }
}

bool WallpaperDetailViewController::isValidIndex(std::int32_t index) const {
  // Measured against the items, so the load-more page is not valid: with 30 items, 0 to 29 pass
  // and 30 does not.
  return index >= 0 && static_cast<std::size_t>(index) < dataArray_.size();
}

std::shared_ptr<platform::View> WallpaperDetailViewController::photoView(std::int32_t index) const {
  // Measured against the slots rather than the items, since there are none before viewDidLoad and
  // too few while a load-more is being added. Null means out of range or not built.
  return index >= 0 && static_cast<std::size_t>(index) < photoViews_.size() ? photoViews_[static_cast<std::size_t>(index)] : nullptr;
}

// --- Building -------------------------------------------------------------------------------------

void WallpaperDetailViewController::viewDidLoad() {
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  buildScrollView();
  buildToolBar();
  const Rect area = view()->bounds();
  lockView_ = WallpaperPreviewLock::create(area);
  lockView_->setHidden(true);
  view()->addSubview(lockView_);
  mainView_ = WallpaperPreviewMain::create(area);
  mainView_->setHidden(true);
  view()->addSubview(mainView_);
  // The two previews were added after the tool bar and would cover it.
  view()->bringSubviewToFront(theToolBar_.get());
  // One empty slot per item, needed before viewWillAppear calls setCurrentIndex, since loadPhoto
  // indexes the slots without checking their number.
  photoViews_.assign(dataArray_.size(), nullptr);
}

void WallpaperDetailViewController::buildScrollView() {
  const Rect area = view()->bounds();
  // Wider than the screen by one gap on each side, because paging moves by the scroll view's own
  // width. On a 320-point view it starts at -10 and is 340 wide, so the gaps rest just off screen.
  theScrollView_ = std::make_shared<platform::ScrollView>(Rect(area.origin.x - kPageGap, area.origin.y, area.size.width + 2 * kPageGap, area.size.height));
  theScrollView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  theScrollView_->setPagingEnabled(true);
  theScrollView_->setShowsHorizontalScrollIndicator(false);
  theScrollView_->setShowsVerticalScrollIndicator(false);
  theScrollView_->setBackgroundColor(platform::Color::clearColor());
  const double width = theScrollView_->frame().size.width;
  // The load-more page takes one page's width after the last item.
  const double pages = static_cast<double>(dataArray_.size()) + (hasMore_ ? 1 : 0);
  theScrollView_->setContentSize({pages * width, theScrollView_->frame().size.height});
  theScrollView_->setContentOffset({currentIndex_ * width, 0});
  if (hasMore_) {
    // A last view that already exists is used again; its frame and delegate are set anew below
    // either way.
    if (!lastView_) lastView_ = WallpaperLastView::create(pageFrame(static_cast<std::int32_t>(dataArray_.size())));
    lastView_->setFrame(pageFrame(static_cast<std::int32_t>(dataArray_.size())));
    lastView_->setDelegate(strongSelf());
    theScrollView_->addSubview(lastView_);
  }
  // Set after the size and the starting offset, so that placing the pager at its first page cannot
  // be reported as a scroll while photoViews_ still has no slots.
  theScrollView_->setDelegate(strongSelf());
  view()->addSubview(theScrollView_);
}

std::shared_ptr<platform::Button> WallpaperDetailViewController::toolButton(const char* title, const char* image, double x,
                                                                            void (WallpaperDetailViewController::*action)()) {
  auto button = std::make_shared<WallpaperToolButton>(Rect(x, 0, 60, kToolBarHeight));
  button->setTitle(platform::localizedString(title), platform::ControlState::kNormal);
  button->titleLabel().setTextAlignment(platform::TextAlignment::Center);
  button->imageView().setContentMode(platform::ContentMode::ScaleAspectFit);
  button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
  button->titleLabel().setFont(platform::Font::systemFont(10));
  button->setImage(platform::Image::named(image), platform::ControlState::kNormal);
  std::weak_ptr<WallpaperDetailViewController> weakPager = strongSelf();
  // The title key doubles as the action's name. The pager is locked at the tap, so a button that
  // outlives it does nothing.
  button->addTarget(this, title, [weakPager, action](platform::Control&) {
    if (auto pager = weakPager.lock()) (pager.get()->*action)();
  }, platform::ControlEvent::kTouchUpInside);
  return button;
}

void WallpaperDetailViewController::buildToolBar() {
  const Rect area = view()->bounds();
  theToolBar_ = std::make_shared<platform::View>(Rect(0, area.size.height - kToolBarHeight, 320, kToolBarHeight));
  // A flexible top margin keeps the bar at the bottom edge when the view's height changes.
  theToolBar_->setAutoresizingMask(platform::Autoresizing::kFlexibleTopMargin);
  theToolBar_->setBackgroundColor(platform::Color::clearColor());
  // The dimming is a view of its own, added first so that it lies under the buttons; an alpha on
  // the bar itself would fade the buttons as well.
  toolBarMask_ = std::make_shared<platform::View>(theToolBar_->bounds());
  toolBarMask_->setBackgroundColor(platform::Color::blackColor());
  toolBarMask_->setAlpha(0.3);
  theToolBar_->addSubview(toolBarMask_);
  // Four buttons of 60 points with gaps of 16 fill the 320-point bar: 16 + 60 + 16 = 92, and so on
  // to 244 + 60 + 16 = 320.
  backButton_ = toolButton("wp_action_back", "wp_back.png", 16, &WallpaperDetailViewController::goBack);
  saveButton_ = toolButton("wp_action_download", "wp_download.png", 92, &WallpaperDetailViewController::saveImage);
  previewButton_ = toolButton("wp_action_preview", "wp_preview.png", 168, &WallpaperDetailViewController::previewWallpaper);
  shareButton_ = toolButton("wp_action_share", "wp_share.png", 244, &WallpaperDetailViewController::shareWallpaper);
  for (const auto& button : {backButton_, saveButton_, previewButton_, shareButton_}) theToolBar_->addSubview(button);
  view()->addSubview(theToolBar_);
}

void WallpaperDetailViewController::viewWillAppear(bool) {
  platform::Application& application = platform::Application::shared();
  if (!application.isStatusBarHidden()) application.setStatusBarHidden(true, platform::StatusBarAnimation::Fade);
  // Builds the first pages, as viewDidLoad only makes empty slots. On a later appearance pages
  // already built are kept, and an index on the load-more page changes nothing.
  setCurrentIndex(currentIndex_);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackPageview(kWallpaperPagerPageName);
}

void WallpaperDetailViewController::viewWillDisappear(bool) {
  platform::Application& application = platform::Application::shared();
  // Undoes the hiding done by create and viewWillAppear, so the next screen gets its status bar
  // back.
  if (application.isStatusBarHidden()) application.setStatusBarHidden(false, platform::StatusBarAnimation::Fade);
}

// --- Pages ----------------------------------------------------------------------------------------

Rect WallpaperDetailViewController::pageFrame(std::int32_t index) const {
  // Pages step by the scroll view's width but are as wide as the pager's view. At 320 points page
  // 2 runs from 2 * 340 + 10 = 690 to 1010, and page 3 starts at 1030. The scroll view must exist
  // by now.
  const double width = theScrollView_->frame().size.width;
  return Rect(index * width + kPageGap, 0, viewIfLoaded()->bounds().size.width, theScrollView_->frame().size.height);
}

void WallpaperDetailViewController::setCurrentIndex(std::int32_t index) {
  // The load-more page's index is turned away here, which is why scrollViewDidScroll stores that
  // one itself.
  if (!isValidIndex(index) || !theScrollView_) return;
  currentIndex_ = index;
  // The shown page comes first. At either end of the list the missing neighbour is skipped by
  // loadPhoto's own check.
  for (std::int32_t near : {index, index - 1, index + 1}) loadPhoto(near);
  // Going from page 4 to 5 builds 6 and drops 3, leaving 4 to 6; page 7 goes too if it was built.
  for (std::int32_t far : {index - 2, index + 2}) unLoadPhoto(far);
  // Has to follow loadPhoto, which makes the page view and the request this looks for.
  downloadCurrentImageIfNeeded(index);
  setSaveAndShareEnabled(true);
}

void WallpaperDetailViewController::loadPhoto(std::int32_t index) {
  // A filled slot is left alone, so repeated calls neither restart a download nor replace a
  // picture.
  if (!isValidIndex(index) || photoViews_[static_cast<std::size_t>(index)]) return;
  const Value item = dataArray_[static_cast<std::size_t>(index)];
  const Value thumbnail = item["su"];
  auto download = WallpaperDownloadView::create(
      pageFrame(index), thumbnail.isText() ? std::optional<std::string>(thumbnail.text()) : std::nullopt);
  download->setDelegate(strongSelf());
  theScrollView_->addSubview(download);
  photoViews_[static_cast<std::size_t>(index)] = download;
  // A wallpaper seen before shows its thumbnail alone until its file is decoded: nothing downloads,
  // so no ring and no percentage.
  if (platform::files::exists(cachePathFor(item))) {
    download->setProgressShown(false);
    return decodePage(index, true);
  }
  // The request only waits here; downloadCurrentImageIfNeeded starts it once the page is the one
  // shown.
  addRequest(index);
}

// Each of the three pages decoded its cached wallpaper on the main thread, whole (up to 4000² pixels,
// 64 MB) before shrinking it: the decode runs on a worker, under the image cache's limit, as a page's
// fresh download does.
void WallpaperDetailViewController::decodePage(std::int32_t index, bool cached) {
  const std::string path = cachePathFor(dataArray_[static_cast<std::size_t>(index)]);
  const platform::PixelSides drawn = screenPixels();
  std::weak_ptr<WallpaperDetailViewController> weakPager = strongSelf();
  std::weak_ptr<platform::View> page = photoView(index);
  // The work takes only the path and the pixel sizes, so the worker never touches the pager or its
  // views.
  pageDecodes_.ask(
      path,
      [path, drawn]() -> std::shared_ptr<platform::Image> {
        // A file that is missing or over the size limit yields no bytes, and so a null picture.
        const std::optional<platform::Data> bytes = platform::files::readFile(path, WallpaperURLRequest::kLargestWallpaperBytes);
        return bytes ? platform::ImageCache::decodeWithinLimit(*bytes, 1, drawn) : nullptr;
      },
      [weakPager, page, index, cached](const std::shared_ptr<platform::Image>& image) {
        auto pager = weakPager.lock();
        // The slot must still hold the very view the decode was asked for, as the page may have
        // been dropped and rebuilt. The expired check comes first because a dead page and an empty
        // slot are both null and would compare equal.
        if (!pager || page.expired() || pager->photoView(index) != page.lock()) return;  // the page went meanwhile
        if (image) return pager->showPicture(index, image);
        if (cached) pager->cachedPictureFailed(index);
      });
}

// A damaged or oversized cache file is no picture: it goes, and the picture is fetched again.
void WallpaperDetailViewController::cachedPictureFailed(std::int32_t index) {
  const std::string path = cachePathFor(dataArray_[static_cast<std::size_t>(index)]);
  platform::log("wallpapers", "the cached wallpaper " + path + " does not decode; it is downloaded again");
  // Deleted before anything else, or the next loadPhoto of this page would find the same bad file
  // and decode it again.
  UtilityHelper::deleteFile(path);
  // loadPhoto hid the ring because it expected no download.
  if (auto download = std::dynamic_pointer_cast<WallpaperDownloadView>(photoView(index))) download->setProgressShown(true);
  addRequest(index);
  // A neighbour's new request waits until its page is shown.
  if (index == currentIndex_) downloadCurrentImageIfNeeded(index);
}

void WallpaperDetailViewController::addRequest(std::int32_t index) {
  const Value item = dataArray_[static_cast<std::size_t>(index)];
  auto request = std::make_shared<WallpaperURLRequest>(item["bu"], cachePathFor(item));
  // The index is the only link from a request to its page. It stays right after a load-more, which
  // appends items behind the existing ones.
  request->setIndex(index);
  request->setDelegate(strongSelf());
  requestArray_.push_back(std::move(request));
}

void WallpaperDetailViewController::unLoadPhoto(std::int32_t index) {
  if (!isValidIndex(index)) return;
  // A reference, so that the reset at the end empties the slot itself.
  std::shared_ptr<platform::View>& slot = photoViews_[static_cast<std::size_t>(index)];
  if (auto detail = std::dynamic_pointer_cast<WallpaperDetailView>(slot)) {
    detail->setDelegate({});
  } else if (auto download = std::dynamic_pointer_cast<WallpaperDownloadView>(slot)) {
    // Such a page may stay outside the window; the finish or failure handler takes it away if it
    // is no longer wanted.
    if (download->hasLoad()) return;  // its download goes on
    download->setDelegate({});
    // Not started yet, so it can go. If it stayed, rebuilding the page would leave two requests
    // with the same index.
    if (WallpaperURLRequest* request = requestFor(index)) dropRequest(*request);
  } else {
    return;
  }
  slot->removeFromSuperview();
  slot.reset();
}

// The pointer is borrowed from requestArray_; after dropRequest it is good only until the posted
// release runs.
WallpaperURLRequest* WallpaperDetailViewController::requestFor(std::int32_t index) const {
  for (const auto& request : requestArray_) {
    if (request->index() == index) return request.get();
  }
  return nullptr;
}

void WallpaperDetailViewController::dropRequest(WallpaperURLRequest& request) {
  // Silenced first, so the request reports nothing more while it waits to be released.
  request.setDelegate({});
  for (auto each = requestArray_.begin(); each != requestArray_.end(); ++each) {
    if (each->get() != &request) continue;
    // The finish and failure handlers drop the request that is calling them, so destroying it here
    // would free an object whose own method is still running.
    releaseWallpaperLater(std::move(*each));
    requestArray_.erase(each);
    return;
  }
}

void WallpaperDetailViewController::downloadCurrentImageIfNeeded(std::int32_t index) {
  auto download = std::dynamic_pointer_cast<WallpaperDownloadView>(photoView(index));
  WallpaperURLRequest* request = requestFor(index);
  if (!download || download->hasLoad() || !request) return;  // no request: its cached picture is decoding
  // The mark stops a second start when the page is shown again, and keeps unLoadPhoto from
  // dropping the page in mid-download.
  download->setHasLoad(true);
  request->startLoading();
}

void WallpaperDetailViewController::setSaveAndShareEnabled(bool enabled) {
  if (saveButton_) saveButton_->setEnabled(enabled);
  if (shareButton_) shareButton_->setEnabled(enabled);
}

void WallpaperDetailViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  const double width = scrollView.frame().size.width;
  // Finds the page under the middle of the screen. With a 320-point view and a width of 340,
  // offset 680 gives 850 / 340 = 2.5, page 2, and page 3 takes over at offset 850. Floor matters
  // when pulled left past the start: offset -171 gives -1, which is turned away, where a plain
  // cast would give 0.
  const auto index = static_cast<std::int32_t>(std::floor((scrollView.contentOffset().x + view()->bounds().size.width / 2 + kPageGap) / width));
  const auto count = static_cast<std::int32_t>(dataArray_.size());
  // Scroll reports arrive many times per swipe; comparing with the current index lets only a page
  // change through.
  if (isValidIndex(index) && index != currentIndex_) {
    setCurrentIndex(index);
  } else if (index == count && hasMore_) {
    // Stored directly, as setCurrentIndex takes items only. After new items arrive, this same
    // index is the first of them.
    currentIndex_ = index;
    // Neither a running fetch nor a failed one is started again by scrolling; after a failure the
    // retry button does it.
    if (!isLoading_ && lastView_ && !lastView_->isFailed()) startLoadMoreImage();
    setSaveAndShareEnabled(false);
  }
}

void WallpaperDetailViewController::downloadRetryButtonClick(WallpaperDownloadView&) {
  // The retry button was tapped on the page shown, for which the failure handler has already
  // queued a new request.
  downloadCurrentImageIfNeeded(currentIndex_);
}

// --- Downloads ------------------------------------------------------------------------------------

void WallpaperDetailViewController::urlRequestDidReceiveDataLength(WallpaperURLRequest& request, std::int64_t received,
                                                                   std::int64_t total) {
  if (auto download = std::dynamic_pointer_cast<WallpaperDownloadView>(photoView(request.index()))) {
    download->setProgressLabelText(received, total);
  }
}

void WallpaperDetailViewController::urlRequestDidFinishLoading(WallpaperURLRequest& request, const platform::Data&) {
  // Read before dropRequest gives up the list's hold on the request.
  const std::int32_t index = request.index();
  dropRequest(request);
  trimCache(true);
  auto download = std::dynamic_pointer_cast<WallpaperDownloadView>(photoView(index));
  if (!isValidIndex(index) || !download) return;
  download->setDelegate({});
  // A page one away stays and gets its picture; one farther off is outside the window, and coming
  // back to it will find the file.
  if (std::abs(index - currentIndex_) > 1) {
    download->removeFromSuperview();
    photoViews_[static_cast<std::size_t>(index)].reset();  // the file stays in the cache
    return;
  }
  // An open share waits for the shown page's picture, not for a neighbour's.
  if (index == currentIndex_ && shareData_) fillShareImage(cachePathFor(dataArray_[static_cast<std::size_t>(index)]));
  // Passing false means a fresh file that does not decode is not fetched again, which could
  // otherwise repeat without end.
  decodePage(index, false);
}

void WallpaperDetailViewController::showPicture(std::int32_t index, const std::shared_ptr<platform::Image>& image) {
  auto download = std::dynamic_pointer_cast<WallpaperDownloadView>(photoView(index));
  // The page has gone or already shows its picture.
  if (!download) return;
  download->setDelegate({});
  auto detail = WallpaperDetailView::create(pageFrame(index), image);
  detail->setDelegate(strongSelf());
  theScrollView_->insertSubviewAbove(detail, download.get());
  // From here the slot owns the new view, and the old page lives on only in the scroll view until
  // its fade ends.
  photoViews_[static_cast<std::size_t>(index)] = detail;
  // The fade holds the page weakly: its animation lives in the page's own layer.
  std::weak_ptr<WallpaperDownloadView> fading = download;
  platform::View::animate(
      kWallpaperFadeDuration,
      [fading] {
        if (auto page = fading.lock()) page->setAlpha(0);
      },
      [fading](bool) {
        if (auto page = fading.lock()) page->removeFromSuperview();
      });
}

void WallpaperDetailViewController::urlRequestDidFailWithError(WallpaperURLRequest& request, const std::string&) {
  const std::int32_t index = request.index();
  dropRequest(request);
  auto download = std::dynamic_pointer_cast<WallpaperDownloadView>(photoView(index));
  if (!isValidIndex(index) || !download) return;
  // A page out of sight is removed whole, even a neighbour; loadPhoto builds it afresh with a new
  // request when it is next near.
  if (index != currentIndex_) {
    download->setDelegate({});
    download->removeFromSuperview();
    photoViews_[static_cast<std::size_t>(index)].reset();
    return;
  }
  download->downloadFailed();
  // The failed request was dropped above, so the page needs another. It is not started here: that
  // waits for a retry or for the page to be shown again.
  addRequest(index);
}

// --- Load-more ------------------------------------------------------------------------------------

void WallpaperDetailViewController::startLoadMoreImage() {
  // Set before the request goes out, so that even a reply that came at once would clear it rather
  // than be overwritten.
  isLoading_ = true;
  if (lastView_) lastView_->start();
  // currentPage_ is the page to fetch next and moves on only when a reply is taken, so a retry
  // asks for the same page.
  kService::instance().getWallpaper(currentPage_, wallpaper::makeUiUserInfo(wallpaper::kNextPage, wallpaper::kPagerTag));
}

void WallpaperDetailViewController::lastViewRetryButtonClick(WallpaperLastView&) {
  std::weak_ptr<WallpaperDetailViewController> weakPager = strongSelf();
  // Put off to a later turn so that the button's handler returns before the last view changes. The
  // loading flag is tested when the task runs, so two quick taps start one fetch.
  platform::performAfterDelay(std::weak_ptr<const void>(weakPager), "startLoadMoreImage", {}, 0, [weakPager] {
    if (auto pager = weakPager.lock(); pager && !pager->isLoading_) pager->startLoadMoreImage();
  });
}

void WallpaperDetailViewController::fetchWallpaperReturn(const Dictionary& info) {
  // Replies to the other holders of the list are theirs.
  if (wallpaper::replyTag(info) != wallpaper::kPagerTag) return;
  isLoading_ = false;
  if (lastView_) lastView_->stop();
  // A reply for another page counts as a failure, since appending it would put the wrong items
  // into the list.
  const bool taken = wallpaper::replyCode(info) == 0 && wallpaper::replyPage(info) == currentPage_;
  if (!taken) {
    // The failed state also keeps scrollViewDidScroll from fetching again by itself.
    if (lastView_) lastView_->fetchFailed();
    return;
  }
  ++currentPage_;
  for (Value& item : wallpaper::replyItems(info)) dataArray_.push_back(std::move(item));
  // With 60 items of a total of 100 there is more to load; at 100 of 100 the load-more page goes.
  hasMore_ = static_cast<std::int64_t>(dataArray_.size()) < wallpaper::replyTotal(info);
  reloadTheScrollView();
}

void WallpaperDetailViewController::reloadTheScrollView() {
  if (!theScrollView_) return;
  const auto count = static_cast<std::int32_t>(dataArray_.size());
  if (hasMore_ && lastView_) {
    // Moves the load-more page behind the new items, freeing its old place for the first of them.
    lastView_->setFrame(pageFrame(count));
  } else if (lastView_) {
    lastView_->setDelegate({});
    lastView_->removeFromSuperview();
    lastView_.reset();
  }
  const double width = theScrollView_->frame().size.width;
  theScrollView_->setContentSize({(count + (hasMore_ ? 1 : 0)) * width, theScrollView_->frame().size.height});
  // Built pages keep their slots and new items get empty ones. This must precede setCurrentIndex,
  // which may index a new slot.
  photoViews_.resize(dataArray_.size());
  // If the load-more page was showing, say index 30 after 30 items, that index is now a wallpaper:
  // it is built and starts downloading without any scrolling.
  setCurrentIndex(currentIndex_);
}
