// The overlay's making, its panel and how it opens and closes.

#include "market/screens/search/search_view_manager.h"

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_data_source.h"
#include "platform/device/reachability.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/tabs/app_tab_bar.h"

using platform::Color;
using platform::Rect;

namespace {

double searchScreenHeight() { return platform::Screen::main().bounds().size.height; }

std::shared_ptr<platform::ImageView> searchThinLine(double y) {
  auto line = std::make_shared<platform::ImageView>(Rect(0, y, 320, 1));
  line->setImage(platform::Image::named("device_info_sep_line"));
  return line;
}

}  // namespace

std::shared_ptr<SearchViewManager> SearchViewManager::create(std::weak_ptr<platform::ViewController> owner,
                                                             bool isShowBackItem) {
  auto manager = std::make_shared<SearchViewManager>(std::move(owner));
  manager->setUp(isShowBackItem);
  return manager;
}

SearchViewManager::SearchViewManager(std::weak_ptr<platform::ViewController> owner)
    : owner_(std::move(owner)), infoCollection_(AppInfoDataCollection::create()) {}

SearchViewManager::~SearchViewManager() {
  while (ignoringTouches_ > 0) {
    --ignoringTouches_;
    platform::TouchDispatcher::shared().endIgnoringInteractionEvents();
  }
  platform::cancelPerformRequests(this);
}

void SearchViewManager::setUp(bool isShowBackItem) {
  std::weak_ptr<SearchViewManager> weak = weak_from_this();
  buildPanel();
  // With the new empty collection this asks for the recommended apps and the hot words.
  showHotWord(true);
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      AppItemDataSource::kReturnNotification, nullptr, [weak](const platform::Notification& notification) {
        if (auto manager = weak.lock()) manager->onAppItemDataSourceReturn(notification);
      }));
  isShowLabelAnimation_ = true;
  // The navigation bar keeps its title view this far from either edge: a bar as wide as the screen
  // would be pushed right and run its cancel button off the screen.
  const double width = platform::Screen::main().bounds().size.width - 2 * kTitleViewInset;
  searchBar_ = kSearchBarView::create(Rect(0, 0, width, kBarHeight), isShowBackItem, infoCollection_);
  searchBar_->setBackgroundColor(Color::clearColor());
  searchBar_->cancelButton().setBackgroundColor(Color::fromRGB255(48, 50, 58));
  searchBar_->setShowCancelButton(false, false);
  searchBar_->setDelegate(weak);
  searchBar_->setExclusiveTouch(true);
  if (platform::Reachability::systemStatus() != platform::NetworkStatus::NotReachable) {
    batteryLoadingView_ = std::make_shared<LoadingView>(Rect(0, 100, 320, 70));
    baseView_->insertSubviewAbove(batteryLoadingView_, baseBackgroundView_.get());
    batteryLoadingView_->startAnimation();
    batteryLoadingView_->setHidden(true);
  }
  loadSuggestionLists();
}

void SearchViewManager::buildPanel() {
  const double height = searchScreenHeight();
  baseView_ = std::make_shared<platform::Control>(Rect(0, kPanelTop, platform::Screen::main().bounds().size.width, height - kPanelTop));
  baseView_->setBackgroundColor(UtilityHelper::marketBgColor());
  baseBackgroundView_ = std::make_shared<platform::ImageView>(Rect(0, 0, 320, height));
  baseBackgroundView_->setBackgroundColor(UtilityHelper::marketBgColor().withAlpha(0.5));
  baseView_->addSubview(baseBackgroundView_);
  searchHotWordsView_ = std::make_shared<SearchHotWordView>(Rect(0, -10, 320, 160));
  searchHotWordsView_->setDelegate(weak_from_this());
  baseView_->addSubview(searchHotWordsView_);
  buildMessagePanel();
  buildRecommendPanel();
  buildTables();
  buildGestures();
}

