// Sharing the application with friends from the settings page, through the share kit.

#include <string>

#include "messages/share/cvn_share.h"
#include "net/config/commom_url.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "shell/context/cvn_app.h"
#include "shell/setting_screens/setting_view_controller.h"

namespace {

constexpr const char* kSettingShareImageName = "sharebattery.jpg";
constexpr const char* kSettingShareNotification = "notify_charging_share";
// Which screen shared, as the medal counting reads it.
constexpr int kSettingShareOrigin = 2;

// The share targets the string table names: "share_number" of them, each taken only when both its
// title and its address are translated.
platform::Array settingShareTargets() {
  platform::Array targets;
  const int count = std::atoi(platform::localizedStringIfPresent("share_number").value_or("0").c_str());
  for (int i = 1; i <= count; ++i) {
    auto title = platform::localizedStringIfPresent("share_to_title" + std::to_string(i));
    auto url = platform::localizedStringIfPresent("share_to_url" + std::to_string(i));
    if (!title || !url) continue;
    targets.push_back(platform::Value::dictionary({{"title", platform::Value(*title)}, {"url", platform::Value(*url)}}));
  }
  return targets;
}

}  // namespace

void SettingViewController::onAction_SharesWithFriends() {
  if (arrayShareAppTo_.empty()) arrayShareAppTo_ = settingShareTargets();
  if (arrayShareAppTo_.empty()) return;
  const std::string body = platform::format(platform::localizedString("share_words"),
                                            {platform::Value(static_cast<std::int64_t>(CvnApp::currentApp().appId()))});
  // The targets link the product's own page: the share has no address of its own.
  auto data = CvnShareData::dataWithTitle(platform::localizedString("weixin_setting_title"), body, std::nullopt);
  data->imageUrl = CommomURL::sharedMyURL().get_Data_ImageUrl();
  data->imageName = kSettingShareImageName;
  data->siteName = platform::localizedString("qqspace_site_name");
  data->siteFromUrl = platform::localizedString("qqspace_site_from_url");
  shareData_ = data;
  // A share that went out is announced, and counts towards the medals.
  CvnShare::exShowWithData(std::move(data), shared_from_this(), [](const CvnShareResult& shared) {
    if (!shared.succeed()) return;
    const std::string target = shared.shareItem() ? shared.shareItem()->opName : std::string();
    platform::NotificationCenter::defaultCenter().post(
        kSettingShareNotification, nullptr,
        {{"wherebeshare", platform::Value(kSettingShareOrigin)}, {"sharetype", platform::Value(target)}});
  });
}
