/*
 * Runs the preview screen of one skin: it builds the scroll view, bottom panel and page indicator
 * when the view loads, then refills labels and pages at each appearance. A page without a picture
 * has the shared download object fetch it, and a repeating timer polls that object until the pages
 * are filled. The skin's state sets the button's title, while the button's action depends on that
 * state and on the last network status read. What an appearance sets up, a disappearance takes
 * down, so the two sides must be changed together.
 */
#include "appearance/skins/skin_preview_view_controller.h"

#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "appearance/skins/skin_download.h"
#include "appearance/skins/skin_downloads.h"
#include "appearance/skins/skin_preview_view.h"
#include "appearance/skins/skin_tip.h"
#include "appearance/skins/skin_view_controller.h"
#include "common/foundation/string_number_texts.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/page_controls.h"
#include "platform/device/reachability.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/delegate/corvane_app_delegate.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr const char* kSkinPreviewFailedText = "由于网络不好，皮肤下载失败了哟，亲";

std::shared_ptr<platform::Label> previewLabel(const Rect& frame, double fontSize, const Color& color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(Color::clearColor());
  label->setFont(platform::Font::systemFont(fontSize));
  label->setTextColor(color);
  label->setShadowColor(Color::fromWhite(0, 0.6));
  label->setShadowOffset({0, 1});
  return label;
}

void allowPreviewPageJumps(bool allowed) {
  if (CorvaneAppDelegate* application = CorvaneAppDelegate::sharedInstance()) application->setCanJump(allowed);
}

}  // namespace

// The timer starts here and not in the constructor because startPageTimer calls shared_from_this,
// which works only once a shared_ptr owns the screen.
std::shared_ptr<SkinPreviewViewController> SkinPreviewViewController::create(std::shared_ptr<SkinOnlineObject> skin) {
  auto screen = std::make_shared<SkinPreviewViewController>(std::move(skin));
  screen->startPageTimer();
  return screen;
}

// skin has been moved from by the time download_ is set, so the lookup reads skin_. That relies on
// skin_ being declared before download_ in the class.
SkinPreviewViewController::SkinPreviewViewController(std::shared_ptr<SkinOnlineObject> skin)
    : skin_(std::move(skin)), download_(SkinDownloads::shared().downloadFor(skin_)) {}

// The alert is shared and may outlive the screen, so it must not keep a delegate that is gone.
SkinPreviewViewController::~SkinPreviewViewController() {
  if (prepareDownloadAlert_) prepareDownloadAlert_->setDelegate(nullptr);
}

// The repeating timer holds the screen only weakly, so it cannot keep it alive. Locking at each
// tick keeps the screen in being until runloop returns.
void SkinPreviewViewController::startPageTimer() {
  std::weak_ptr<SkinPreviewViewController> weak = std::static_pointer_cast<SkinPreviewViewController>(shared_from_this());
  pageTimer_.start(kPageTimerSeconds, true, [weak](platform::Timer&) {
    if (auto screen = weak.lock()) screen->runloop();
  });
}

void SkinPreviewViewController::viewDidLoad() {
  setTitle("皮肤预览");
  // The handler captures a bare this, which holds only because observations_ is a member and ends
  // the observation with the screen.
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      std::string(SkinDownloads::kDownloadDidFailNotification), nullptr,
      [this](const platform::Notification&) { downloadFailedTip_->show(); }));
  view()->setBackgroundColor(Color::fromRGB255(48, 50, 58));
  std::weak_ptr<SkinPreviewViewController> weak = std::static_pointer_cast<SkinPreviewViewController>(shared_from_this());
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(shared_from_this(), "navigationBackButtonPressed:",
      [weak](platform::Control&) {
        if (auto screen = weak.lock()) screen->navigationBackButtonPressed();
      }));
  scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 0, SkinPreviewView::kPageWidth, SkinPreviewView::kPageHeight));
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  // The delegate pointer shares the screen's own ownership count but points at its
  // ScrollViewDelegate base. A fresh shared_ptr made from this would start a second count and
  // delete the screen twice.
  scrollView_->setDelegate(std::shared_ptr<platform::ScrollViewDelegate>(weak.lock(), this));
  view()->addSubview(scrollView_);
  buildBottomPanel();
  // The indicator's top, 352, lies inside the panel, which spans 342 to 391. It is therefore added
  // after the panel, so that it is drawn above it.
  pageControl_ = std::make_shared<UIPageControlEx>(Rect(0, kPageControlTop, 320, 30));
  pageControl_->setNumberOfPages(download_ ? static_cast<int>(download_->previewURLs().size()) : 0);
  pageControl_->setCurrentPage(0);
  pageControl_->layoutDots();
  // The indicator only reports the page; touches on it do nothing, and scrollViewDidScroll moves
  // the current dot.
  pageControl_->setUserInteractionEnabled(false);
  view()->addSubview(pageControl_);
  tip_ = std::make_unique<SkinTip>();
  downloadFailedTip_ = std::make_unique<SkinTip>(kSkinPreviewFailedText);
  tip_->placeOnWindow();
  downloadFailedTip_->placeOnWindow();
}

