/*
 * Builds a table with skinned borders and a loading indicator in code and fills the table from
 * appData_, which only the array factories set. After a factory, loadView creates the table and
 * the loading views, then viewDidLoad styles them, starts the indicator and connects the table if
 * there are rows. reloadAlbumView is the step that stops the indicator. viewDidUnload releases the
 * views and the rows together, so the reload methods test tableView_ before touching anything.
 */
#include "market/screens/newer/app_list_view_controller.h"

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"

using platform::Color;
using platform::Rect;

std::shared_ptr<AppListViewController> AppListViewController::initWithType(int listType) {
  auto screen = std::make_shared<AppListViewController>();
  screen->nListPage_ = 1;
  screen->rtListType_ = listType;
  screen->bLoadFromDataSource_ = true;
  // The callback holds the screen weakly. A strong pointer would keep the screen alive through the
  // observation that the screen itself owns, and neither would end.
  std::weak_ptr<AppListViewController> weak = screen;
  screen->dataSourceReturn_ = platform::NotificationCenter::defaultCenter().observe(
      AppItemDataSource::kReturnNotification, nullptr, [weak](const platform::Notification& notification) {
        if (auto shown = weak.lock()) shown->onAppItemDataSourceReturn(notification);
      });
  return screen;
}

// The title and the flag are accepted but not used; the two-argument form stores the flag itself.
std::shared_ptr<AppListViewController> AppListViewController::initWithAppArray(const platform::Value& apps,
                                                                               const std::string&, bool) {
  auto screen = std::make_shared<AppListViewController>();
  screen->appData_ = apps.arrayItems();
  return screen;
}

std::shared_ptr<AppListViewController> AppListViewController::initWithAppArray(const platform::Value& apps,
                                                                               bool showSegment) {
  auto screen = initWithAppArray(apps, std::string(), showSegment);
  screen->bShowSegmentControl_ = showSegment;
  return screen;
}

// Set in the constructor so that it holds before any push, whichever factory made the screen.
AppListViewController::AppListViewController() { setHidesBottomBarWhenPushed(true); }

void AppListViewController::onAppItemDataSourceReturn(const platform::Notification&) {}

// The border is null before viewDidLoad and after viewDidUnload, hence the test.
AppListViewController::~AppListViewController() {
  if (tableViewBorderBotton_) tableViewBorderBotton_->removeFromSuperview();
}

void AppListViewController::loadView() {
  // The height follows the screen: 480 points give a view and table 416 high.
  const double height = common::screenHeight() - 64;
  auto view = std::make_shared<platform::View>(Rect(0, 0, 320, height));
  tableView_ = std::make_shared<platform::TableView>(Rect(0, 0, 320, height), platform::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  view->addSubview(tableView_);
  loadingView_ = std::make_shared<platform::View>(Rect(80, 100, 160, 140));
  // Centred in the 160-point loading view: (160 - 57) / 2 = 51.5.
  loadingIconView_ = std::make_shared<platform::ImageView>(Rect(51.5, 0, 57, 57));
  loadingView_->addSubview(loadingIconView_);
  loadingViewLabel_ = std::make_shared<platform::Label>(Rect(0, 90, 160, 30));
  loadingViewLabel_->setTextAlignment(platform::TextAlignment::Center);
  loadingViewLabel_->setBackgroundColor(Color::clearColor());
  loadingView_->addSubview(loadingViewLabel_);
  view->addSubview(loadingView_);
  setView(view);
}

void AppListViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // shared_from_this needs a shared owner, so the screen has to come from make_shared, as in the
  // factories. The button's action takes the weak pointer because the screen's own navigation item
  // holds that button.
  std::weak_ptr<AppListViewController> weak = std::static_pointer_cast<AppListViewController>(shared_from_this());
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(shared_from_this(), "backClicked:", [weak](platform::Control&) {
    if (auto screen = weak.lock()) screen->backClicked();
  }));
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  tableView_->setBackgroundColor(Color::clearColor());
  tableView_->setShowsVerticalScrollIndicator(false);
  loadingViewLabel_->setTextColor(UtilityHelper::marketAlbumDetailLoadingViewLabelTextColor());
  loadingViewLabel_->setShadowOffset({0, 1});
  loadingViewLabel_->setShadowColor(Color::clearColor());
  batteryLoadingView_ = std::make_shared<LoadingView>(Rect(0, 130, 320, 50));
  view()->addSubview(batteryLoadingView_);
  batteryLoadingView_->startAnimation();
  // The older loading view and its icon start hidden, which leaves batteryLoadingView_ as the
  // visible indicator.
  loadingView_->setHidden(true);
  loadingIconView_->setHidden(true);
  addBorders();
  // Handed-in apps are the list's rows; a list of a type has none to show.
  if (!appData_.empty()) {
    // The source and delegate go in before reloadAlbumView, whose reloadData asks them for the
    // rows. Both are given weakly, since the screen owns the table.
    tableView_->setDataSource(weak);
    tableView_->setDelegate(weak);
    reloadAlbumView(std::nullopt);
  }
}

