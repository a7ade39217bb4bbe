#include "shell/setting_screens/setting_links.h"

#include "common/ports/ports.h"
#include "platform/foundation/singleton.h"

namespace {

SettingLinks& settingLinksStore() { return platform::Singleton<SettingLinks>::get("shell.SettingLinks"); }

}  // namespace

void SettingLinks::link(SettingLinks links) { settingLinksStore() = std::move(links); }

const SettingLinks& SettingLinks::linked() { return settingLinksStore(); }

namespace {

std::vector<ports::Item> settingLinksItems() {
  std::vector<ports::Item> items;
  const SettingLinks& links = SettingLinks::linked();
  ports::noteMember(items, "SettingLinks", "makePage", links.makePage);
  return items;
}

[[maybe_unused]] const bool kSettingLinksDeclared = ports::declare("SettingLinks", settingLinksItems);

}  // namespace
