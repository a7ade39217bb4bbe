// The feedback mail of the settings page and what follows its composer.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/foundation/mail_functions.h"
#include "common/helpers/common.h"
#include "common/helpers/common_judge_info.h"
#include "medals/medals_module.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "shell/setting_screens/setting_view_controller.h"
#include "shell/setting_screens/setting_view_helper.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/settings/c_app_setting.h"
#include "weather/facade/weather_sync_adapter.h"

using platform::Value;

namespace {

// "Name: value", or nothing when the value is missing: a reader of the mail should never see a
// placeholder for a value that was not there.
void addFeedbackLine(std::string& body, const std::string& name, const std::string& value) {
  // An empty string is the one sign of a missing value here, so feedbackCoordinate and
  // feedbackCity answer an empty string for what they do not know, and their line disappears from
  // the mail together with its name.
  if (value.empty()) return;
  body += name + ": " + value + "\n";
}

// Prints a stored coordinate with six decimals, so 22.5 becomes "22.500000". Only an absent key
// gives an empty string; a stored 0 is a real coordinate and still gets its line.
std::string feedbackCoordinate(const char* key) {
  const Value stored = platform::UserDefaults::standard().objectForKey(key);
  if (stored.isNil()) return {};
  return platform::format("%f", {Value(stored.doubleValue())});
}

// Joins the known parts of the weather's target city, widest first, with one space between them:
// "Guangdong", "Shenzhen" and an empty county give "Guangdong Shenzhen". Without a target city the
// result is empty.
std::string feedbackCity() {
  std::string city;
  std::shared_ptr<CityInfo> target = weather::WeatherSyncAdapter::sharedInstance().getTargetCityInfo();
  if (!target) return city;
  for (const std::optional<std::string>& known : {target->province, target->city, target->county}) {
    const std::string part = known.value_or("");
    if (part.empty()) continue;
    // The separator goes in only once something stands before it, so a missing province leaves no
    // leading space.
    if (!city.empty()) city += " ";
    city += part;
  }
  return city;
}

}  // namespace

std::string SettingViewController::feedbackSubject() const {
  return platform::format(platform::localizedString("have_a_question"), {Value(CvnApp::currentApp().appVersion())});
}

// The text opens with blank lines above a dashed rule, which leaves room to write over the
// collected details.
std::string SettingViewController::feedbackBody() const {
  const CvnApp& app = CvnApp::currentApp();
  const CAppSetting& setting = CAppSetting::sharedInstance();
  const CommonJudgeInfo info;
  std::string body = "\n\n\n\n---------\n" + platform::localizedString("setting_email_text") + "\n\n" +
                     platform::localizedString("setting_email_title") + "\n";
  addFeedbackLine(body, "DeviceModel", app.deviceModel());
  addFeedbackLine(body, "SystemVersion", app.systemVersion());
  // These five numbers carry no names, so their order is their only meaning to a reader: a value
  // added or moved here changes how the line has to be read.
  body += std::to_string(info.noDisturbing()) + " " + std::to_string(info.remoteType()) + " " +
          std::to_string(setting.bAlarmInNight() ? 1 : 0) + " " +
          std::to_string(setting.bAlertWhenChargeComplete() ? 1 : 0) + " " + std::to_string(info.backgroundRefresh()) +
          "\n";
  addFeedbackLine(body, "Latitude", feedbackCoordinate("WeatherLocationLatitude"));
  addFeedbackLine(body, "Longitude", feedbackCoordinate("WeatherLocationLongitude"));
  addFeedbackLine(body, "City", feedbackCity());
  addFeedbackLine(body, "IP", common::ipAddress());
  addFeedbackLine(body, "Other", common::deviceToken(""));
  return body;
}

void SettingViewController::onAction_FeedBack() {
  SettingViewHelper::reportAction("Setting.FeedBackClick", "按钮点击", "设置.通过邮件反馈点击数");
  const std::string subject = feedbackSubject();
  const std::string body = feedbackBody();
  // Both strings are built before the choice, so the composer and the mailto link carry the same
  // mail.
  if (platform::MailComposer::canSendMail()) {
    displayMailComposerSheet(kFeedbackMailbox, subject, body);
  } else {
    OpenMailtoURL(kFeedbackMailbox, subject, body);
  }
}

void SettingViewController::onAction_HelpLocalization() {
  const std::string subject = platform::localizedString("helpus_title");
  if (platform::MailComposer::canSendMail()) {
    displayMailComposerSheet(kLocalizationMailbox, subject, "");
  } else {
    OpenMailtoURL(kLocalizationMailbox, subject, "");
  }
}

void SettingViewController::displayMailComposerSheet(const std::string& address, const std::string& subject,
                                                     const std::string& body) {
  // Another holder may keep the earlier composer alive, so it is cut off from this page before the
  // member is replaced.
  if (composer_) composer_->setDelegate(nullptr);
  composer_ = platform::MailComposer::create();
  composer_->setDelegate(this);
  composer_->setSubject(subject);
  composer_->setToRecipients({address});
  composer_->setMessageBody(body, false);
  composer_->present(navigationController().get(), true);
  // Jumps stay off while the composer is up; mailComposerDidFinish turns them on again.
  if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->setCanJump(false);
}

void SettingViewController::mailComposerDidFinish(platform::MailComposer& composer, platform::MailComposeResult result,
                                                  const std::string&) {
  const bool sent = result == platform::MailComposeResult::Sent;
  if (sent || result == platform::MailComposeResult::Failed) {
    // The alert's delegate shares ownership with the page and points at its AlertViewDelegate
    // base, so the page must itself be held by a shared_ptr.
    auto self = std::static_pointer_cast<SettingViewController>(shared_from_this());
    auto alert =
        std::make_shared<platform::AlertView>(platform::localizedString("software_name"),
                                              platform::localizedString(sent ? "mail_send_success" : "mail_send_fail"),
                                              platform::DelegateRef<platform::AlertViewDelegate>(
                                                  std::shared_ptr<platform::AlertViewDelegate>(self, self.get())),
                                              platform::localizedString("sure"));
    // Only the alert of a sent mail gets the tag, and clickedButtonAtIndex counts the medal by it.
    if (sent) alert->setTag(kMailSentAlertTag);
    alert->show();
  }
  composer.dismiss(true);
  // Runs for every result, a cancel included, because opening the composer turned jumps off.
  if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->setCanJump(true);
}

void SettingViewController::clickedButtonAtIndex(platform::AlertView& alert, int) {
  if (alert.tag() != kMailSentAlertTag) return;
  platform::performAfterDelay(this, "medalFeedbackByMail", Value(), 0.5, [] {
    medalsOnFeedBackByChannel("feedback.email");
  });
}
