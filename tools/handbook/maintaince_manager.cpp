#include "tools/handbook/maintaince_manager.h"

#include <algorithm>

#include "net/config/remote_switch_config.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/string_table.h"

namespace {

constexpr const char* kMaintenanceGroupTitlePrefix = "maintaince_group_";

struct HandbookGroupEntries {
  std::string identifier;
  std::vector<MaintainceData> entries;
};

platform::Value readHandbookFile() {
  const std::string path = platform::Resources::pathForResource(MaintainceManager::kHandbookResource, "plist");
  return path.empty() ? platform::Value() : platform::readPropertyList(path, platform::PropertyListRoot::Array);
}

MaintainceData handbookEntry(const platform::Value& entry) {
  return MaintainceData(entry["title"].stringValue(), entry["text"].stringValue(), entry["img"].stringValue());
}

std::vector<HandbookGroupEntries> readHandbookGroups() {
  std::vector<HandbookGroupEntries> groups;
  const platform::Value file = readHandbookFile();
  for (const platform::Value& entry : file.arrayItems()) {
    const platform::Value group = entry["group"];
    if (!group.isText()) continue;
    auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.identifier == group.text(); });
    if (found == groups.end()) found = groups.insert(groups.end(), HandbookGroupEntries{group.text(), {}});
    found->entries.push_back(handbookEntry(entry));
  }
  return groups;
}

}  // namespace

std::vector<MaintainceData> MaintainceManager::allEntries() {
  std::vector<MaintainceData> entries;
  const platform::Value file = readHandbookFile();
  for (const platform::Value& entry : file.arrayItems()) {
    if (entry.isDictionary()) entries.push_back(handbookEntry(entry));
  }
  return entries;
}

const std::vector<std::shared_ptr<MaintainceGroup>>& MaintainceManager::allGroups() {
  if (groups_) return *groups_;
  const bool showClearModule = RemoteSwitchConfigManager::sharedSingleton().config()->isShowClearModule();
  groups_.emplace();
  for (HandbookGroupEntries& group : readHandbookGroups()) {
    platform::log("handbook", group.identifier);
    std::vector<MaintainceData> entries = std::move(group.entries);
    if (!showClearModule && group.identifier == kSaveGroup) {
      // The second and third tips send the reader to the cleaning tools, which are not there.
      const std::size_t keepFrom = std::min<std::size_t>(3, entries.size());
      entries.erase(entries.begin() + std::min<std::size_t>(1, entries.size()), entries.begin() + keepFrom);
    }
    groups_->push_back(std::make_shared<MaintainceGroup>(
        platform::localizedString(kMaintenanceGroupTitlePrefix + group.identifier), std::move(entries)));
  }
  return *groups_;
}
