#include "tools/links/tools_links.h"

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