void AppListViewController::addBorders() {
  // Placed from -17 to 0 in the table's own coordinates, the image sits just above the first row,
  // scrolls with the rows and comes into sight when the list is pulled down.
  tableViewBorderTop_ = std::make_shared<platform::ImageView>(Rect(0, -17, 320, 17));
  tableViewBorderTop_->setImage(UIImage_Skin::imageForName("kAppMarketTableViewBorderTop.png"));
  tableView_->addSubview(tableViewBorderTop_);
  std::shared_ptr<platform::Image> bottom = UIImage_Skin::imageForName("kAppMarketTableViewBorderBotton.png");
  tableViewBorderBotton_ = std::make_shared<platform::ImageView>(bottom);
  tableView_->addSubview(tableViewBorderBotton_);
  // The next two images belong to the screen's view, not the table, so they stay put while rows
  // scroll. Being added after the table, they draw over its edges.
  const Rect list = tableView_->frame();
  auto viewTop = std::make_shared<platform::ImageView>(Rect(0, list.origin.y, 320, 12));
  viewTop->setImage(UIImage_Skin::imageForName("kAppMarketViewBorderBotton.png"));
  view()->addSubview(viewTop);
  // Its lower edge meets the table's: for a table 416 high at 0 the image starts at 404.
  auto viewBottom = std::make_shared<platform::ImageView>(Rect(0, list.origin.y + list.size.height - 12, 320, 12));
  viewBottom->setImage(UIImage_Skin::imageForName("kAppMarketViewBorderTop.png"));
  view()->addSubview(viewBottom);
}

// Each view made by loadView, viewDidLoad or addBorders and kept in a member is let go here, so
// the accessors return null until the view is loaded again.
void AppListViewController::viewDidUnload() {
  if (tableViewBorderBotton_) tableViewBorderBotton_->removeFromSuperview();
  tableViewBorderBotton_.reset();
  tableViewBorderTop_.reset();
  appData_.clear();
  tableView_.reset();
  loadingView_.reset();
  loadingIconView_.reset();
  loadingViewLabel_.reset();
  batteryLoadingView_.reset();
  navigationItem().setTitleView(nullptr);
  ViewController::viewDidUnload();
}

void AppListViewController::reloadTableView() {
  if (tableView_) tableView_->reloadData();
}

void AppListViewController::reloadAlbumView(const std::optional<platform::Value>& object) {
  // Testing the table stands for the other views too, since viewDidUnload resets them together.
  if (!tableView_) return;
  tableView_->setHidden(false);
  loadingView_->setHidden(true);
  batteryLoadingView_->stopAnimation();
  configLoadingView();
  loadingIconView_->setHidden(!object.has_value());
  // With an object the rows stay as the table last read them.
  if (!object) tableView_->reloadData();
}

void AppListViewController::backClicked() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

std::shared_ptr<platform::TableViewCell> AppListViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                    const platform::IndexPath& path) {
  // The cast gives null both when no cell waits for reuse and when the waiting one is of another
  // class; either way a new cell is made.
  auto cell = std::dynamic_pointer_cast<kAppMarketCell>(table.dequeueReusableCellWithIdentifier(kAppMarketCell::kReuseIdentifier));
  if (!cell) cell = kAppMarketCell::create();
  // A reused cell still carries its former row, so the record is set on each pass. The row is
  // within range because numberOfRowsInSection returns the size of appData_.
  cell->updateVew(appData_[static_cast<std::size_t>(path.row)], -1);
  return cell;
}
