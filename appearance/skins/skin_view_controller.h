#pragma once
// SkinViewController: the skin list screen ("换肤"). Section 0, "   我的主题", shows the installed
// skins four to a row; section 1, "   更多主题", the downloadable ones, or a row that says the
// network is missing or being checked. Pressing an installed skin makes it current and leaves the
// screen; a downloadable skin's button starts, pauses or resumes its download (asking first on
// mobile data) and its icon opens the preview. The edit item ("编辑", "完成") shows delete marks
// on the installed skins but the current and the default one; the back item leaves. The settings
// page presents the screen in a navigation controller and dismisses it when told.
//
// Main thread. The registry's delegate while the screen exists.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appearance/skin/skin_manager.h"
#include "appearance/skins/skin_table_view_cell.h"
#include "common/widgets/loading_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "shell/delegate/app_control_observer.h"

class SkinDownload;
class SkinTip;
class SkinViewController;

namespace platform {
class Button;
class Reachability;
}  // namespace platform

class SkinViewControllerDelegate {
 public:
  virtual ~SkinViewControllerDelegate() = default;
  virtual void skinViewControllerWillDissmiss(SkinViewController&) {}
};

// The network as the skin screens tell it: 0 none, 1 mobile data, 2 Wi-Fi.
std::uint32_t skinScreenNetworkStatus();
// The mobile-data question for a download in state 2 or 4; nothing in other states.
std::optional<std::string> skinMobileDataQuestion(const SkinDownload& download);

class SkinViewController final : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public platform::AlertViewDelegate,
                                 public SkinRemoteDelegate,
                                 public SkinTableViewCellDelegate,
                                 public WifiFailViewDelegate,
                                 public AppControlObserver {
 public:
  static constexpr const char* kPageClass = "SkinViewController";
  static constexpr double kSkinRowHeight = 110;
  static constexpr double kPlaceholderRowHeight = 200;
  static constexpr double kHeaderHeight = 26;
  static constexpr int kPlaceholderTag = 9999;

  static std::shared_ptr<SkinViewController> create();
  SkinViewController();
  ~SkinViewController() override;

  std::shared_ptr<SkinViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SkinViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  bool isEditing() const { return isEditing_; }
  std::uint32_t curNetworkStatus() const { return curNetworkStatus_; }
  const std::shared_ptr<platform::AlertView>& prepareDownloadAlert() const { return prepareDownloadAlert_; }
  SkinTip& networkTip() const { return *tip_; }
  SkinTip& downloadFailedTip() const { return *downloadFailedTip_; }
  WifiFailView& noNetworkView() const { return *noNetworkView_; }
  WifiFailView& checkingView() const { return *checkingView_; }

  void navigationBackButtonPressed();
  void rightButtonPressed();
  void setEdit(bool editing);
  void reachabilityChanged();

  // --- Table ---
  int numberOfSectionsInTableView(platform::TableView&) override;
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
  double heightForHeaderInSection(platform::TableView&, int) override { return kHeaderHeight; }
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

  // --- Registry, tiles, placeholders, question, application life ---
  void skinManagerDidGetRemoteSkin(SkinManager&) override;
  void skinOnlineObjectDidDownloadIcon(SkinOnlineObject&) override;
  void skinOnlineObjectDidUncompress(SkinOnlineObject& skin) override;
  void skinTableViewCellDidPressedIconButtonAtIndex(SkinTableViewCell& cell, int index) override;
  void skinTableViewCellDidPressedCloseButtonAtIndex(SkinTableViewCell& cell, int index) override;
  void skinTableViewCellDidPressedButtonAtIndex(SkinTableViewCell& cell, int index) override;
  void skintableViewCellFailedToDownloadSkin(SkinTableViewCell&, const std::shared_ptr<SkinOnlineObject>&) override;
  void WifiFailViewClicked(WifiFailView& view) override;
  void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
  void appControlWillSuspend(const void*, const platform::Value&) override {}
  void appControlWillResume(const void*, const platform::Value&) override {}
  void appControlDidEnterbackground(const void* sender, const platform::Value& object) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void addBarItems();
  void skinDidChange();
  void reloadSoon();
  // The list index of a tile, or nothing past the list.
  std::optional<std::size_t> skinIndex(SkinTableViewCell& cell, int tileIndex,
                                       const std::vector<std::shared_ptr<SkinOnlineObject>>& skins);
  void pressInstalledSkin(std::size_t index);
  void pressDownloadButton(std::size_t index);
  std::shared_ptr<platform::TableViewCell> placeholderCell(platform::TableView& table);

  std::unique_ptr<platform::Reachability> reachability_;
  std::uint32_t curNetworkStatus_ = 0;
  std::shared_ptr<platform::AlertView> prepareDownloadAlert_;
  std::size_t prepareDownloadIndex_ = 0;
  std::unique_ptr<SkinTip> tip_;
  std::unique_ptr<SkinTip> downloadFailedTip_;
  bool isEditing_ = false;
  std::weak_ptr<SkinViewControllerDelegate> delegate_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::Button> editButton_;
  std::shared_ptr<WifiFailView> noNetworkView_;
  std::shared_ptr<WifiFailView> checkingView_;
  std::vector<platform::ScopedObservation> observations_;  // last: they end first
};
