/*
 * Lists the share targets that have a login and keeps each row's button in step with the account's
 * bound state. Loading copies the targets from the share object into the row list, while every
 * rebuilt cell asks that object again whether its account is bound, so the page stores no bound
 * flag of its own. A tap goes back to the share object; a notification of the outcome then closes
 * the login page and reloads the table. The button, gesture and notification handlers hold the
 * page weakly and do nothing once it is gone.
 */
#include "messages/share/share_setting_page.h"

#include <utility>

#include "appearance/skin/skin_manager.h"
#include "common/foundation/cvn_network.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_app_toast_view.h"
#include "common/widgets/k_switch.h"
#include "messages/share/share_login_page.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "shell/outside/cvn_share_callbacks.h"

// The page must be owned by a shared pointer: viewDidLoad and the cell builder call
// shared_from_this, which throws on an object without such an owner.
std::shared_ptr<ShareSettingViewController> ShareSettingViewController::create() {
  return std::make_shared<ShareSettingViewController>();
}

// Made on first use and then kept, so the row list, the bound checks and the binding all go
// through one share object.
CvnShare& ShareSettingViewController::cvnShare() {
  if (!cvnShare_) cvnShare_ = CvnShare::createDefault();
  return *cvnShare_;
}

void ShareSettingViewController::viewDidLoad() {
  setTitle(platform::localizedString("share_setting"));
  auto self = std::static_pointer_cast<ShareSettingViewController>(shared_from_this());
  std::weak_ptr<ShareSettingViewController> weak = self;
  view()->setBackgroundColor(platform::Color::clearColor());
  tableView_ = std::make_shared<platform::TableView>(view()->bounds());
  tableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleHeight);
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setAllowsSelection(false);
  tableView_->setScrollEnabled(false);
  auto background = std::make_shared<platform::View>(tableView_->bounds());
  background->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  tableView_->setBackgroundView(background);
  // The aliasing constructor points at the page's data source part but shares the page's existing
  // reference count; a fresh shared pointer from the raw address would delete the page a second
  // time.
  tableView_->setDataSource(std::shared_ptr<platform::TableViewDataSource>(self, self.get()));
  tableView_->setDelegate(std::shared_ptr<platform::TableViewDelegate>(self, self.get()));
  view()->addSubview(tableView_);
  // Emptying first keeps a repeated load from listing targets twice. Hidden targets take no row
  // number: with A, B and C where B is not shown, row 0 is A and row 1 is C.
  itemArray_.clear();
  for (const CvnShareItem& item : cvnShare().allItems()) {
    if (item.showInShareSetting) itemArray_.push_back({item});
  }
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(self, "goBack:", [weak](platform::Control&) {
    if (auto page = weak.lock()) page->goBack();
  }));
  platform::addGestureRecognizer(*view(), UtilityHelper::swipLeft(self, "goBack:", [weak](platform::GestureRecognizer&) {
    if (auto page = weak.lock()) page->goBack();
  }));
  auto& center = platform::NotificationCenter::defaultCenter();
  observations_.push_back(center.observe(CvnShareCallbacks::kWeiboNotification, nullptr, [weak](const platform::Notification&) {
    if (auto page = weak.lock()) page->refreshWeiboStatus();
  }));
  refreshWeiboStatus();
  observations_.push_back(center.observe(platform::kApplicationDidBecomeActiveNotification, nullptr,
                                         [weak](const platform::Notification&) {
    // The posted block checks the weak pointer again, because the page may be released between the
    // notification and the turn that runs the block.
    platform::RunLoop::main().post([weak] {
      if (auto page = weak.lock()) page->refreshWeiboStatus();
    });
  }));
}

// A later viewDidLoad registers both observers again; if the old ones stayed, one notice would
// refresh the page several times.
void ShareSettingViewController::viewDidUnload() {
  observations_.clear();
  itemArray_.clear();
  bindButtons_.clear();
}

void ShareSettingViewController::viewWillAppear(bool) { refreshWeiboStatus(); }