void SearchViewManager::buildRecommendPanel() {
  vIconScrollBk_ = std::make_shared<platform::View>(Rect(0, 160, 320, 135));
  auto title = std::make_shared<platform::Label>(Rect(10, 8, 100, 30));
  title->setText(platform::localizedString("hot_search"));
  title->setTextColor(Color::fromRGB255(164, 224, 44));
  title->setBackgroundColor(Color::clearColor());
  vIconScrollBk_->addSubview(title);
  vIconScrollBk_->addSubview(searchThinLine(0));
  vIconScrollBk_->addSubview(searchThinLine(133));
  baseView_->addSubview(vIconScrollBk_);
  const double y = common::isIphone5orTouch5() ? 430 : 332;
  changeInfoButton_ = std::make_shared<platform::Button>(Rect(23, y, 275, 45));
  changeInfoButton_->setTitle(platform::localizedString("search_changeInfoData"), platform::ControlState::kNormal);
  changeInfoButton_->setBackgroundImage(UIImage_Skin::imageForName("market_search_changeInfo.png"),
                                        platform::ControlState::kNormal);
  std::weak_ptr<SearchViewManager> weak = weak_from_this();
  changeInfoButton_->addTarget(this, "changeInfoButtonWasClick:", [weak](platform::Control&) {
    if (auto manager = weak.lock()) manager->changeInfoButtonWasClick();
  }, platform::ControlEvent::kTouchUpInside);
  baseView_->addSubview(changeInfoButton_);
}

void SearchViewManager::buildTables() {
  const Rect frame(0, 0, 320, searchScreenHeight() - 62);
  std::weak_ptr<SearchViewManager> weak = weak_from_this();
  for (std::shared_ptr<platform::TableView>* table : {&searchResultTableView_, &searchTableView_}) {
    *table = std::make_shared<platform::TableView>(frame, platform::TableViewStyle::Plain);
    (*table)->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    (*table)->setBackgroundColor(UtilityHelper::marketBgColor());
    (*table)->setDataSource(weak);
    (*table)->setDelegate(weak);
    (*table)->setHidden(true);
    baseView_->addSubview(*table);
  }
  searchTableView_->setShowsVerticalScrollIndicator(false);
}

void SearchViewManager::buildMessagePanel() {
  loadingView_ = std::make_shared<platform::View>(Rect(80, 117, 160, 130));
  loadingView_->setBackgroundColor(Color::clearColor());
  loadingIconView_ = std::make_shared<platform::ImageView>(Rect(32, 10, 96, 86));
  loadingIconView_->setImage(UIImage_Skin::imageForName("iconMask.png"));
  loadingView_->addSubview(loadingIconView_);
  loadingViewLabel_ = std::make_shared<platform::Label>(Rect(2, 88, 160, 50));
  loadingViewLabel_->setTextAlignment(platform::TextAlignment::Center);
  loadingViewLabel_->setBackgroundColor(Color::clearColor());
  // Light, as on the search screens: the near-black of the market's loading line cannot be read on
  // the overlay's slate, and this line says why the list stays empty.
  loadingViewLabel_->setTextColor(Color::whiteColor());
  loadingViewLabel_->setShadowColor(UtilityHelper::marketAlbumDetailLoadingViewLabelTextShadowColor());
  loadingViewLabel_->setShadowOffset({0, 1});
  loadingViewLabel_->setText("VantrelCorvane");
  loadingView_->addSubview(loadingViewLabel_);
  loadingView_->setHidden(true);
  baseView_->addSubview(loadingView_);
}

void SearchViewManager::buildGestures() {
  std::weak_ptr<SearchViewManager> weak = weak_from_this();
  auto endEditingOn = [weak](platform::GestureRecognizer&) {
    if (auto manager = weak.lock()) manager->endEditing();
  };
  baseView_->addTarget(this, "endEditing:", [weak](platform::Control&) {
    if (auto manager = weak.lock()) manager->endEditing();
  }, platform::ControlEvent::kTouchDown);
  searchHotWordsView_->addTarget(this, "endEditing:", [weak](platform::Control&) {
    if (auto manager = weak.lock()) manager->endEditing();
  }, platform::ControlEvent::kTouchDown);
  const std::pair<platform::SwipeDirections, bool> swipes[] = {
      {platform::SwipeDirection::kUp, false}, {platform::SwipeDirection::kDown, false}, {platform::SwipeDirection::kRight, true}};
  for (const auto& [direction, closes] : swipes) {
    platform::GestureAction action = endEditingOn;
    if (closes) {
      action = [weak](platform::GestureRecognizer&) {
        if (auto manager = weak.lock()) manager->kSearchBarCancelButtonClickedWithAnimation();
      };
    }
    auto swipe = std::make_shared<platform::SwipeGestureRecognizer>(this, "swipe:", action);
    swipe->setDirection(direction);
    platform::addGestureRecognizer(*baseView_, swipe);
  }
}

