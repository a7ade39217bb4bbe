// The message store's operations by message type. "Replace" deletes the newest message of the type
// and adds a new one; "save now" writes the file at once besides the coalesced write.

#include "medals/medals_module.h"
#include "messages/center/messages_item.h"
#include "messages/center/messages_manage.h"

using platform::Array;
using platform::Value;

namespace {

// Sets only the "type" key, so a message built this way carries no "subType" entry at all.
Value messageOfType(int type) { return Value::dictionary({{"type", Value(type)}}); }

// The subtype is 64-bit because addPushMessage passes its std::int64_t type through here; the int
// callers simply widen.
Value messageOfType(int type, std::int64_t subType) {
  return Value::dictionary({{"type", Value(type)}, {"subType", Value(subType)}});
}

}  // namespace

// Each operation that looks for a message is one change, so that made before the file's list is in
// it looks again in that list (applyChange).
void MessagesManage::deleteFirstOfType(int type) {
  // Captures by value, since the change may run again after this call has returned and its
  // parameters are gone.
  applyChange([this, type] {
    Value message = findMsgWithType(type, 0);
    // With no message of the type the lookup gives nil and nothing happens, so the delete methods
    // below can be called without checking first.
    if (!message.isNil()) deleteMessage(message);
  });
}

// Matching is by type alone: a stored message of another subtype is replaced too. The whole
// sequence sits in one change, so a repeat deletes, adds and saves again in the same order.
void MessagesManage::replaceType(int type, Value message, bool saveNow) {
  applyChange([this, type, message = std::move(message), saveNow] {
    // Must come before the add: the delete takes the newest message of the type, which after the
    // add would be the new one.
    deleteFirstOfType(type);
    // The lambda is not mutable, so its captured message is const and stays intact for another
    // run; moving out of it is not possible here.
    addMessage(message);
    if (saveNow) save();
  });
}

// Subtype 1 stands for below twenty percent, 2 for the rest. With (Charge, 1) stored, a call with
// false deletes it and adds (Charge, 2), so the two states replace each other. The write is left
// to the coalesced one.
void MessagesManage::updateChargeMsg(bool belowTwentyPercent) {
  replaceType(MessageType::Charge, messageOfType(MessageType::Charge, belowTwentyPercent ? 1 : 2), false);
}

void MessagesManage::deleteChargeMsg() { deleteFirstOfType(MessageType::Charge); }

void MessagesManage::updateNeedFullChargeMsg() { replaceType(MessageType::FullCharge, messageOfType(MessageType::FullCharge), true); }

void MessagesManage::deleteFullChargeMsg() { deleteFirstOfType(MessageType::FullCharge); }

// Only removes the newest message of this type; unlike the other update methods it adds none.
void MessagesManage::updateNeedClearProcessMsg() { deleteFirstOfType(MessageType::ClearProcess); }

void MessagesManage::deleteFreeLimitedMsg() { deleteFirstOfType(MessageType::FreeLimited); }

void MessagesManage::updateHasNewVersionMsg(const Value& titles, const Value& contents) {
  Value message = messageOfType(MessageType::NewVersion);
  message.set("titles", titles);
  message.set("contents", contents);
  replaceType(MessageType::NewVersion, std::move(message), true);
}

void MessagesManage::deleteHasNewVersionMsg() { deleteFirstOfType(MessageType::NewVersion); }

void MessagesManage::updateHasNewVersionInfoMsg(const Value& titles, const Value& contents,
                                                const Value& languageIndexs) {
  Value message = messageOfType(MessageType::NewVersionInfo);
  message.set("titles", titles);
  message.set("contents", contents);
  // The language indexes travel with the texts in the message; updateHasNewVersionMsg stores
  // titles and contents without them.
  message.set("langindexs", languageIndexs);
  replaceType(MessageType::NewVersionInfo, std::move(message), true);
}

void MessagesManage::deleteHasNewVersionInfoMsg() { deleteFirstOfType(MessageType::NewVersionInfo); }

void MessagesManage::updateNeedShowedAlarmClockMsg() {
  replaceType(MessageType::AlarmClockTip, messageOfType(MessageType::AlarmClockTip), true);
}

void MessagesManage::updateNeedShowedScreenSaverMsg() {
  replaceType(MessageType::ScreenSaverTip, messageOfType(MessageType::ScreenSaverTip), true);
}

void MessagesManage::updateWeatherRainMsg(const Value& weather) {
  Value message = messageOfType(MessageType::WeatherRain);
  message.set("info", weather);
  replaceType(MessageType::WeatherRain, std::move(message), true);
}

void MessagesManage::deleteWeatherRainMsg() { deleteFirstOfType(MessageType::WeatherRain); }

// Adds without deleting first, so messages of other modules, and earlier ones of the same module,
// are not removed here. The module id goes inside "info", where deleteAppModuleHasNewMsg tells the
// messages apart.
void MessagesManage::addAppModuleHasNewMsg(int moduleId, const Value& synopsis, const Value& title,
                                           const Value& languageIndexs) {
  Value message = messageOfType(MessageType::AppModuleNews);
  message.set("titles", title);
  message.set("contents", synopsis);
  message.set("langindexs", languageIndexs);
  message.set("info", Value::dictionary({{"moduleid", Value(moduleId)}}));
  addMessage(std::move(message));
  save();
}

Value MessagesManage::findAppModuleHasNewMessages() const { return findMsgsWithType(MessageType::AppModuleNews, 0); }