void ShareSettingViewController::goBack() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Reloading is enough to correct the titles, since each cell reads the bound state anew. Before
// viewDidLoad there is no table, and only the login page is closed.
void ShareSettingViewController::refreshWeiboStatus() {
  SDKUtility::closeOpenPlatform();
  if (tableView_) tableView_->reloadData();
}

// Builds a new cell and button on each call instead of reusing one, so no old title or tap handler
// carries over. A row outside itemArray_ makes at() throw.
std::shared_ptr<platform::TableViewCell> ShareSettingViewController::cellForRowAtIndexPath(platform::TableView&,
                                                                                           const platform::IndexPath& path) {
  const ShareViewItem& row = itemArray_.at(static_cast<std::size_t>(path.row));
  auto cell = std::make_shared<KTableViewCell>(platform::TableViewCellStyle::Default, "sharecell");
  auto separator = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("state_cell_separator.png"));
  if (auto image = UIImage_Skin::imageForName("state_cell_separator.png")) separator->setImage(image->stretchable(10, 10));
  cell->setBackgroundView(separator);
  cell->imageView()->setImage(row.item.shareSettingImage);
  cell->textLabel()->setText(row.item.title);
  cell->textLabel()->setTextColor(platform::Color::whiteColor());
  cell->textLabel()->setBackgroundColor(platform::Color::clearColor());
  cell->textLabel()->setFont(platform::Font::named("Arial", 14));
  auto button = std::make_shared<platform::Button>(platform::Rect(0, 0, 66, 30));
  button->setBackgroundImage(platform::Image::namedOrPlaceholder("appdetail_download.png"), platform::ControlState::kNormal);
  const bool bound = cvnShare().isAccountBinded(row.item.opName);
  button->setTitle(platform::localizedString(bound ? "share_setting_unbind" : "share_setting_bind"),
                   platform::ControlState::kNormal);
  button->setTitleColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
  button->titleLabel().setFont(platform::Font::boldSystemFont(14));
  std::weak_ptr<ShareSettingViewController> weak = std::static_pointer_cast<ShareSettingViewController>(shared_from_this());
  // The row is captured by value, so the handler stays valid after itemArray_ is cleared. The page
  // is captured weakly because it keeps the button in bindButtons_, and a strong capture would
  // make a cycle.
  button->addTarget(platform::ActionTarget(weak.lock()), "_onBindButton_touchUpInside:", [weak, row](platform::Control&) {
    if (auto page = weak.lock()) page->onBindButtonTouchUpInside(row);
  }, platform::ControlEvent::kTouchUpInside);
  cell->setAccessoryView(button);
  // Rows may be built in any order: if row 2 comes first, the list grows to 3 and slots 0 and 1
  // stay null until their cells are made.
  if (bindButtons_.size() <= static_cast<std::size_t>(path.row)) bindButtons_.resize(static_cast<std::size_t>(path.row) + 1);
  bindButtons_[static_cast<std::size_t>(path.row)] = button;
  return cell;
}

// Gives null for a negative row, a row past the list and a row whose cell has not been built yet.
std::shared_ptr<platform::Button> ShareSettingViewController::bindButtonForRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= bindButtons_.size()) return nullptr;
  return bindButtons_[static_cast<std::size_t>(row)];
}

void ShareSettingViewController::onBindButtonTouchUpInside(const ShareViewItem& item) {
  if (!CvnNetwork::isNetEnable()) {
    kAppToastView::showText(platform::localizedString("share_net_work_tip"));
    return;
  }
  // Read once before bindAccount, which may change the state: the same value picks the direction
  // and decides on the logout toast. A bound account is called with false, an unbound one with
  // true.
  const bool bound = cvnShare().isAccountBinded(item.item.opName);
  cvnShare().bindAccount(item.item.opName, !bound);
  if (bound) kAppToastView::showText(platform::localizedString("logout_sina_succeed"));
  // Shows an unbind at once. While a bind's login is still open the title stays as it was, and the
  // login's notification reloads the rows later.
  if (tableView_) tableView_->reloadData();
}
