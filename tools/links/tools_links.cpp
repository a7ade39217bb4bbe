#include "tools/links/tools_links.h"

#include "common/ports/ports.h"
#include "platform/foundation/singleton.h"

ToolsLinks& ToolsLinks::shared() { return platform::Singleton<ToolsLinks>::get("tools.ToolsLinks"); }

void ToolsLinks::callStopFileOperation() {
  const auto& link = shared().stopFileOperation;
  if (link) link();
}

void ToolsLinks::callStartFileOperation() {
  const auto& link = shared().startFileOperation;
  if (link) link();
}

void ToolsLinks::callShare(const ToolsShareRequest& request, std::function<void(bool sent, std::string target)> done) {
  const auto& link = shared().share;
  if (link) link(request, std::move(done));
}

namespace {

std::vector<ports::Item> toolsLinksItems() {
  const auto& links = ToolsLinks::shared();
  std::vector<ports::Item> items;
  ports::noteMember(items, "ToolsLinks", "share", links.share);
  ports::noteMember(items, "ToolsLinks", "detectBlacklistedApps", links.detectBlacklistedApps);
  ports::noteMember(items, "ToolsLinks", "stopFileOperation", links.stopFileOperation);
  ports::noteMember(items, "ToolsLinks", "startFileOperation", links.startFileOperation);
  return items;
}

[[maybe_unused]] const bool kToolsLinksDeclared = ports::declare("ToolsLinks", toolsLinksItems);

}  // namespace