// Under the pages, a panel of the tab bar's picture, as high as the picture: the name and the
// button on the indicator's line, the size and the date below them.
void SkinPreviewViewController::buildBottomPanel() {
  bottomView_ = std::make_shared<platform::View>(Rect(0, SkinPreviewView::kPageHeight, 320, kBottomPanelHeight));
  if (auto picture = UIImage_Skin::imageForName("tabbar_bg.png")) bottomView_->setBackgroundColor(Color::fromPatternImage(picture));
  view()->addSubview(bottomView_);
  nameLabel_ = previewLabel(Rect(12, 5, 120, 20), 15, Color::whiteColor());
  nameLabel_->setFont(platform::Font::boldSystemFont(15));
  sizeTitleLabel_ = previewLabel(Rect(12, 27, 30, 16), 11, Color::fromWhite(0.7));
  sizeLabel_ = previewLabel(Rect(42, 27, 52, 16), 11, Color::whiteColor());
  dateTitleLabel_ = previewLabel(Rect(96, 27, 30, 16), 11, Color::fromWhite(0.7));
  dateLabel_ = previewLabel(Rect(126, 27, 96, 16), 11, Color::whiteColor());
  button_ = std::make_shared<platform::Button>(Rect(232, 9, 78, 30), platform::ButtonType::Custom);
  button_->setBackgroundImage(UIImage_Skin::imageForName("btn_skin_1.png"), platform::ControlState::kNormal);
  button_->titleLabel().setFont(platform::Font::boldSystemFont(13));
  button_->setTitleColor(Color::blackColor(), platform::ControlState::kNormal);
  std::weak_ptr<SkinPreviewViewController> weak = std::static_pointer_cast<SkinPreviewViewController>(shared_from_this());
  button_->addTarget(shared_from_this(), "downloadButtonPressed:", [weak](platform::Control&) {
        if (auto screen = weak.lock()) screen->downloadButtonPressed();
      }, platform::ControlEvent::kTouchUpInside);
  // The parts' frames are relative to the panel: the button's y of 9 is 351 in the screen's view.
  for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{
           nameLabel_, sizeTitleLabel_, sizeLabel_, dateTitleLabel_, dateLabel_, button_}) {
    bottomView_->addSubview(part);
  }
}

void SkinPreviewViewController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  fillLabels();
  makePages();
  // This observation is the only caller of showState, so without it the button's title would not
  // follow the skin.
  stateObservation_ = skin_->observe([this](std::string_view key) {
    if (key == "skinState") showState();
  });
  reachability_ = platform::Reachability::forInternetConnection();
  reachability_->startNotifier();
  // Read at each showing: a screen opened on a network must not wait for a change to know it.
  curNetworkStatus_ = skinScreenNetworkStatus();
  reachabilityObservation_ = platform::NotificationCenter::defaultCenter().observe(
      platform::kReachabilityChangedNotification, nullptr,
      [this](const platform::Notification&) { curNetworkStatus_ = skinScreenNetworkStatus(); });
  // Jumps stay off while the screen shows; viewWillDisappear allows them again.
  allowPreviewPageJumps(false);
  // On the first showing create has usually started the timer already. On a return
  // viewDidDisappear has stopped it, and the rebuilt pages may need it again.
  if (!pageTimer_.isRunning()) startPageTimer();
}

void SkinPreviewViewController::fillLabels() {
  nameLabel_->setText(skin_->name());
  sizeTitleLabel_->setText("大小:");
  dateTitleLabel_->setText("日期:");
  // Without a download object the size is given as 0 and the date stays empty.
  sizeLabel_->setText(NSString_Bytes::stringRepsentationWithBytesSize(download_ ? download_->size() : 0));
  std::optional<platform::Date> date = download_ ? download_->updateDate() : std::nullopt;
  dateLabel_->setText(date ? platform::DateFormatter("yyyy-MM-dd").stringFromDate(*date) : "");
}

// Builds one page for each preview address, side by side: three previews make a content width of
// 960. The pages of an earlier showing were taken off the scroll view in viewDidDisappear.
void SkinPreviewViewController::makePages() {
  const int count = download_ ? static_cast<int>(download_->previewURLs().size()) : 0;
  scrollView_->setContentSize({SkinPreviewView::kPageWidth * count, scrollView_->bounds().height()});
  pages_.clear();
  for (int index = 0; index < count; ++index) {
    auto page = std::make_shared<SkinPreviewView>(
        Rect(SkinPreviewView::kPageWidth * index, 0, SkinPreviewView::kPageWidth, SkinPreviewView::kPageHeight));
    // The tag must be set before showPicture, which works out a narrow picture's x from it.
    page->setTag(SkinPreviewView::kFirstPageTag + index);
    // A picture already at hand is placed at once. Otherwise its download starts and the page
    // spins until runloop finds the picture.
    if (auto picture = download_->previewImage(index)) page->showPicture(picture);
    else download_->startDownloadPreviewImageAtIndex(index);
    scrollView_->addSubview(page);
    pages_.push_back(page);
  }
}