// A moduleId of -1 deletes every message of this type; another id deletes only the first match. If
// the list holds modules 7, 3, 7, a call with 7 removes the first and leaves the other two.
void MessagesManage::deleteAppModuleHasNewMsg(int moduleId) {
  applyChange([this, moduleId] {
    // Looked up inside the change, so a repeat works on the list as it is then and not on matches
    // found earlier.
    const Value moduleMessages = findAppModuleHasNewMessages();
    for (const Value& message : moduleMessages.arrayItems()) {
      // Tested first, so in the other branch moduleId is never -1 and a message whose id reads as
      // -1 matches nothing.
      if (moduleId == -1) {
        deleteMessage(message);
      } else if (MessagesItem::moduleid(message, -1) == moduleId) {
        deleteMessage(message);
        return;
      }
    }
  });
}

// The type argument is stored as the subtype; the message's own type is always Push. Nothing is
// replaced, so each call adds one more message.
void MessagesManage::addPushMessage(const Value& titles, const Value& contents, std::int64_t type, const Value& url,
                                    const Value& typeUrl, const Value& languageIndexs, const Value& iconUrl) {
  Value message = messageOfType(MessageType::Push, type);
  message.set("titles", titles);
  message.set("contents", contents);
  message.set("langindexs", languageIndexs);
  message.set("iconUrl", iconUrl);
  message.set("url", url);
  message.set("typeurl", typeUrl);
  addMessage(std::move(message));
  save();
}

void MessagesManage::addRecommendAppMsg(int subType) {
  replaceType(MessageType::RecommendApp, messageOfType(MessageType::RecommendApp, subType), true);
}

// Looks at one message only, the one findRecommendAppMsg returns. With subtype 2 found, a call
// with 2 or -1 deletes it and a call with 3 changes nothing, even if another stored message has
// subtype 3.
void MessagesManage::deleteRecommendAppMsg(int subType) {
  applyChange([this, subType] {
    Value message = findRecommendAppMsg();
    if (message.isNil()) return;
    if (subType == -1 || MessagesItem::subtype(message) == subType) deleteMessage(message);
  });
}

Value MessagesManage::findRecommendAppMsg() const { return findMsgWithType(MessageType::RecommendApp, 0); }

bool MessagesManage::isHasRecommendAppMsg() const { return !findRecommendAppMsg().isNil(); }

// The names are stored as an array under "contents", where the version messages keep their texts.
// There is no immediate save.
void MessagesManage::updatePowerConsumptionMsg(const Array& appNames) {
  Value message = messageOfType(MessageType::PowerConsumption);
  message.set("contents", Value(appNames));
  replaceType(MessageType::PowerConsumption, std::move(message), false);
}

void MessagesManage::updatePowerConsumptionUsingPromptMsg() {
  replaceType(MessageType::PowerConsumptionPrompt, messageOfType(MessageType::PowerConsumptionPrompt), false);
}

void MessagesManage::updateFreeMemoryMsg() {
  replaceType(MessageType::FreeMemory, messageOfType(MessageType::FreeMemory), false);
}

void MessagesManage::updateFreeMemoryUsingPromptMsg() {
  replaceType(MessageType::FreeMemoryPrompt, messageOfType(MessageType::FreeMemoryPrompt), false);
}

// A producer's own message, added as it is; a payload that is no dictionary is no message.
void MessagesManage::updatePowerConsumptionMsgWithInfo(const Value& message) {
  // Nothing of the same type is deleted first, and the type is whatever the payload carries, since
  // none is set here.
  if (message.isDictionary()) addMessage(message);
}
void MessagesManage::updatePowerConsumptionUsingPromptMsgWithInfo(const Value& message) {
  if (message.isDictionary()) addMessage(message);
}
void MessagesManage::updateFreeMemoryMsgWithInfo(const Value& message) {
  if (message.isDictionary()) addMessage(message);
}
void MessagesManage::updateFreeMemoryUsingPromptMsgWithInfo(const Value& message) {
  if (message.isDictionary()) addMessage(message);
}

void MessagesManage::deletePowerConsumptionMsg() { deleteFirstOfType(MessageType::PowerConsumption); }
void MessagesManage::deleteConsumptionUsingPromptMsg() { deleteFirstOfType(MessageType::PowerConsumptionPrompt); }
void MessagesManage::deleteFreeMemoryMsg() { deleteFirstOfType(MessageType::FreeMemory); }
void MessagesManage::deleteFreeMemoryUsingPromptMsg() { deleteFirstOfType(MessageType::FreeMemoryPrompt); }

// "count" holds the number of medals, while "info" describes only the first: three medals give a
// count of 3 and the record of medals[0]. An empty array still replaces the stored message, with
// count 0 and no "info".
void MessagesManage::updateHasNewMedalsMsg(const Array& medals) {
  Value message = messageOfType(MessageType::NewMedals);
  message.set("count", Value(static_cast<std::int64_t>(medals.size())));
  // The check is needed because front() on an empty array is undefined.
  if (!medals.empty()) message.set("info", medalRecordToDictionary(medals.front()));
  replaceType(MessageType::NewMedals, std::move(message), true);
}

void MessagesManage::deleteHasNewMedalsMsg() { deleteFirstOfType(MessageType::NewMedals); }

void MessagesManage::needRecommend_JDVersion(const Value& payload) {
  Value index = payload["JD_subtypeIndex"];
  // A missing index counts as 0, and others wrap round three subtypes: 2 stays 2, 3 becomes 0, 5
  // becomes 2. The remainder is taken before the cast, so a large index is reduced before it is
  // narrowed to int.
  addRecommend_JD_Veriosn_SubType(index.isNil() ? 0 : static_cast<int>(index.integerValue() % 3));
}

// Replaces the newest message of this type whatever its subtype, so a new index takes the place of
// the previous one.
void MessagesManage::addRecommend_JD_Veriosn_SubType(int subType) {
  replaceType(MessageType::JailbrokenEdition, messageOfType(MessageType::JailbrokenEdition, subType), true);
}
