#include "market/screens/older/album_list_detail_view_controller.h"

#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_app_toast_view.h"
#include "market/data/outside/market_reports.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/older/app_market_view_controller.h"
#include "market/screens/older/market_paged_list_view_controller.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/context/cvn_app.h"

using platform::Rect;

std::shared_ptr<AlbumListDetailViewController> AlbumListDetailViewController::create(int albumId, std::string albumName,
                                                                                     std::string albumSource) {
  auto page = std::make_shared<AlbumListDetailViewController>(albumId, std::move(albumName), std::move(albumSource));
  DataSource::sharedSingleton().addToDelegates(page);
  return page;
}

std::shared_ptr<AlbumListDetailViewController> AlbumListDetailViewController::create(int albumId, std::string albumName,
                                                                                     std::string albumSource, bool showSegment) {
  auto page = create(albumId, std::move(albumName), std::move(albumSource));
  page->segControl_ = MarketSegmentControl::create(Rect(0, 8, 320, 34), {"最新", "最热", "装机必备"});
  page->segControl_->setDelegate(page);
  page->bShowSegmentControl_ = showSegment;
  return page;
}

std::shared_ptr<AlbumListDetailViewController> AlbumListDetailViewController::initWithAppArray(const platform::Value& apps,
                                                                                               bool showSegment) {
  auto page = create(0, std::string(), std::string(), showSegment);
  page->appData_ = apps.arrayItems();
  return page;
}

AlbumListDetailViewController::AlbumListDetailViewController(int albumId, std::string albumName, std::string albumSource)
    : albumId_(albumId), albumName_(std::move(albumName)), albumSource_(std::move(albumSource)) {
  setHidesBottomBarWhenPushed(true);
}

AlbumListDetailViewController::~AlbumListDetailViewController() {
  DataSource::sharedSingleton().removeFromDelegates(this);
  platform::cancelPerformRequests(this);
}

void AlbumListDetailViewController::loadView() {
  auto view = std::make_shared<platform::View>(Rect(0, 0, 320, 416));
  tableView_ = std::make_shared<platform::TableView>(view->bounds(), platform::TableViewStyle::Plain);
  tableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setRowHeight(kRowHeight);
  view->addSubview(tableView_);
  // The loading area stays hidden; the failure icon stands on its own over the list.
  loadingView_ = std::make_shared<platform::View>(Rect(0, 90, 320, 130));
  loadingViewLabel_ = std::make_shared<platform::Label>(Rect(0, 90, 320, 30));
  loadingViewLabel_->setTextAlignment(platform::TextAlignment::Center);
  loadingViewLabel_->setBackgroundColor(platform::Color::clearColor());
  loadingView_->addSubview(loadingViewLabel_);
  view->addSubview(loadingView_);
  loadingIconView_ = std::make_shared<platform::ImageView>(Rect(128, 150, 64, 64));
  loadingIconView_->setImage(platform::Image::named("albumCoverFailed.png"));
  view->addSubview(loadingIconView_);
  setView(view);
}

void AlbumListDetailViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(albumName_);
  std::weak_ptr<AlbumListDetailViewController> weak = std::static_pointer_cast<AlbumListDetailViewController>(shared_from_this());
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(shared_from_this(), "backClicked:", [weak](platform::Control&) {
    if (auto page = weak.lock()) page->backClicked();
  }));
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  tableView_->setBackgroundColor(platform::Color::clearColor());
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setDataSource(weak);
  tableView_->setDelegate(weak);
  loadingViewLabel_->setTextColor(UtilityHelper::marketAlbumDetailLoadingViewLabelTextColor());
  loadingViewLabel_->setShadowOffset({0, 1});
  loadingViewLabel_->setShadowColor(UtilityHelper::marketAlbumDetailLoadingViewLabelTextShadowColor());
  batteryLoadingView_ = std::make_shared<LoadingView>(Rect(0, 130, 320, 50));
  view()->addSubview(batteryLoadingView_);
  batteryLoadingView_->startAnimation();
  loadingView_->setHidden(true);
  loadingIconView_->setHidden(true);
  addBorders();
  beginLoadWithAlbumId(albumId_);
  if (bShowSegmentControl_) view()->addSubview(segControl_);
  scheduleReload(false);
}

