// The page jumps, and the flags the shell's share callbacks, push handler and URL opening keep, read
// by direct calls.

#include "shell/delegate/corvane_app_delegate.h"
#include "shell/outside/cvn_share_callbacks.h"
#include "shell/outside/cvn_url_opening.h"
#include "shell/push/cvn_remote_push.h"
#include "shell/tabs/cvn_page_jumps.h"

bool CorvaneAppDelegate::switchTo(const std::string& pageName) { return CvnPageJumps::switchTo(pageName); }

void CorvaneAppDelegate::switchToHistoryView() { switchTo("history"); }
void CorvaneAppDelegate::switchToChargeView() { switchTo("charge"); }
void CorvaneAppDelegate::switchToTipView() { switchTo("maintenance"); }
void CorvaneAppDelegate::onBtnShortcut() { switchTo("shortcut"); }
void CorvaneAppDelegate::onBtnInstruction() { switchTo("Instruction"); }

void CorvaneAppDelegate::willJumpToTargetPage(const std::string& pageName) {
  CvnPageJumps::willJumpToTargetPage(pageName);
}

void CorvaneAppDelegate::removeAppDetailView() { CvnPageJumps::removeAppDetailView(); }

void CorvaneAppDelegate::finishSharing() { CvnShareCallbacks::shared().finishSharing(); }

bool CorvaneAppDelegate::canJump() const { return CvnShareCallbacks::shared().canJump(); }

void CorvaneAppDelegate::setCanJump(bool canJump) { CvnShareCallbacks::shared().setCanJump(canJump); }

bool CorvaneAppDelegate::remotePushJump() const { return CvnRemotePush::shared().remotePushJump(); }

bool CorvaneAppDelegate::clickRemotePush() const { return CvnRemotePush::shared().clickRemotePush(); }

bool CorvaneAppDelegate::isSharing() const { return CvnShareCallbacks::shared().isSharing(); }

bool CorvaneAppDelegate::isUpgradeAlertShown() const { return CvnUrlOpening::shared().isUpgradeAlertShown(); }

std::shared_ptr<platform::NavigationController> CorvaneAppDelegate::weixinShareNav() const {
  return CvnShareCallbacks::shared().weixinShareNav();
}
