// The skin list screen: its life, its table and the registry's news.

#include "appearance/skins/skin_view_controller.h"

#include <cmath>

#include "appearance/skins/skin_download.h"
#include "appearance/skins/skin_downloads.h"
#include "appearance/skins/skin_tip.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/page_controls.h"
#include "platform/device/reachability.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/delegate/corvane_app_delegate.h"

using platform::Color;
using platform::Rect;

namespace {

// Each kind of row has its own reuse identifier, so a cell that carries a placeholder is not
// handed out again as a row of skins.
constexpr const char* kSkinListLocalCell = "LocalCell";
constexpr const char* kSkinListRemoteCell = "RemoteCell";
constexpr const char* kSkinListTipCell = "SkinTipCell";
constexpr const char* kSkinListLoadingCell = "LoadingCell";
constexpr const char* kSkinDownloadFailedText = "由于网络不好，皮肤下载失败了哟，亲";

// Rounds up, so a partly filled row counts as a row: 0 skins give 0 rows, 4 give 1 and 5 give (5 +
// 3) / 4 = 2.
int skinListRows(std::size_t skins) { return static_cast<int>((skins + SkinTableViewCell::kTilesPerRow - 1) / SkinTableViewCell::kTilesPerRow); }

// Of 6 skins, row 0 gets numbers 0 to 3 and row 1 gets 4 and 5. A row past the end gives an empty
// list; the check must come first, because an iterator moved beyond end() is undefined.
std::vector<std::shared_ptr<SkinOnlineObject>> skinsOfRow(const std::vector<std::shared_ptr<SkinOnlineObject>>& skins, int row) {
  const std::size_t first = static_cast<std::size_t>(row) * SkinTableViewCell::kTilesPerRow;
  if (first >= skins.size()) return {};
  return {skins.begin() + static_cast<std::ptrdiff_t>(first),
          skins.begin() + static_cast<std::ptrdiff_t>(std::min(skins.size(), first + SkinTableViewCell::kTilesPerRow))};
}

// Without an application delegate this does nothing.
void allowPageJumps(bool allowed) {
  if (CorvaneAppDelegate* application = CorvaneAppDelegate::sharedInstance()) application->setCanJump(allowed);
}

}  // namespace

// Gives 0 for no network, 1 for the cellular network and 2 for Wi-Fi; a status that is neither of
// the two connections counts as 0. The rest of the screen relies on these numbers, as in
// placeholderCell(), which takes 0 as offline.
std::uint32_t skinScreenNetworkStatus() {
  switch (platform::Reachability::systemStatus()) {
    case platform::NetworkStatus::ReachableViaWWAN: return 1;
    case platform::NetworkStatus::ReachableViaWiFi: return 2;
    default: return 0;
  }
}

// The screen has to be owned by a shared_ptr, since viewDidLoad() and addBarItems() call
// shared_from_this().
std::shared_ptr<SkinViewController> SkinViewController::create() { return std::make_shared<SkinViewController>(); }

// The screen listens from its construction on, before it has a view. That is why the handlers of
// the registry's news check for the view or the table before they touch it.
SkinViewController::SkinViewController() {
  SkinManager::sharedManager().setDelegate(this);
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      std::string(SkinManager::kDidChangeNotification), nullptr, [this](const platform::Notification&) { skinDidChange(); }));
}

SkinViewController::~SkinViewController() {
  // The settings page registers the screen for the application's life; it leaves with the screen.
  if (CorvaneAppDelegate* application = CorvaneAppDelegate::sharedInstance()) application->removeAppControlObserver(this);
  // The registry has a single delegate. If a newer screen has taken the place in the meantime,
  // clearing it here would cut that screen off from the news.
  if (SkinManager::sharedManager().delegate() == this) SkinManager::sharedManager().setDelegate(nullptr);
  // An alert that is still held elsewhere must not call back into a destroyed screen.
  if (prepareDownloadAlert_) prepareDownloadAlert_->setDelegate(nullptr);
}

