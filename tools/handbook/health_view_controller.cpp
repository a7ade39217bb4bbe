#include "tools/handbook/health_view_controller.h"

#include <algorithm>
#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "common/widgets/loading_view.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_view.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_tab_bar_item.h"
#include "tools/handbook/maintaince_group_view.h"
#include "tools/handbook/maintaince_manager.h"

namespace {

constexpr float kHealthCardImageScale = 0.8f;
constexpr double kHealthCardImageRaise = 20;
constexpr double kHealthPageControlHeight = 20;
constexpr double kHealthPageControlBottom = 24;
constexpr const char* kHealthPageViewEvent = "view.maintenance";
constexpr const char* kHealthSkinChange = "skin.notification.didChange";

}  // namespace

HealthViewController::HealthViewController() {
  skinChangeObservation_ = platform::NotificationCenter::defaultCenter().observe(
      kHealthSkinChange, nullptr, [this](const platform::Notification&) { dropForNewSkin(); });
}

void HealthViewController::dropForNewSkin() {
  tabItem_ = nullptr;
  if (!isViewLoaded()) return;
  // The strip and its cards are the view's: a load under way stops, and the next view starts over.
  loadTimer_.stop();
  if (loadingView_) loadingView_->stopAnimation();
  entries_.clear();
  loadingView_ = nullptr;
  strip_ = nullptr;
  pageControl_ = nullptr;
  cards_ = 0;
  loaded_ = false;
  setView(nullptr);
}

std::shared_ptr<KTabBarItem> HealthViewController::customTabBarItem() {
  if (!tabItem_) {
    tabItem_ = KTabBarItem::createWithTitle(platform::localizedString("maintenance"), "tab_icon_maintenance.png",
                                            "tab_icon_maintenance_selected.png");
  }
  return tabItem_;
}

void HealthViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  setTitle(platform::localizedString("battery_maintain"));
  loadingView_ = std::make_shared<LoadingView>(platform::Rect(0, 130, 320, 50));
  view()->addSubview(loadingView_);
  loadingView_->startAnimation();
  loadTimer_.start(kCardInterval, true, [this](platform::Timer&) { tick(); });
}

void HealthViewController::viewDidAppear(bool animated) {
  platform::ViewController::viewDidAppear(animated);
  CvnApp::currentApp().logEvent(kHealthPageViewEvent);
  kGATracker::sharedTracker().trackPageview("/手册");
  if (auto stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5(kHealthPageViewEvent);
}

void HealthViewController::tick() {
  if (!strip_) {
    makeStrip();
    return;
  }
  if (cards_ < entries_.size()) addCard(entries_[cards_]);
  if (cards_ >= entries_.size()) finishLoading();
}

void HealthViewController::makeStrip() {
  entries_ = MaintainceManager::allEntries();
  const platform::Size size = platform::Screen::main().bounds().size;
  strip_ = std::make_shared<platform::ScrollView>(platform::Rect(0, 0, size.width, size.height));
  strip_->setPagingEnabled(true);
  strip_->setShowsHorizontalScrollIndicator(false);
  strip_->setShowsVerticalScrollIndicator(false);
  strip_->setContentSize({size.width * static_cast<double>(entries_.size()), size.height});
  strip_->setHidden(true);
  strip_->setDelegate(std::dynamic_pointer_cast<platform::ScrollViewDelegate>(shared_from_this()));
  view()->addSubview(strip_);
  // The indicator stays within the page, which is shorter than the screen under its bars.
  const platform::Size page = view()->bounds().size;
  pageControl_ = std::make_shared<platform::PageControl>(platform::Rect(
      0, page.height - kHealthPageControlBottom - kHealthPageControlHeight, page.width, kHealthPageControlHeight));
  pageControl_->setNumberOfPages(static_cast<int>(entries_.size()));
  pageControl_->setHidden(true);
  view()->addSubview(pageControl_);
}

void HealthViewController::addCard(const MaintainceData& entry) {
  const platform::Size size = strip_->bounds().size;
  auto card = std::make_shared<TutorialsView>(
      platform::Rect(size.width * static_cast<double>(cards_), 0, size.width, size.height));
  card->labelTitle().setText(entry.title().empty() ? std::string() : platform::localizedString(entry.title()));
  card->viewText().setText(entry.content().empty() ? std::string() : platform::localizedString(entry.content()));
  if (!entry.imageName().empty()) card->viewImage().setImage(UIImage_Skin::imageForName(entry.imageName()));
  card->setImageScale(kHealthCardImageScale);
  platform::Rect picture = card->viewImage().frame();
  picture.origin.y -= kHealthCardImageRaise;
  card->viewImage().setFrame(picture);
  strip_->addSubview(card);
  ++cards_;
}

void HealthViewController::finishLoading() {
  loadTimer_.stop();
  loadingView_->stopAnimation();
  loadingView_->setHidden(true);
  strip_->setHidden(false);
  pageControl_->setHidden(false);
  loaded_ = true;
  showStartPage();
}

void HealthViewController::scrollToPage(int page) {
  startPage_ = page;
  if (loaded_) showStartPage();
}

void HealthViewController::showStartPage() {
  const int count = static_cast<int>(entries_.size());
  int page = startPage_ < 0 ? count + startPage_ : startPage_;
  page = std::max(0, page);
  strip_->setContentOffset({strip_->bounds().size.width * page, 0}, false);
  pageControl_->setCurrentPage(page);
}

void HealthViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  const double width = scrollView.bounds().size.width;
  if (width <= 0) return;
  pageControl_->setCurrentPage(static_cast<int>(std::floor((scrollView.contentOffset().x + 0.3 * width) / width)));
}
