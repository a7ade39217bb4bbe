#include "common/helpers/common_judge_info.h"

#include <string>

#include "common/helpers/common.h"
#include "platform/foundation/clock.h"
#include "platform/ui/application.h"

std::int64_t CommonJudgeInfo::localTime() const { return static_cast<std::int64_t>(platform::nowSince1970()); }

// The phone tells quiet mode only through a private item view of its status bar. The status bar
// here has no item views, so the search finds nothing and the answer is that of a phone showing
// no quiet-mode item.
int CommonJudgeInfo::noDisturbing() const { return 0; }

int CommonJudgeInfo::remoteType() const {
  return static_cast<int>(platform::Application::shared().enabledRemoteNotificationTypes());
}

int CommonJudgeInfo::backgroundRefresh() const {
  if (!common::isIos7Later()) return -1;
  return static_cast<int>(platform::Application::shared().backgroundRefreshStatus());
}

bool CommonJudgeInfo::isInstalled(std::string_view scheme) {
  return platform::Application::shared().canOpenURL(std::string(scheme) + "://");
}

platform::Value CommonJudgeInfo::valueForKey(std::string_view key) const {
  platform::Value value;
  readKey(key, value);
  return value;
}

bool CommonJudgeInfo::readKey(std::string_view key, platform::Value& out) const {
  if (key == "localTime") {
    out = localTime();
  } else if (key == "noDisturbing") {
    out = noDisturbing();
  } else if (key == "remoteType") {
    out = remoteType();
  } else if (key == "backgroundRefresh") {
    out = backgroundRefresh();
  } else if (key.starts_with(kInstallKeyPrefix) && key.size() > kInstallKeyPrefix.size()) {
    out = isInstalled(key.substr(kInstallKeyPrefix.size()));
  } else {
    return false;
  }
  return true;
}
