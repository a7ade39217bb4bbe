/*
 * Carries a share from the choice of a target to the caller's answer. The show methods pack the
 * data, arguments, callback and tag into a show tag and hand it to a chooser. The choice comes
 * back through chooserCallback to doShareWithItem, which either starts the matching operation or
 * settles on a status itself. Either way doCallbackWithItem empties the show tag, answers the
 * caller and removes the chooser UI. The static entry points fill in missing data and run this on
 * a new CvnShare per call.
 */
#include "messages/share/cvn_share.h"

#include <utility>

#include "common/foundation/cvn_network.h"
#include "common/helpers/common.h"
#include "common/widgets/k_app_toast_view.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/application.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_delegate.h"

namespace {

// Falls back to the key window both when there is no delegate and when the delegate has no window.
std::shared_ptr<platform::View> shareApplicationWindow() {
  CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance();
  std::shared_ptr<platform::Window> window = delegate ? delegate->window() : nullptr;
  return window ? window : platform::Window::keyWindow();
}

// The caller's callback and tag, carried through the entry's own callback.
struct CvnShareEntryTag {
  CvnShareCallback callback;
  std::any tag;
};

// Zero counts as unset; an id chosen by the caller is kept. The write goes into the caller's own
// object, since the data is shared and not copied.
void fillShareAppId(CvnShareData& data) {
  if (data.appId == 0) data.appId = CvnApp::currentApp().appId();
}

}  // namespace

std::shared_ptr<CvnShare> CvnShare::createDefault() {
  auto share = std::make_shared<CvnShare>(CvnShareUIManager::createDefault(), CvnShareOperationManager::createDefault());
  // The list is a localized string, so the targets and their order can differ between languages.
  for (CvnShareItem& item : CvnShareItem::itemsFromList(platform::localizedString("share_items", ""))) {
    share->addItem(std::move(item));
  }
  return share;
}

// Both managers must be non-null, because the other methods use them without a check.
CvnShare::CvnShare(std::shared_ptr<CvnShareUIManager> uiMgr, std::shared_ptr<CvnShareOperationManager> opMgr)
    : uiMgr_(std::move(uiMgr)), opMgr_(std::move(opMgr)) {}

// An empty optional is skipped, so a result that may hold no item can be passed straight in.
// Duplicates are kept.
void CvnShare::addItem(std::optional<CvnShareItem> item) {
  if (item) items_.push_back(std::move(*item));
}

void CvnShare::removeItemByName(const std::string& name) {
  std::erase_if(items_, [&](const CvnShareItem& item) { return item.opName == name; });
}

// A name with no operation reads as not bound; bindAccount likewise does nothing for one.
bool CvnShare::isAccountBinded(const std::string& name) const {
  std::shared_ptr<CvnShareOperation> operation = opMgr_->getOperationByName(name);
  return operation && operation->isAccountBinded();
}

void CvnShare::bindAccount(const std::string& name, bool bind) {
  if (std::shared_ptr<CvnShareOperation> operation = opMgr_->getOperationByName(name)) operation->bindAccount(bind);
}

void CvnShare::showWithData(std::shared_ptr<CvnShareData> data, CvnShareShowArgs args, CvnShareCallback callback,
                            std::any tag) {
  showWithDataWithType(std::move(data), std::move(args), std::move(callback), std::move(tag), CvnShareUIManager::kPanelType);
}

void CvnShare::showWithDataWithType(std::shared_ptr<CvnShareData> data, CvnShareShowArgs args, CvnShareCallback callback,
                                    std::any tag, int type) {
  showWithDataWithUI(std::move(data), std::move(args), std::move(callback), std::move(tag), uiMgr_->getSelectUIByType(type));
}