void SkinViewController::viewDidLoad() {
  setTitle("换肤");
  view()->setBackgroundColor(Color::fromRGB255(48, 50, 58));
  tableView_ = std::make_shared<platform::TableView>(view()->bounds(), platform::TableViewStyle::Plain);
  tableView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  auto background = std::make_shared<platform::View>(view()->bounds());
  background->setBackgroundColor(Color::fromRGB255(48, 50, 58));
  tableView_->setBackgroundView(background);
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setSeparatorColor(Color::blackColor());
  auto self = std::static_pointer_cast<SkinViewController>(shared_from_this());
  // The aliasing constructor gives a pointer to the interface that shares the screen's own
  // reference count, so no second owner with a count of its own comes into being.
  tableView_->setDataSource(std::shared_ptr<platform::TableViewDataSource>(self, self.get()));
  tableView_->setDelegate(std::shared_ptr<platform::TableViewDelegate>(self, self.get()));
  view()->addSubview(tableView_);
  addBarItems();
  // Both placeholders are raised inside their row, which clips them: standing above it they would
  // cover the installed skins. The failure text's own half-black would not read on the list's dark
  // ground.
  noNetworkView_ = std::make_shared<WifiFailView>(Rect(-5, -30, 320, 200), true);
  noNetworkView_->textLabel().setText("需要网络连接");
  noNetworkView_->textLabel().setTextColor(Color::fromRGB255(150, 156, 170));
  checkingView_ = std::make_shared<WifiFailView>(Rect(-10, -75, 320, 200), true);
  checkingView_->textLabel().setText("检测网络中");
  checkingView_->loadingView().label().setText("检测网络中");
  for (WifiFailView* placeholder : {noNetworkView_.get(), checkingView_.get()}) {
    // Both placeholders carry the same tag, so placeholderCell() can find and remove whichever of
    // them a reused cell still holds.
    placeholder->setTag(kPlaceholderTag);
    placeholder->setDelegate(this);
  }
  tip_ = std::make_unique<SkinTip>();
  downloadFailedTip_ = std::make_unique<SkinTip>(kSkinDownloadFailedText);
  // The tips lie on the key window and not in the screen's view, so they do not leave with the
  // view: viewWillDisappear() has to stop them.
  tip_->placeOnWindow();
  downloadFailedTip_->placeOnWindow();
  // Changes of the network are heard while the screen is away too, so it comes back with the list
  // the network allows.
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      platform::kReachabilityChangedNotification, nullptr, [this](const platform::Notification&) { reachabilityChanged(); }));
  // The list is asked for last, because its arrival reloads the table, and a reload may need the
  // placeholders made above.
  SkinDownloads::shared().getRemoteSkins();
}

void SkinViewController::addBarItems() {
  // The handlers hold the screen weakly: the screen keeps its bar items, and a strong pointer in
  // them would close a circle that never frees it.
  std::weak_ptr<SkinViewController> weak = std::static_pointer_cast<SkinViewController>(shared_from_this());
  navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(shared_from_this(), "navigationBackButtonPressed:",
      [weak](platform::Control&) {
        if (auto screen = weak.lock()) screen->navigationBackButtonPressed();
      }));
  editButton_ = std::make_shared<platform::Button>(Rect(0, 0, 54, 30), platform::ButtonType::Custom);
  editButton_->setTitle("编辑", platform::ControlState::kNormal);
  editButton_->titleLabel().setFont(platform::Font::boldSystemFont(14));
  editButton_->setTitleColor(Color::whiteColor(), platform::ControlState::kNormal);
  editButton_->addTarget(shared_from_this(), "rightButtonPressed:", [weak](platform::Control&) {
        if (auto screen = weak.lock()) screen->rightButtonPressed();
      }, platform::ControlEvent::kTouchUpInside);
  navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(editButton_));
}

void SkinViewController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  // Jumps stay off while the screen is showing; viewWillDisappear() turns them on again, so the
  // two calls must remain a pair.
  allowPageJumps(false);
  reachability_ = platform::Reachability::forInternetConnection();
  reachability_->startNotifier();
  // The status is read before the reload below, as it decides which placeholder an empty list of
  // remote skins gets.
  curNetworkStatus_ = skinScreenNetworkStatus();
  // The registry's lists are brought up to date before reloadData(), because the row counts,
  // heights and cells are all read straight from them.
  SkinManager::sharedManager().filterRemoteSkins();
  SkinDownloads::shared().adoptRemoteSkins();
  tableView_->reloadData();
}

void SkinViewController::viewWillDisappear(bool animated) {
  platform::ViewController::viewWillDisappear(animated);
  // The pointer is null if the screen goes without having appeared, or goes twice in a row.
  if (reachability_) reachability_->stopNotifier();
  reachability_.reset();
  allowPageJumps(true);
  tip_->stop();
  downloadFailedTip_->stop();
}

void SkinViewController::reachabilityChanged() {
  const std::uint32_t status = skinScreenNetworkStatus();
  // Either kind of connection asks for the list again. Losing the network asks for nothing and
  // removes nothing, so remote skins already listed stay in the table.
  if (status == 1 || status == 2) SkinDownloads::shared().getRemoteSkins();
  // Stored before the reload: when the status goes from 0 to 2 with no remote skins yet, the row
  // changes from the no-network text to the checking one.
  curNetworkStatus_ = status;
  if (tableView_) tableView_->reloadData();
}

void SkinViewController::skinDidChange() {
  // Skins can change before the view is loaded; there is no table to reload then, and tableView_
  // would be null.
  if (!isViewLoaded()) return;
  const platform::Font titleFont = platform::Font::boldSystemFont(20);
  // Rounded up so that the label is not narrower than its text: a measured 40.3 gives 41 points.
  const double titleWidth = std::ceil(platform::measureText(this->title(), titleFont).width);
  auto title = std::make_shared<platform::Label>(Rect(0, 0, titleWidth, 44));
  title->setBackgroundColor(Color::clearColor());
  title->setFont(titleFont);
  title->setTextColor(Color::whiteColor());
  title->setTextAlignment(platform::TextAlignment::Center);
  title->setShadowColor(Color::fromWhite(0, 0.5));
  title->setText(this->title());
  navigationItem().setTitleView(title);
  if (auto navigation = navigationController()) {
    UINavigationBar_Additions::setImage(navigation->navigationBar(), UIImage_Skin::imageForName("navigationviewbackground.png"));
  }
  // The reload gives every visible tile its record again, which is what moves the mark of the
  // current skin and fetches the new skin's pictures.
  tableView_->reloadData();
}

