#include "medals/screens/medal_table_list_view_controller.h"

#include <algorithm>
#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "medals/screens/medal_header_view.h"
#include "medals/screens/medal_item_view.h"
#include "medals/store/medal_pictures.h"
#include "medals/store/medal_ui_abstract.h"
#include "medals/store/ui_medals_mgr.h"
#include "messages/center/message_center_manage.h"
#include "messages/share/cvn_share.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

using platform::Rect;

namespace {

constexpr double kGridWidth = 320;
constexpr const char* kShowMedalTipNotification = "ShowMedalTip.notification";

// The second of the last accepted share, one value for the whole process.
struct LastShare {
  std::int64_t second = 0;
};

LastShare& lastShare() { return platform::Singleton<LastShare>::get("medals.LastMedalShare"); }

int rowsFor(std::size_t count) { return static_cast<int>((count + MedalItemView::kColumns - 1) / MedalItemView::kColumns); }

std::shared_ptr<platform::Label> gridLabel(double width, const std::string& key) {
  auto label = std::make_shared<platform::Label>(Rect(5, 0, width, 18));
  label->setFont(platform::Font::systemFont(13));
  label->setTextColor(platform::Color::whiteColor());
  label->setBackgroundColor(platform::Color::clearColor());
  label->setText(platform::localizedString(key));
  return label;
}

std::string appStoreUrl() {
  return platform::format("https://itunes.apple.com/app/id%u?mt=8", {platform::Value(CvnApp::currentApp().appId())});
}

}  // namespace

MedalTableListViewController::MedalTableListViewController() {
  setTitle(platform::localizedString("medal_title"));
  readMedals();
}

MedalTableListViewController::~MedalTableListViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (auto window = popUpWindow_.lock()) {
    if (auto popUp = std::dynamic_pointer_cast<MedalUngotView>(window->viewWithTag(MedalUngotView::kTag))) {
      popUp->setDelegate(nullptr);
      popUp->removeFromSuperview();
    }
  }
}

void MedalTableListViewController::readMedals() {
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  allMedalArray_ = store.allHaveMedals();
  noHaveMedalArray_ = store.nextMedals();
}

void MedalTableListViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  const double height = view()->bounds().size.height - (common::isIos7() ? 54 : 44);
  svMain_ = std::make_shared<platform::ScrollView>(Rect(0, 0, view()->bounds().size.width, height));
  svMain_->setBackgroundColor(platform::Color::clearColor());
  svMain_->setDelegate(std::dynamic_pointer_cast<MedalTableListViewController>(shared_from_this()));
  view()->addSubview(svMain_);
  MessageCenterManage::PosetDeleteHasNewMedalMsg();
  std::weak_ptr<platform::ViewController> weak = shared_from_this();
  platform::addGestureRecognizer(*view(), UtilityHelper::swipLeft(shared_from_this(), "swipeRight",
                                                                  [weak](platform::GestureRecognizer&) {
                                                                    auto self = weak.lock();
                                                                    if (self && self->navigationController()) {
                                                                      self->navigationController()->popViewControllerAnimated(true);
                                                                    }
                                                                  }));
  lblGotMedals_ = gridLabel(70, "havenMedals");
  lblUngotMedals_ = gridLabel(110, "notHavenMedals");
  ivLine_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("device_info_sep_line.png"));
  for (const auto& part : std::vector<std::shared_ptr<platform::View>>{lblGotMedals_, lblUngotMedals_, ivLine_}) {
    svMain_->addSubview(part);
  }
  // The program's end runs what is left on the main loop: the rows out of sight are no longer worth it.
  programEnds_ = platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationWillTerminateNotification, nullptr, [this](const platform::Notification&) { ending_ = true; });
  buildHeader();
  buildGrids();
  placeLabels();
}

void MedalTableListViewController::buildHeader() {
  if (headerView_) headerView_->removeFromSuperview();
  headerView_ = std::make_shared<MedalHeaderVIew>(Rect(0, 0, view()->bounds().size.width, MedalHeaderVIew::kHeight));
  svMain_->addSubview(headerView_);
}

