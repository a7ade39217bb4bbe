#include "shell/setting_screens/setting_links.h"

#include "platform/foundation/singleton.h"

namespace {

SettingLinks& settingLinksStore() { return platform::Singleton<SettingLinks>::get("shell.SettingLinks"); }

}  // namespace

void SettingLinks::link(SettingLinks links) { settingLinksStore() = std::move(links); }

const SettingLinks& SettingLinks::linked() { return settingLinksStore(); }
