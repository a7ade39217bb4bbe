// The bridge's commands that answer with what the application knows: the device and application
// information, and the page's local reminders.

#include <cmath>

#include "common/helpers/common.h"
#include "common/helpers/common_judge_info.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/time_zone.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"
#include "common/foundation/url_query.h"
#include "shell/web/web_view_utility.h"

namespace {

constexpr const char* kPageReminderSound = "audio2.caf";

// Reminders pages scheduled: those whose kind is a text a page may use.
std::size_t scheduledPageReminders() {
  // Counted afresh from the scheduled notifications, so a cancelled reminder frees its place at
  // once. Notifications without a text under "type", or with one of the application's own kinds,
  // do not use up the pages' share.
  std::size_t count = 0;
  for (const platform::LocalNotification& notification : platform::Application::shared().scheduledLocalNotifications()) {
    const platform::Value type = platform::valueFor(notification.userInfo, "type");
    if (type.isText() && WebViewUtility::isPageReminderName(type.text())) ++count;
  }
  return count;
}

}  // namespace

platform::Value WebViewUtility::handleGetLocalInfo() {
  CvnApp& app = CvnApp::currentApp();
  CommonJudgeInfo judge;
  // Each value as it is, an empty text too (the advertising identifier is always empty, the carrier
  // without a SIM): none of them is ever absent.
  platform::Dictionary info;
  // Numbers and flags are sent as text as well, so the page reads "1" and not 1 or true; a new
  // entry should keep to that.
  info["appversion"] = platform::Value(app.appInternalVersion());
  info["language"] = platform::Value(app.currentLanguage());
  info["token"] = platform::Value(common::deviceToken(""));
  info["deviceversion"] = platform::Value(app.systemVersion());
  info["jailbreak"] = platform::Value(app.isJailBreakDevice() ? "1" : "0");
  info["model"] = platform::Value(app.deviceModel());
  info["channel"] = platform::Value(std::to_string(app.appChannel()));
  info["carrier"] = platform::Value(app.carrier());
  info["nodisturbing"] = platform::Value(std::to_string(judge.noDisturbing()));
  info["remotetype"] = platform::Value(std::to_string(judge.remoteType()));
  info["bgrefresh"] = platform::Value(std::to_string(judge.backgroundRefresh()));
  info["idfa"] = platform::Value(app.advertisingIdentifier());
  info["deviceid"] = platform::Value(app.deviceID());
  return platform::Value(std::move(info));
}

// Answers 1 when scheduled, 2 when a reminder of that name already exists, -1 when the time has
// passed, and 0 when refused. The order of the tests decides between them: a repeated name with a
// past time gives -1, and a repeated name when the limit is reached gives 2.
int WebViewUtility::handleRegisterLocalRemind(const platform::Dictionary& args) {
  const std::string name = NSDictionary_MMExtension::safeStringForKey(args, "name");
  const std::string body = NSDictionary_MMExtension::safeStringForKey(args, "body");
  const std::int64_t time = platform::valueFor(args, "time").integerValue();
  if (name.empty() || body.empty() || time < 1 || !isPageReminderName(name)) return 0;
  // Rounded down to whole seconds, the unit of "time": at 1000.7 a reminder for 1000 is still
  // accepted and one for 999 answers -1.
  const auto now = static_cast<std::int64_t>(std::floor(platform::Clock::current().now()));
  if (time < now) return -1;
  if (handleGetLocalRemind(args) == 1) return 2;
  // With 15 scheduled the sixteenth is accepted; with 16 the next is refused.
  if (scheduledPageReminders() >= kMaxPageReminders) {
    platform::log("web", "reminder refused: pages have " + std::to_string(kMaxPageReminders) + " scheduled already");
    return 0;
  }
  platform::LocalNotification reminder;
  reminder.fireDate = platform::Date::fromSince1970(static_cast<double>(time));
  reminder.timeZone = platform::TimeZone::local().name();
  reminder.alertBody = body;
  reminder.alertAction = body;
  reminder.soundName = kPageReminderSound;
  // The name goes under "type", where the lookup, the cancelling and the count above expect it.
  reminder.userInfo = {{"type", platform::Value(name)}};
  platform::Application::shared().scheduleLocalNotification(std::move(reminder));
  return 1;
}