void MedalTableListViewController::buildGrids() {
  for (const auto& grid : {vGotMedals_, vUngotMedals_}) {
    if (grid) grid->removeFromSuperview();
  }
  const double headerHeight = MedalHeaderVIew::kHeight;
  const bool owns = !allMedalArray_.empty();
  vGotMedals_ = std::make_shared<platform::View>(
      Rect(0, headerHeight + 32, kGridWidth, rowsFor(allMedalArray_.size()) * MedalItemView::kHeight));
  gotTiles_.assign(allMedalArray_.size(), nullptr);
  gotPictured_.assign(allMedalArray_.size(), false);
  const double gotBottom = vGotMedals_->frame().maxY();
  vUngotMedals_ = std::make_shared<platform::View>(Rect(0, gotBottom + (owns ? 63 : 30), kGridWidth,
                                                        rowsFor(noHaveMedalArray_.size()) * MedalItemView::kHeight));
  ungotTiles_.clear();
  for (std::size_t i = 0; i < noHaveMedalArray_.size(); ++i) {
    const auto& next = noHaveMedalArray_[i];
    auto tile = std::make_shared<MedalItemView>(next->image(), next->name(), static_cast<int>(i));
    tile->setGray();
    tile->setOnPressed([alive = weakSelf_.get(), this, next] {
      if (alive.lock()) medalItemViewPressed(next);
    });
    ungotTiles_.push_back(tile);
    vUngotMedals_->addSubview(tile);
  }
  svMain_->addSubview(vGotMedals_);
  svMain_->addSubview(vUngotMedals_);
  // The design's height (header and both grids plus 65) leaves out the gaps above the grids, which
  // are larger than 65 when the person owns a medal, and would cut the last row's names: the content
  // reaches at least the bottom of the lower grid.
  const double designedHeight = headerHeight + vGotMedals_->frame().size.height + vUngotMedals_->frame().size.height + 65;
  svMain_->setContentSize({kGridWidth, std::max(designedHeight, vUngotMedals_->frame().maxY())});
  showPicturesInSight();
  makeLaterRows();
}

void MedalTableListViewController::makeGotTile(std::size_t index) {
  const auto& medal = allMedalArray_[index];
  auto tile = std::make_shared<MedalItemView>(nullptr, medal->name(), static_cast<int>(index));
  tile->setOnPressed([alive = weakSelf_.get(), this, medal] {
    if (alive.lock()) medalItemViewPressed(medal);
  });
  gotTiles_[index] = tile;
  vGotMedals_->addSubview(tile);
}

// A person may hold hundreds of medals, and making a tile and first drawing it cost the main loop,
// which also answers a signal to end. The rows near sight are made as the page loads or scrolls; the
// others a few rows a turn, top first, each turn a part of a screenful, until the program ends.
void MedalTableListViewController::makeLaterRows() {
  if (makingLaterRows_) return;
  makingLaterRows_ = true;
  platform::RunLoop::main().post([alive = weakSelf_.get(), this] {
    if (!alive.lock() || ending_) return;
    makingLaterRows_ = false;
    int made = 0;
    for (std::size_t first = 0; first < gotTiles_.size() && made < kRowsPerTurn; first += MedalItemView::kColumns) {
      if (gotTiles_[first]) continue;
      for (std::size_t i = first; i < std::min(first + MedalItemView::kColumns, gotTiles_.size()); ++i) makeGotTile(i);
      ++made;
    }
    if (made > 0) makeLaterRows();
  });
}

// A server's medal picture may be far larger than its tile, and a PNG is decoded whole before it is
// shrunk: a few hundred milliseconds each, and the page has a tile for every medal held. The tiles
// in sight, and a row either side, are made if not yet and take their pictures; scrolling brings the
// others' as they come near. A server's picture is decoded on a worker and reaches its tile on a
// later turn, so that the page's first frame and a signal to end wait for none of them; the program's
// own pictures are small resources, drawn at once.
void MedalTableListViewController::showPicturesInSight() {
  if (!svMain_ || !vGotMedals_) return;
  const Rect sight = svMain_->bounds().insetBy(0, -MedalItemView::kHeight);
  const double top = sight.minY() - vGotMedals_->frame().minY();
  const double bottom = sight.maxY() - vGotMedals_->frame().minY();
  const auto rowAt = [this](double y) {
    return std::clamp(y / MedalItemView::kHeight, 0.0, static_cast<double>(rowsFor(gotTiles_.size())));
  };
  const auto firstRow = static_cast<std::size_t>(std::floor(rowAt(top)));
  const auto endRow = static_cast<std::size_t>(std::ceil(rowAt(bottom)));
  const std::size_t end = std::min(endRow * MedalItemView::kColumns, gotTiles_.size());
  for (std::size_t i = firstRow * MedalItemView::kColumns; i < end; ++i) {
    if (!gotTiles_[i]) makeGotTile(i);
    if (gotPictured_[i]) continue;
    gotPictured_[i] = true;
    if (allMedalArray_[i]->medalId() == MedalUiAbstract::kRemoteMedalId) {
      decodeServerPicture(gotTiles_[i], allMedalArray_[i]->remoteImageUrl());
    } else {
      gotTiles_[i]->setImage(allMedalArray_[i]->image(MedalItemView::pictureDrawn()));
    }
  }
}

