/*
 * Turns what the user does in the message center into calls to the analytics services, keeping no
 * state of its own. Actions with a label pass through recordCenterAction, which sends one event to
 * three receivers. Page views and plain function counts call the receivers directly, because they
 * use other calls of theirs.
 */
#include "messages/screens/message_center_statistics.h"

#include <memory>

#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "shell/context/cvn_app.h"

namespace {

// The statistics recorder may be absent; then only its part is skipped and the other two still get
// the event.
void recordCenterAction(const std::string& event, const std::string& action, const std::string& label) {
  CvnApp::currentApp().logEvent(event);
  kGATracker::sharedTracker().trackEvent("Operation", action, label, 1);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(event);
}

// Type 3 with subtype 2 gives "3?2".
std::string typeAndSubType(int type, int subType) { return std::to_string(type) + "?" + std::to_string(subType); }

}  // namespace

namespace messageCenterStatistics {

void pageShown() {
  CvnApp::currentApp().logEvent("view.messageCenter");
  kGATracker::sharedTracker().trackPageview("/消息中心");
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5("view.messageCenter");
}

void editionRecommendationListed() { recordCenterAction("MessageCenter.showProMsg", "消息中心.推荐安装越狱版本", "1"); }

void deleteButton() { recordCenterAction("messageCenter.DeleteButton", "按钮点击", "消息中心.点击删除"); }

void deleteAlertAnswered(bool confirmed) {
  recordCenterAction("messageCenter.showDeleteAlert", "按钮点击", confirmed ? "删除警告.点击确定" : "删除警告.点击取消");
}

void deletedAll() { recordCenterAction("MessageCenter.deleteAll", "消息中心.全部删除", "1"); }

// For type 3 and subtype 2 the event is "MessageCenter.delete?type=3&subtype=2". The numbers are
// part of the event's name, so each pair is counted as an event of its own.
void deletedOne(int type, int subType) {
  recordCenterAction("MessageCenter.delete?type=" + std::to_string(type) + "&subtype=" + std::to_string(subType),
                     "消息中心.删除", typeAndSubType(type, subType));
}

void opened(int type, int subType) {
  recordCenterAction("MessageCenter.dealMessage?type=" + std::to_string(type) + "&subtype=" + std::to_string(subType),
                     "消息中心.点击消息", typeAndSubType(type, subType));
}

// The 4 is the push subtype whose route calls this; "market:app:123" is recorded under the label
// "4?market:app:123".
void pushTargetOpened(const std::string& typeUrl) {
  recordCenterAction("MessageCenter.PushMessage4?" + typeUrl, "消息中心.推送消息", "4?" + typeUrl);
}

// The 6 is likewise the push subtype, and the text passed in is the account from the message's
// type URL.
void weChatOpened(const std::string& typeUrl) {
  recordCenterAction("MessageCenter.CopyWeChat6?" + typeUrl, "消息中心.复制微信", "6?" + typeUrl);
}

void editionPreviewShown(int subType) {
  const std::string index = "index=" + std::to_string(subType);
  recordCenterAction("MessageCenter.jdRecommOpenMsg?" + index, "消息中心.推荐越狱消息点击", index);
}

void editionInstallTapped(int subType) {
  const std::string index = "index=" + std::to_string(subType);
  recordCenterAction("MessageCenter.jdRecommInstall?" + index, "消息中心.体验越狱版", index);
}

void functionUsed(const std::string& name) {
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name);
}

}  // namespace messageCenterStatistics