// Gives null for an index outside the built pages, so callers can ask before makePages has run.
// The check for a negative index comes before the cast to an unsigned size.
std::shared_ptr<SkinPreviewView> SkinPreviewViewController::page(int index) const {
  return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

// A state without a title here leaves the button's present title as it is.
void SkinPreviewViewController::showState() {
  const char* title = nullptr;
  switch (skin_->skinState()) {
    case kSkinStateOffered: title = "免费下载"; break;
    case kSkinStateDownloading: title = "暂停下载"; break;
    case kSkinStatePaused: title = "继续下载"; break;
    case kSkinStateInstalled: title = "使用"; break;
    case kSkinStateUnpacking: title = "解压中"; break;
    default: break;
  }
  if (title) button_->setTitle(std::string(title), platform::ControlState::kNormal);
}

void SkinPreviewViewController::viewWillDisappear(bool animated) {
  platform::ViewController::viewWillDisappear(animated);
  stateObservation_.reset();
  allowPreviewPageJumps(true);
}

// The page timer stops too: a preview that never arrives must not keep the screen for ever.
void SkinPreviewViewController::viewDidDisappear(bool animated) {
  platform::ViewController::viewDidDisappear(animated);
  pageTimer_.stop();
  tip_->stop();
  downloadFailedTip_->stop();
  reachabilityObservation_.reset();
  if (reachability_) reachability_->stopNotifier();
  reachability_.reset();
  // makePages creates new views at the next appearance, so old ones left in the scroll view would
  // pile up beneath them.
  for (const auto& page : pages_) page->removeFromSuperview();
  pages_.clear();
}

// A tick may come before the pages are built: page then gives null, the index is not counted as
// shown, and the timer goes on. With no previews, 0 equals 0 and the first tick stops it. Without
// a download object the timer runs on until the screen disappears.
void SkinPreviewViewController::runloop() {
  if (!download_) return;
  const int count = static_cast<int>(download_->previewURLs().size());
  int shown = 0;
  for (int index = 0; index < count; ++index) {
    std::shared_ptr<SkinPreviewView> view = page(index);
    if (!view) continue;
    if (!view->hasPicture()) {
      if (auto picture = download_->previewImage(index)) view->showPicture(picture);
    }
    if (view->hasPicture()) ++shown;
  }
  if (shown == count) pageTimer_.stop();
}

void SkinPreviewViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  // Adding half a page before dividing switches the dot at the middle of a swipe: offset 159 gives
  // 0, and offset 160 gives 1.
  pageControl_->setCurrentPage(static_cast<int>(std::floor((scrollView.contentOffset().x + 160) / 320)));
}

void SkinPreviewViewController::navigationBackButtonPressed() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The order of the tests decides. An installed skin is applied first, so that works without a
// network too. With status 0 every other press only shows the tip, even a press to pause. Pausing
// comes before the mobile-data question, because it costs no data.
void SkinPreviewViewController::downloadButtonPressed() {
  const std::int32_t state = skin_->skinState();
  if (state == kSkinStateInstalled) {
    SkinManager::sharedManager().setSkin(skin_);
    // The list is held weakly and may be gone; the skin is then applied but no screen closes.
    if (auto list = parent()) list->navigationBackButtonPressed();
  } else if (curNetworkStatus_ == 0) {
    tip_->show();
  } else if (state == kSkinStateDownloading) {
    download_->pauseDownloadSkinZip();
  } else if (curNetworkStatus_ == 2) {
    download_->startDownloadSkinZip();
  } else if (std::optional<std::string> question = skinMobileDataQuestion(*download_)) {
    if (!prepareDownloadAlert_) {
      auto self = std::static_pointer_cast<SkinPreviewViewController>(shared_from_this());
      prepareDownloadAlert_ = std::make_shared<platform::AlertView>(
          "温馨提示", "", std::shared_ptr<platform::AlertViewDelegate>(self, self.get()), "否", std::vector<std::string>{"是"});
    }
    // The alert is built once and reused, so its message is set at each press: the amount left to
    // download may have changed since.
    prepareDownloadAlert_->setMessage(*question);
    prepareDownloadAlert_->show();
  }
}

// Index 1 is "是", the one button besides the cancel button "否". Any other index leaves the
// download as it was.
void SkinPreviewViewController::clickedButtonAtIndex(platform::AlertView&, int index) {
  if (index == 1) download_->startDownloadSkinZip();
}