// A tile rebuilt or gone meanwhile takes nothing.
void MedalTableListViewController::decodeServerPicture(const std::shared_ptr<MedalItemView>& tile, std::string url) {
  std::weak_ptr<MedalItemView> weakTile = tile;
  MedalPictures& pictures = MedalPictures::shared();
  platform::DispatchQueue::global().async([weakTile, url = std::move(url), drawn = MedalItemView::pictureDrawn(),
                                           &pictures] {
    std::shared_ptr<platform::Image> picture = pictures.image(url, drawn);
    platform::RunLoop::main().post([weakTile, picture = std::move(picture)] {
      if (auto tile = weakTile.lock()) tile->setImage(picture);
    });
  });
}

void MedalTableListViewController::placeLabels() {
  const bool owns = !allMedalArray_.empty();
  const double gotBottom = vGotMedals_->frame().maxY();
  lblGotMedals_->setFrame(Rect(5, MedalHeaderVIew::kHeight + 8, 70, 18));
  lblGotMedals_->setHidden(!owns);
  lblUngotMedals_->setFrame(Rect(5, gotBottom + (owns ? 10 : -20), 110, 18));
  ivLine_->setFrame(Rect(0, gotBottom, kGridWidth, 1));
  ivLine_->setHidden(!owns);
}

void MedalTableListViewController::refreshView() {
  if (!isViewLoaded()) return;
  readMedals();
  buildHeader();
  buildGrids();
  placeLabels();
}

void MedalTableListViewController::viewWillAppear(bool) {
  if (observing_) return;
  observing_ = true;
  auto refresh = [alive = weakSelf_.get(), this](const platform::Notification&) {
    if (alive.lock()) refreshView();
  };
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, UiMedalsMgr::kMergeMedalsNotification, nullptr, refresh);
  center.addObserver(this, UiMedalsMgr::kRemoteMergeMedalsNotification, nullptr, refresh);
  center.addObserver(this, kShowMedalTipNotification, nullptr, refresh);
}

void MedalTableListViewController::viewDidAppear(bool) {
  kGATracker::sharedTracker().trackPageview("/成就");
  CvnApp::currentApp().logEvent("view.medals");
  if (auto stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5("view.medals");
  if (observingForeground_) return;
  observingForeground_ = true;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::kApplicationWillEnterForegroundNotification, nullptr,
      [alive = weakSelf_.get(), this](const platform::Notification&) {
        if (alive.lock()) refreshView();
      });
}

// The program's end runs a share the page's opening queued, once the window has gone: it would
// decode the medal's whole picture for a share panel no one sees, and the end waits for that job.
void MedalTableListViewController::shareFirstMedal() {
  platform::performAfterDelay(weakSelf_.get(), "shareFirstMedal", platform::Value(), kShareFirstMedalDelay, [this] {
    if (ending_ || allMedalArray_.empty()) return;
    shareWithPicture(allMedalArray_.front());
  });
}

void MedalTableListViewController::medalItemViewPressed(const std::shared_ptr<MedalUiAbstract>& owned) {
  CvnApp::currentApp().logEvent("medals.shareMedal");
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5("medals.shareMedal");
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", "成就.分享成就", 1);
  shareWithPicture(owned);
}