// Read on a worker; the main thread gets the whole lists at once, never a half-filled one.
void SearchViewManager::loadSuggestionLists() {
  std::weak_ptr<SearchViewManager> weak = weak_from_this();
  platform::DispatchQueue::global().async([weak] {
    auto lists = std::make_shared<const SearchSuggestionLists>(SearchSuggestionLists::load());
    platform::RunLoop::main().post([weak, lists] {
      if (auto manager = weak.lock()) manager->lists_ = lists;
    });
  });
}

void SearchViewManager::endEditing() {
  if (searchBar_ && searchBar_->textField().isEditing()) searchBar_->textField().resignFirstResponder();
}

void SearchViewManager::ignoreTouchesFor(double seconds) {
  ++ignoringTouches_;
  platform::TouchDispatcher::shared().beginIgnoringInteractionEvents();
  platform::performAfterDelay(weak_from_this(), "endIgnoringTouches", {}, seconds, [this] {
    if (ignoringTouches_ == 0) return;
    --ignoringTouches_;
    platform::TouchDispatcher::shared().endIgnoringInteractionEvents();
  });
}

bool SearchViewManager::kSearchBarShouldBeginEditing(kSearchBarView&) {
  if (baseView_->superview()) return true;
  // Over the whole tab bar interface; before the tabs exist, over the key window.
  std::shared_ptr<platform::View> host = AppTabBar::view();
  if (!host) host = platform::Window::keyWindow();
  if (!host) return true;
  baseView_->setAlpha(0);
  isShowSearchView_ = true;
  searchTableView_->setHidden(true);
  searchResultTableView_->setHidden(true);
  host->addSubview(baseView_);
  // The panel's top is the screen's, under the navigation bar, wherever its host begins (the tab
  // bar interface begins under the status bar).
  const platform::Point top = host->convertPointFromView({0, kPanelTop}, nullptr);
  baseView_->setFrame(Rect(top.x, top.y, baseView_->frame().size.width, baseView_->frame().size.height));
  showHotWord(false);
  ignoreTouchesFor(kIgnoreTouchSeconds);
  std::weak_ptr<platform::Control> panel = baseView_;
  platform::View::animate(kOpenFadeSeconds, [panel] {
    if (auto view = panel.lock()) view->setAlpha(1);
  });
  searchBar_->setShowCancelButton(true, true);
  return true;
}

void SearchViewManager::kSearchBarCancelButtonClicked(kSearchBarView&) { closePanel(kOpenFadeSeconds); }

void SearchViewManager::kSearchBarCancelButtonClickedWithAnimation() { closePanel(kSwipeFadeSeconds); }

void SearchViewManager::closePanel(double fadeSeconds) {
  isClickHotWord_ = false;
  endEditing();
  searchBar_->setShowCancelButton(false, true);
  kSearchBarShouldClear(*searchBar_);
  if (auto owner = owner_.lock(); owner && owner->isViewLoaded()) owner->view()->addSubview(baseView_);
  ignoreTouchesFor(kIgnoreTouchSeconds);
  std::weak_ptr<platform::Control> panel = baseView_;
  std::weak_ptr<SearchViewManager> weak = weak_from_this();
  platform::View::animate(fadeSeconds, [panel] {
    if (auto view = panel.lock()) view->setAlpha(0);
  }, [weak](bool) {
    auto manager = weak.lock();
    if (!manager) return;
    manager->baseView_->removeFromSuperview();
    manager->searchBar_->textField().setText("");
    manager->isShowLabelAnimation_ = true;
    manager->isShowSearchView_ = false;
  });
}

void SearchViewManager::backButtonWasClick() {
  if (auto delegate = searchDelegate_.lock()) delegate->backButtonWasClicked();
}