// The edges frame the list's ends: two inside the table that scroll with it, and two in the view
// over the table's top and bottom edges that stay put; the bottom one follows the table's bottom
// when the view takes the screen's height.
void AlbumListDetailViewController::addBorders() {
  tableViewBorderTop_ = std::make_shared<platform::ImageView>(Rect(0, -17, 320, 17));
  tableViewBorderTop_->setImage(UIImage_Skin::imageForName("kAppMarketTableViewBorderTop.png"));
  tableView_->addSubview(tableViewBorderTop_);
  tableViewBorderBotton_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("kAppMarketTableViewBorderBotton.png"));
  tableView_->addSubview(tableViewBorderBotton_);
  const Rect list = tableView_->frame();
  auto viewTop = std::make_shared<platform::ImageView>(Rect(0, list.origin.y, 320, 12));
  viewTop->setImage(UIImage_Skin::imageForName("kAppMarketViewBorderBotton.png"));
  view()->insertSubviewAbove(viewTop, tableView_.get());
  auto viewBottom = std::make_shared<platform::ImageView>(Rect(0, list.origin.y + list.size.height - 12, 320, 12));
  viewBottom->setImage(UIImage_Skin::imageForName("kAppMarketViewBorderTop.png"));
  viewBottom->setAutoresizingMask(platform::Autoresizing::kFlexibleTopMargin);
  view()->insertSubviewAbove(viewBottom, tableView_.get());
}

void AlbumListDetailViewController::viewDidUnload() {
  ViewController::viewDidUnload();
  if (tableViewBorderBotton_) tableViewBorderBotton_->removeFromSuperview();
  tableViewBorderBotton_.reset();
  tableViewBorderTop_.reset();
  tableView_.reset();
  loadingView_.reset();
  loadingIconView_.reset();
  loadingViewLabel_.reset();
  batteryLoadingView_.reset();
  navigationItem().setTitleView(nullptr);
}

void AlbumListDetailViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  if (isReported_) return;
  isReported_ = true;
  ReportManager::sharedSingleton().addClickAlbumReportItem(albumId_, albumSource_);
}

void AlbumListDetailViewController::beginLoadWithAlbumId(int albumId) {
  if (loadingView_) loadingView_->setHidden(true);
  if (tableView_) tableView_->setHidden(true);
  if (loadingIconView_) loadingIconView_->setHidden(true);
  albumRequestOut_ = true;
  DataSource::sharedSingleton().getAlbumArrayWithAlbumID(std::to_string(albumId));
}

void AlbumListDetailViewController::scheduleReload(bool failed) {
  platform::performAfterDelay(weak_from_this(), "reloadAlbumView", platform::Value(failed), kReloadDelay,
                              [this, failed] { reloadAlbumView(failed); });
}

void AlbumListDetailViewController::reloadAlbumView(bool failed) {
  if (!tableView_) return;
  tableView_->setHidden(false);
  loadingView_->setHidden(true);
  if (batteryLoadingView_) {
    batteryLoadingView_->stopAnimation();
    batteryLoadingView_->setHidden(true);
  }
  loadingIconView_->setHidden(!failed);
  if (!failed) tableView_->reloadData();
}

void AlbumListDetailViewController::reloadTableView() {
  if (tableView_) tableView_->reloadData();
}

void AlbumListDetailViewController::backClicked() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Only this album's replies: the request source answers every listening screen. A success names
// its album; a failure names none, so it is this list's only while the list's own request is out.
void AlbumListDetailViewController::dataSource(DataSource&, int identify, int error, const platform::Value& data,
                                               int dataClass, int subInfo) {
  if (identify != DataSource::kIdentify_AlbumDetailList) return;
  if (error == DataSource::kErrorNone ? subInfo != albumId_ : !albumRequestOut_) return;
  albumRequestOut_ = false;
  if (error == DataSource::kErrorNoNetwork || error == DataSource::kErrorFailed) {
    scheduleReload(true);
    showNoNetworkTip();
    return;
  }
  const platform::Array* apps = dataClass == 2 ? data.asArray() : nullptr;
  if (error != DataSource::kErrorNone || !apps || apps->empty()) return scheduleReload(true);
  appData_ = *apps;
  scheduleReload(false);
}

void AlbumListDetailViewController::showNoNetworkTip() {
  const double now = platform::nowSince1970();
  if (tipShownAt_ && std::fabs(now - *tipShownAt_) <= kToastGapSeconds) return;
  kAppToastView::showText(platform::localizedString("appMarketNoNetTip"));
  tipShownAt_ = now;
}

std::shared_ptr<platform::TableViewCell> AlbumListDetailViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                            const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<kAppMarketCell>(table.dequeueReusableCellWithIdentifier(kAppMarketCell::kReuseIdentifier));
  if (!cell) cell = kAppMarketCell::create();
  cell->updateVew(appData_[static_cast<std::size_t>(path.row)], -1);
  inWeixinShare_ = marketPageIsInWeixinShare(this);
  if (inWeixinShare_) cell->setAppToShare();
  return cell;
}

void AlbumListDetailViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  const auto row = static_cast<std::size_t>(path.row);
  if (row >= appData_.size()) return;
  CvnApp::currentApp().logEvent("album.app");
  market_seam::openAppDetail({appData_[row], 4, inWeixinShare_});
}