// The share carries the medal's whole picture: a server's is decoded on a worker, as the tiles'
// are, and the share opens on a later turn; the program's own medals share at once.
void MedalTableListViewController::shareWithPicture(const std::shared_ptr<MedalUiAbstract>& medal) {
  if (medal->medalId() != MedalUiAbstract::kRemoteMedalId) return shareMedalCommon(medal, medal->image());
  MedalPictures& pictures = MedalPictures::shared();
  platform::DispatchQueue::global().async([alive = weakSelf_.get(), this, medal, &pictures] {
    std::shared_ptr<platform::Image> picture = pictures.image(medal->remoteImageUrl());
    platform::RunLoop::main().post([alive, this, medal, picture = std::move(picture)] {
      if (alive.lock()) shareMedalCommon(medal, picture);
    });
  });
}

void MedalTableListViewController::medalItemViewPressed(const std::shared_ptr<NextMedalAbstract>& next) {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("medals.ungotMedalClick");
  std::shared_ptr<platform::Window> window = view()->window();
  if (!window) return;
  popUpWindow_ = window;
  auto popUp = MedalUngotView::create(window->bounds(), *window, next->medalId(), next->image(), next->name(),
                                      next->strDescription(), this);
  // A remote push removes the pop-up without a word to the page, maybe while it fades in and the
  // page takes no touches.
  popUpEndedByPush_ = platform::NotificationCenter::defaultCenter().observe(
      MedalUngotView::kRemotePushNotification, nullptr, [alive = weakSelf_.get(), this](const platform::Notification&) {
        if (alive.lock()) setInteraction(true);
      });
  popUp->show();
}

void MedalTableListViewController::shareMedalCommon(const std::shared_ptr<MedalUiAbstract>& medal,
                                                    std::shared_ptr<platform::Image> image) {
  const auto second = static_cast<std::int64_t>(platform::nowSince1970());
  if (std::llabs(second - lastShare().second) < kShareDebounceSeconds) return;
  lastShare().second = second;
  auto data = CvnShareData::dataWithTitle(
      platform::format(platform::localizedString("weixin_medal_share_title"),
                       {platform::Value(medal->name() + " " + medal->strDescription())}),
      medal->shareContent(), appStoreUrl());
  if (image) {
    data->imgIcon = image;
    data->thumbImage = image->scaledTo({image->size().width * 0.5, image->size().height * 0.5});
    data->image = image;
  }
  data->appName = medal->name();
  data->strTitle = medal->name();
  data->strDescirption = medal->strDescription();
  data->siteName = platform::localizedString("qqspace_site_name");
  data->siteFromUrl = platform::localizedString("qqspace_site_from_url");
  shareData_ = data;
  CvnShare::exShowWithData(std::move(data), shared_from_this(), [](const CvnShareResult& shared) {
    if (!shared.succeed()) return;
    platform::NotificationCenter::defaultCenter().post(
        "notify_charging_share", nullptr,
        {{"wherebeshare", platform::Value(5)},
         {"sharetype", platform::Value(shared.shareItem() ? shared.shareItem()->opName : std::string())}});
  });
}

void MedalTableListViewController::setInteraction(bool enabled) {
  view()->setUserInteractionEnabled(enabled);
  // The back item the tab bar gives the page: a button of its own, which the item's flag does not reach.
  if (std::shared_ptr<platform::BarButtonItem> back = navigationItem().leftBarButtonItem()) {
    back->setEnabled(enabled);
    if (auto button = std::dynamic_pointer_cast<platform::Control>(back->customView())) button->setEnabled(enabled);
  }
}

void MedalTableListViewController::medalUngotViewShowAnimationStart(MedalUngotView&) { setInteraction(false); }

void MedalTableListViewController::medalUngotViewShowAnimationStop(MedalUngotView&) { setInteraction(true); }

void MedalTableListViewController::medalUngotViewWillDismiss(MedalUngotView& popUp) {
  popUp.setDelegate(nullptr);
  setInteraction(true);
}

void MedalTableListViewController::medalUngotViewActionButtonClick(MedalUngotView& popUp, int medalId) {
  popUp.setDelegate(nullptr);
  setInteraction(true);
  if (const MedalUngotView::Jump* jump = MedalUngotView::jumpForMedal(medalId)) {
    if (std::shared_ptr<CvnTabBarController> tabs = AppTabBar::controller()) tabs->jumpToViewController(jump->pageName);
  }
}