std::shared_ptr<CvnShareShowTag> CvnShare::makeShowTag(std::shared_ptr<CvnShareData> data, CvnShareShowArgs args,
                                                       CvnShareCallback callback, std::any tag) {
  // Later steps read the show tag's data without a null check, so a missing one becomes an empty
  // object here.
  if (!data) data = std::make_shared<CvnShareData>();
  // shared_from_this throws if this CvnShare is not owned by a shared_ptr, so a share on the stack
  // cannot be shown.
  return std::make_shared<CvnShareShowTag>(
      CvnShareShowTag{std::move(data), shared_from_this(), std::move(args), std::move(callback), std::move(tag)});
}

CvnShareChooserCallback CvnShare::chooserCallback(bool lightStatusBar) {
  return [lightStatusBar](const std::optional<CvnShareItem>& item, const std::any& tag) {
    // The cast throws unless the tag is exactly this pointer type, so a chooser must return the
    // tag it was given unchanged.
    auto showTag = std::any_cast<std::shared_ptr<CvnShareShowTag>>(tag);
    // The local copy keeps the share alive while delivery resets the owner in the tag. A null
    // owner means the result was already delivered, so a later choice starts nothing.
    std::shared_ptr<CvnShare> owner = showTag->owner;
    if (owner) owner->doShareWithItem(item, showTag);
    if (lightStatusBar && common::isIos7()) {
      platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::LightContent);
    }
  };
}

void CvnShare::showWithDataWithUI(std::shared_ptr<CvnShareData> data, CvnShareShowArgs args, CvnShareCallback callback,
                                  std::any tag, const std::shared_ptr<CvnShareSelectUI>& ui) {
  std::shared_ptr<CvnShareShowTag> showTag = makeShowTag(std::move(data), std::move(args), std::move(callback), std::move(tag));
  if (!ui) {
    // With no chooser the caller is answered at once, before the show call returns.
    doCallbackWithItem(std::nullopt, showTag, share_status::kCancelled);
    return;
  }
  ui->selectEX(allItems(), showTag->args.selectView, showTag->data, chooserCallback(true), showTag);
}

void CvnShare::showWithDataPannelType(std::shared_ptr<CvnShareData> data, CvnShareShowArgs args,
                                      CvnShareCallback callback, std::any tag, int panelType) {
  showWithDataWithUIPanelType(std::move(data), std::move(args), std::move(callback), std::move(tag),
                              uiMgr_->getSelectUIByType(CvnShareUIManager::kPanelType), panelType);
}

void CvnShare::showWithDataWithUIPanelType(std::shared_ptr<CvnShareData> data, CvnShareShowArgs args,
                                           CvnShareCallback callback, std::any tag,
                                           const std::shared_ptr<CvnShareSelectUI>& ui, int panelType) {
  // A null chooser or another panel type, such as 3, takes the general path, which also handles
  // the null. Type 1 goes to the plain grid, which is not given the share data, and type 2 to the
  // weather panel.
  if (!ui || (panelType != kPlainGridPanel && panelType != kWeatherPanel)) {
    showWithDataWithUI(std::move(data), std::move(args), std::move(callback), std::move(tag), ui);
    return;
  }
  std::shared_ptr<CvnShareShowTag> showTag = makeShowTag(std::move(data), std::move(args), std::move(callback), std::move(tag));
  if (panelType == kWeatherPanel) {
    ui->selectEX_Weather(allItems(), showTag->args.selectView, showTag->data, chooserCallback(false), showTag);
  } else {
    ui->select(allItems(), showTag->args.selectView, chooserCallback(true), showTag);
  }
}