// Edit mode shows the installed skins alone, as they are the ones that can be deleted.
int SkinViewController::numberOfSectionsInTableView(platform::TableView&) { return isEditing_ ? 1 : 2; }

int SkinViewController::numberOfRowsInSection(platform::TableView&, int section) {
  SkinManager& registry = SkinManager::sharedManager();
  if (section == 0) return skinListRows(registry.localSkins().size());
  // At least one row is kept for the placeholder: 0 remote skins give 1 row, and 5 give 2.
  return std::max(1, skinListRows(registry.remoteSkins().size()));
}

double SkinViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
  // This must stay the same test as in cellForRowAtIndexPath(), or a placeholder would get the
  // height of a skin row and the other way round.
  if (path.section == 1 && SkinManager::sharedManager().remoteSkins().empty()) return kPlaceholderRowHeight;
  return kSkinRowHeight;
}

std::shared_ptr<platform::View> SkinViewController::viewForHeaderInSection(platform::TableView&, int section) {
  auto header = std::make_shared<platform::View>(Rect(0, 0, 320, kHeaderHeight));
  header->setBackgroundColor(Color::fromRGB255(42, 42, 48));
  auto label = std::make_shared<platform::Label>(Rect(0, -7, 120, 40));
  label->setBackgroundColor(Color::clearColor());
  label->setFont(platform::Font::named("Arial", 16));
  label->setTextColor(Color::fromRGB255(161, 227, 1));
  // The leading spaces serve as the left margin, since the label itself starts at x 0.
  label->setText(section == 0 ? "   我的主题" : "   更多主题");
  header->addSubview(label);
  return header;
}

std::shared_ptr<platform::TableViewCell> SkinViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                   const platform::IndexPath& path) {
  SkinManager& registry = SkinManager::sharedManager();
  if (path.section == 1 && registry.remoteSkins().empty()) return placeholderCell(table);
  const bool local = path.section == 0;
  const char* identifier = local ? kSkinListLocalCell : kSkinListRemoteCell;
  auto cell = std::dynamic_pointer_cast<SkinTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
  // The pointer is null when there is no cell to reuse, and also when the cell is of another
  // class; both cases make a new one.
  if (!cell) {
    cell = std::make_shared<SkinTableViewCell>(identifier, local ? SkinTableViewCell::kLocalSkinType : SkinTableViewCell::kRemoteSkinType);
  }
  cell->setDelegate(this);
  cell->setSkins(skinsOfRow(local ? registry.localSkins() : registry.remoteSkins(), path.row));
  return cell;
}

std::shared_ptr<platform::TableViewCell> SkinViewController::placeholderCell(platform::TableView& table) {
  // The status stored at the last appearance or network change decides, not a fresh query, so all
  // reloads in between show the same placeholder.
  const bool offline = curNetworkStatus_ == 0;
  const char* identifier = offline ? kSkinListTipCell : kSkinListLoadingCell;
  auto cell = std::dynamic_pointer_cast<SkinTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = std::make_shared<SkinTableViewCell>(identifier, SkinTableViewCell::kRemoteSkinType);
  // The cell is an ordinary skin row with its four tiles emptied. It gets no delegate here: the
  // placeholder on it reports to the screen by itself.
  cell->setSkins({});
  // A reused cell may still carry the placeholder of an earlier reload, which is taken off first
  // so that two never lie on each other.
  if (auto old = cell->contentView()->viewWithTag(kPlaceholderTag)) old->removeFromSuperview();
  cell->contentView()->setClipsToBounds(true);
  const std::shared_ptr<WifiFailView>& placeholder = offline ? noNetworkView_ : checkingView_;
  // There is one view of each placeholder for the whole screen, and it is put into whichever cell
  // is handed out now.
  cell->contentView()->addSubview(placeholder);
  if (offline) placeholder->loadFailed();
  else placeholder->loading();
  return cell;
}

void SkinViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  // A row has no action of its own, as skins are chosen through the tiles' buttons, so the
  // selection is dropped at once.
  table.deselectRowAtIndexPath(path, true);
}

void SkinViewController::skinManagerDidGetRemoteSkin(SkinManager&) { reloadSoon(); }

void SkinViewController::skinOnlineObjectDidDownloadIcon(SkinOnlineObject&) { reloadSoon(); }

// Reloads at once, within the call. News that comes before the view is loaded is dropped without
// loss, because the table reads the registry when it first fills.
void SkinViewController::reloadSoon() {
  if (tableView_) tableView_->reloadData();
}

void SkinViewController::skinOnlineObjectDidUncompress(SkinOnlineObject& skin) {
  // A skin may finish unpacking during edit mode and has to take the mode on, or its tile would
  // lack the delete mark. The flag is set before the reload, as the tile reads it when it is
  // filled.
  skin.setEditing(isEditing_);
  if (tableView_) tableView_->reloadData();
}
