// The skin list screen's answers to presses: choosing, downloading, previewing, removing, the
// mobile-data question, edit mode and leaving.

#include <string>

#include "appearance/skins/skin_download.h"
#include "appearance/skins/skin_downloads.h"
#include "appearance/skins/skin_preview_view_controller.h"
#include "appearance/skins/skin_tip.h"
#include "appearance/skins/skin_view_controller.h"
#include "common/foundation/string_number_texts.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"

namespace {

std::string filledQuestion(std::string format, std::int64_t bytes) {
  const std::size_t placeholder = format.find("%@");
  if (placeholder != std::string::npos) format.replace(placeholder, 2, NSString_Bytes::stringRepsentationWithBytesSize(bytes));
  return format;
}

}  // namespace

std::optional<std::string> skinMobileDataQuestion(const SkinDownload& download) {
  switch (download.skin()->skinState()) {
    case kSkinStatePaused:
      return filledQuestion("您当前使用的是移动网络，继续下载皮肤会消耗%@(剩余流量)的流量，是否继续",
                            download.size() - download.hasDownloadedSize());
    case kSkinStateOffered:
      return filledQuestion("您当前使用的是移动网络，下载皮肤会消耗%@的流量，是否继续", download.size());
    default:
      return std::nullopt;
  }
}

std::optional<std::size_t> SkinViewController::skinIndex(SkinTableViewCell& cell, int tileIndex,
                                                         const std::vector<std::shared_ptr<SkinOnlineObject>>& skins) {
  std::optional<platform::IndexPath> path = tableView_ ? tableView_->indexPathForCell(cell) : std::nullopt;
  if (!path || tileIndex < 0) return std::nullopt;
  const std::size_t index = static_cast<std::size_t>(path->row * SkinTableViewCell::kTilesPerRow + tileIndex);
  if (index >= skins.size()) return std::nullopt;
  return index;
}

void SkinViewController::skinTableViewCellDidPressedIconButtonAtIndex(SkinTableViewCell& cell, int index) {
  SkinManager& registry = SkinManager::sharedManager();
  if (cell.skinType() == SkinTableViewCell::kLocalSkinType) {
    if (auto local = skinIndex(cell, index, registry.localSkins())) pressInstalledSkin(*local);
    return;
  }
  std::optional<std::size_t> remote = skinIndex(cell, index, registry.remoteSkins());
  if (!remote) return;
  if (curNetworkStatus_ == 0) {
    tip_->show();
    return;
  }
  auto preview = SkinPreviewViewController::create(registry.remoteSkins()[*remote]);
  preview->setParent(std::static_pointer_cast<SkinViewController>(shared_from_this()));
  if (auto navigation = navigationController()) navigation->pushViewController(preview, true);
}

void SkinViewController::skinTableViewCellDidPressedButtonAtIndex(SkinTableViewCell& cell, int index) {
  SkinManager& registry = SkinManager::sharedManager();
  if (cell.skinType() == SkinTableViewCell::kLocalSkinType) {
    if (auto local = skinIndex(cell, index, registry.localSkins())) pressInstalledSkin(*local);
  } else if (auto remote = skinIndex(cell, index, registry.remoteSkins())) {
    pressDownloadButton(*remote);
  }
}

void SkinViewController::pressInstalledSkin(std::size_t index) {
  if (isEditing_) return;
  SkinManager& registry = SkinManager::sharedManager();
  if (registry.setSkin(registry.localSkins()[index])) navigationBackButtonPressed();
}

void SkinViewController::pressDownloadButton(std::size_t index) {
  std::shared_ptr<SkinDownload> download = SkinDownloads::shared().downloadFor(SkinManager::sharedManager().remoteSkins()[index]);
  const std::int32_t state = download->skin()->skinState();
  if (curNetworkStatus_ == 0) {
    tip_->show();
  } else if (state == kSkinStateDownloading) {
    download->pauseDownloadSkinZip();
  } else if (curNetworkStatus_ == 2) {
    download->startDownloadSkinZip();
  } else if (std::optional<std::string> question = skinMobileDataQuestion(*download)) {
    if (!prepareDownloadAlert_) {
      auto self = std::static_pointer_cast<SkinViewController>(shared_from_this());
      prepareDownloadAlert_ = std::make_shared<platform::AlertView>(
          "温馨提示", "", std::shared_ptr<platform::AlertViewDelegate>(self, self.get()), "否", std::vector<std::string>{"是"});
    }
    prepareDownloadAlert_->setMessage(*question);
    prepareDownloadIndex_ = index;
    prepareDownloadAlert_->show();
  }
}

void SkinViewController::clickedButtonAtIndex(platform::AlertView&, int index) {
  const auto& remote = SkinManager::sharedManager().remoteSkins();
  if (index != 1 || prepareDownloadIndex_ >= remote.size()) return;
  SkinDownloads::shared().downloadFor(remote[prepareDownloadIndex_])->startDownloadSkinZip();
}

void SkinViewController::skinTableViewCellDidPressedCloseButtonAtIndex(SkinTableViewCell& cell, int index) {
  if (cell.skinType() != SkinTableViewCell::kLocalSkinType) return;
  SkinManager& registry = SkinManager::sharedManager();
  std::optional<std::size_t> local = skinIndex(cell, index, registry.localSkins());
  if (!local || *local == 0) return;
  SkinDownloads::shared().removeSkin(registry.localSkins()[*local]);
  if (tableView_) tableView_->reloadData();
}

void SkinViewController::skintableViewCellFailedToDownloadSkin(SkinTableViewCell&, const std::shared_ptr<SkinOnlineObject>&) {
  downloadFailedTip_->show();
}

void SkinViewController::WifiFailViewClicked(WifiFailView& placeholder) {
  placeholder.loading();
  if (skinScreenNetworkStatus() == 0) {
    placeholder.loadFailed();
    return;
  }
  placeholder.hide();
  SkinDownloads::shared().getRemoteSkins();
}

void SkinViewController::rightButtonPressed() {
  setEdit(!isEditing_);
  editButton_->setTitle(isEditing_ ? "完成" : "编辑", platform::ControlState::kNormal);
  if (!tableView_) return;
  if (SkinManager::sharedManager().remoteSkins().empty()) {
    tableView_->reloadData();
  } else if (isEditing_) {
    tableView_->deleteSections({1}, platform::TableViewRowAnimation::Fade);
  } else {
    tableView_->insertSections({1}, platform::TableViewRowAnimation::Fade);
  }
}

void SkinViewController::setEdit(bool editing) {
  isEditing_ = editing;
  for (const auto& skin : SkinManager::sharedManager().localSkins()) skin->setEditing(editing);
}

void SkinViewController::navigationBackButtonPressed() {
  SkinDownloads::shared().pauseRunningDownloads();
  if (auto navigation = navigationController()) navigation->popToViewController(*this, false);
  if (auto listener = delegate()) listener->skinViewControllerWillDissmiss(*this);
}

void SkinViewController::appControlDidEnterbackground(const void*, const platform::Value&) {
  SkinDownloads::shared().pauseRunningDownloads();
}