void CvnShare::doShareWithItem(const std::optional<CvnShareItem>& item, const std::shared_ptr<CvnShareShowTag>& showTag) {
  // Stays cancelled when nothing was chosen or when no operation carries the item's name.
  int status = share_status::kCancelled;
  std::shared_ptr<CvnShareOperation> operation = item ? opMgr_->getOperationByName(item->opName) : nullptr;
  if (operation) {
    // Set ahead of the check, so that failing it leaves the right status; operations that need no
    // network skip the check.
    status = share_status::kNoNetwork;
    if (!operation->isNeedNetwork() || CvnNetwork::isNetEnable()) {
      if (showTag->data->isWallpaper && !showTag->data->imageData) {
        status = share_status::kWallpaperWithoutImageData;
      } else {
        std::weak_ptr<CvnShare> weakShare = weak_from_this();
        // The captured show tag holds the share through its owner until delivery. A second answer
        // then finds the share gone or the callback emptied, so the caller hears only once.
        operation->shareWithData(showTag->data, showTag->args.showController,
                                 [weakShare, item, showTag](int answer) {
                                   if (auto share = weakShare.lock()) share->doCallbackWithItem(item, showTag, answer);
                                 });
        // The operation's answer now delivers the result. Falling through would report no network
        // and use up the callback.
        return;
      }
    }
  }
  doCallbackWithItem(item, showTag, status);
}

void CvnShare::doCallbackWithItem(const std::optional<CvnShareItem>& item, const std::shared_ptr<CvnShareShowTag>& showTag,
                                  int statusCode) {
  // Resetting the owner below may drop the last other reference to this share, and uiMgr_ is still
  // needed after that.
  std::shared_ptr<CvnShare> keepAlive = shared_from_this();
  CvnShareCallback callback = std::move(showTag->callback);
  std::any tag = std::move(showTag->tag);
  // A moved-from function has no specified state, so it is cleared explicitly; a repeated delivery
  // then finds no callback.
  showTag->callback = nullptr;
  showTag->tag.reset();
  showTag->owner.reset();
  // Runs before the UI is removed, so the chooser may still be up while the caller handles the
  // result.
  if (callback) callback(CvnShareResult(statusCode, item, showTag->data, std::move(tag)));
  uiMgr_->removeAllUI();
}

void CvnShare::exShowWithData(std::shared_ptr<CvnShareData> data, const std::shared_ptr<platform::ViewController>& controller,
                              CvnShareCallback callback, std::any tag) {
  if (!data) data = std::make_shared<CvnShareData>();
  if (!data->appName) {
    data->appName = platform::format("VantrelCorvane%@", {platform::Value(CvnApp::currentApp().appVersion())});
  }
  fillShareAppId(*data);
  CvnShareShowArgs args{shareApplicationWindow(), controller};
  CvnShareCallback entry = [](const CvnShareResult& inner) {
    if (inner.statusCode() == share_status::kNoNetwork) {
      kAppToastView::showText(platform::localizedString("share_net_work_tip"));
    }
    // The pointer form of any_cast gives null on a mismatch instead of throwing. The caller's own
    // tag goes into the result it receives, so the wrapper around it stays internal.
    const auto* carried = std::any_cast<CvnShareEntryTag>(&inner.tag());
    if (carried && carried->callback) carried->callback(CvnShareResult::resultWithPrototype(inner, carried->tag));
  };
  // The new share has no other holder here; once this statement ends, the show tag's owner keeps
  // it alive.
  createDefault()->showWithData(std::move(data), std::move(args), std::move(entry),
                                CvnShareEntryTag{std::move(callback), std::move(tag)});
}

void CvnShare::exShowWithDataPanelType(std::shared_ptr<CvnShareData> data,
                                       const std::shared_ptr<platform::ViewController>& controller,
                                       CvnShareCallback callback, int panelType) {
  if (!data) data = std::make_shared<CvnShareData>();
  fillShareAppId(*data);
  // The weather panel needs a controller to lay itself into; without one it goes into the
  // application window like the other types.
  std::shared_ptr<platform::View> selectView =
      panelType == kWeatherPanel && controller ? controller->view() : shareApplicationWindow();
  createDefault()->showWithDataPannelType(std::move(data), CvnShareShowArgs{selectView, controller},
                                          std::move(callback), {}, panelType);
}
