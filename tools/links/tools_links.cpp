#include "tools/links/tools_links.h"

#include "common/ports/ports.h"
#include "platform/foundation/singleton.h"

ToolsLinks& ToolsLinks::shared() { return platform::Singleton<ToolsLinks>::get("tools.ToolsLinks"); }

bool ToolsLinks::callSwitchTo(std::string_view pageName) {
  const auto& link = shared().switchTo;
  return link ? link(pageName) : false;
}

void ToolsLinks::callOnUseSystemFunction(std::string_view pageName) {
  const auto& link = shared().onUseSystemFunction;
  if (link) link(pageName);
}

std::vector<MBAppInfo> ToolsLinks::callGetAllApps() {
  const auto& link = shared().getAllApps;
  return link ? link() : std::vector<MBAppInfo>();
}

void ToolsLinks::callSetBadgeValue(std::string_view pageName, std::optional<std::string> badge) {
  const auto& link = shared().setBadgeValue;
  if (link) link(pageName, std::move(badge));
}

void ToolsLinks::callStopFileOperation() {
  const auto& link = shared().stopFileOperation;
  if (link) link();
}

void ToolsLinks::callStartFileOperation() {
  const auto& link = shared().startFileOperation;
  if (link) link();
}

bool ToolsLinks::callIsShowBadgeForController(std::string_view pageName) {
  const auto& link = shared().isShowBadgeForController;
  return link ? link(pageName) : false;
}

void ToolsLinks::callShare(const ToolsShareRequest& request, std::function<void(bool sent, std::string target)> done) {
  const auto& link = shared().share;
  if (link) link(request, std::move(done));
}

namespace {

std::vector<ports::Item> toolsLinksItems() {
  const auto& links = ToolsLinks::shared();
  std::vector<ports::Item> items;
  ports::noteMember(items, "ToolsLinks", "switchTo", links.switchTo);
  ports::noteMember(items, "ToolsLinks", "onUseSystemFunction", links.onUseSystemFunction);
  ports::noteMember(items, "ToolsLinks", "getAllApps", links.getAllApps);
  ports::noteMember(items, "ToolsLinks", "setBadgeValue", links.setBadgeValue);
  ports::noteMember(items, "ToolsLinks", "isShowBadgeForController", links.isShowBadgeForController);
  ports::noteMember(items, "ToolsLinks", "share", links.share);
  ports::noteMember(items, "ToolsLinks", "detectBlacklistedApps", links.detectBlacklistedApps);
  ports::noteMember(items, "ToolsLinks", "stopFileOperation", links.stopFileOperation);
  ports::noteMember(items, "ToolsLinks", "startFileOperation", links.startFileOperation);
  return items;
}

[[maybe_unused]] const bool kToolsLinksDeclared = ports::declare("ToolsLinks", toolsLinksItems);

}  // namespace
