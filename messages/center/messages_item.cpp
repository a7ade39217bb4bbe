// Titles, contents and icons of the store's messages by type and language.

#include "messages/center/messages_item.h"

#include "common/foundation/array_extensions.h"
#include "common/helpers/common.h"
#include "medals/medals_module.h"
#include "messages/center/message_center_helper.h"
#include "messages/center/messages_manage.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/format.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "shell/context/cvn_app.h"

using platform::Value;

namespace {

// Texts of the application's string table are looked up with an empty default: a missing key
// shows as itself.
std::string localizedMessageText(const char* key) { return platform::localizedString(key, ""); }

// A message without "titles" gives an empty text here, and an empty title hides the message. With
// the pack {"en": "english", "default": "other"} and English preferred it gives "english".
std::string titleByLanguage(const Value& message) {
  return common::findCurrentStringWithLanguagePack(message["titles"], message["langindexs"]);
}

// Takes the same "langindexs" as the title, so both are chosen by the same indexes. An empty
// content does not hide the message.
std::string contentByLanguage(const Value& message) {
  return common::findCurrentStringWithLanguagePack(message["contents"], message["langindexs"]);
}

// The power messages show only while the remote switch shows the cleaning module.
std::string powerTitle(const char* key) {
  // The switch is read on every call, so a stored message can appear or vanish without being
  // changed. Only the title is held back: the content of these types is still given while the
  // switch is off.
  return RemoteSwitchConfigManager::sharedSingleton().config()->isShowClearModule() ? localizedMessageText(key)
                                                                                    : std::string();
}

// Subtypes 1 to 3 get an empty title and so are hidden. Subtypes 4 and 5 have fixed texts, and any
// other takes the server's pack: subtype 6 with "titles" shows that pack's text.
// recommendAppContent divides the subtypes in the same way, so change the two together.
std::string recommendAppTitle(const Value& message) {
  switch (MessagesItem::subtype(message)) {
    case 1: case 2: case 3: return {};
    case 4: return localizedMessageText("recommendAppMessageMessageAppmarketTitle");
    case 5: return localizedMessageText("recommendAppMessageMessageJbTitle");
    default: return titleByLanguage(message);
  }
}

std::string pushTitle(const Value& message) {
  // Subtype 5 is listed only on a jailbroken device; elsewhere the empty title hides it even when
  // it carries "titles". The device is asked only for that subtype.
  if (MessagesItem::subtype(message) == 5 && !CvnApp::currentApp().isJailBreakDevice()) return {};
  return titleByLanguage(message);
}

// Other subtypes carry their own text in "content", a single string, which is a different field
// from the "contents" pack that contentByLanguage reads.
std::string chargeContent(const Value& message) {
  switch (MessagesItem::subtype(message)) {
    case 1: return localizedMessageText("state_tip_state_4");
    case 2: return localizedMessageText("state_tip_state_3_2");
    default: return message["content"].stringValue();
  }
}

// "info" holds the data the sentence is built from; without it a fixed rain text stands in.
std::string weatherContent(const Value& message) {
  Value info = message["info"];
  return info.isNil() ? localizedMessageText("weatherRainMsgMessage") : MessageCenterHelper::buildWeatherMessage(info);
}

std::string recommendAppContent(const Value& message) {
  switch (MessagesItem::subtype(message)) {
    case 1: case 2: case 3: return {};
    case 4: return localizedMessageText("recommendAppMessageMessageAppmarket");
    case 5: return localizedMessageText("recommendAppMessageMessageJb");
    default: return contentByLanguage(message);
  }
}

// The first two app names joined by ", ", with "等" after them when more follow.
std::string powerConsumptionContent(const Value& message) {
  // Looked up this way and not with localizedMessageText, since a missing key would then show as
  // itself with no place for the names. Here a missing format gives an empty content.
  std::optional<std::string> format = platform::localizedStringIfPresent("powerConsumptionAppMessageContent");
  if (!format) return {};
  // For this type "contents" is an array of app names, not a language pack. ["Maps", "Video",
  // "Game"] becomes "Maps, Video等", while ["Maps"] stays "Maps".
  std::string names = NSArray_CvnExtension::joinBy(message["contents"].arrayItems(), ", ", true, 2, "等");
  return platform::format(*format, {Value(names)});
}

// The wording follows the count: 3 gives the text with the number, 1 names the medal recorded in
// "info". A count of zero, a negative one or a missing one, read as 0, falls back to the server's
// text.
std::string newMedalsContent(const Value& message) {
  const std::int64_t count = MessagesItem::count(message, 0);
  if (count > 1) return platform::format(localizedMessageText("medal_get_more_new_detail"), {Value(count)});
  if (count == 1) {
    Value record = medalRecordFromDictionary(message["info"]);
    return platform::format(localizedMessageText("medal_get_one_new_detail"),
                            {Value(medalRecordName(record))});
  }
  return contentByLanguage(message);
}

// The subtype changes only the content: the type's title is the same fixed text for all of them.
std::string jailbrokenEditionContent(const Value& message) {
  switch (MessagesItem::subtype(message)) {
    case 0: return localizedMessageText("recommendAppMessageMessageJb");
    case 1: {
      // A new number on every read, as the message center shows it.
      const int cleaned = 120 + static_cast<int>(platform::random::arc4randomUniform(80));
      return platform::format(localizedMessageText("recommendAppMessageMessageJb_clear"), {Value(cleaned)});
    }
    case 2: return localizedMessageText("recommendAppMessageMessageJb_Free");
    default: return contentByLanguage(message);
  }
}

}  // namespace

int MessagesItem::type(const Value& message) { return message["type"].intValue(); }
// A subtype has a meaning only within its type: 5 picks a fixed text for RecommendApp but limits
// Push to jailbroken devices.
int MessagesItem::subtype(const Value& message) { return message["subType"].intValue(); }
bool MessagesItem::getMessageIsNew(const Value& message) { return message["new"].boolValue(); }

void MessagesItem::setMessageIsNew(Value& message, bool isNew) {
  // Taken before the change, because the store is handed both forms: the one it holds now and the
  // one to put in its place.
  Value stored = message;
  message.set("new", Value(isNew));
  MessagesManage& store = MessagesManage::sharedSingleton();
  store.replaceStoredMessage(stored, message);
  // Done after the replacement, so that a count made from the old flag in between is dropped too.
  store.set_newMessageCount(-1);
}

// This also decides whether a message is visible, so a case that returns an empty text hides its
// messages. A type with fixed texts needs a case here, in getMessageContent and in iconName;
// without one it falls to the server's pack and, having no "titles", is hidden.
std::string MessagesItem::getMessageTitle(const Value& message) {
  switch (type(message)) {
    case MessageType::Charge: return localizedMessageText("chargeMessageTitle");
    case MessageType::FullCharge: return localizedMessageText("fullChargeMessageTitle");
    case MessageType::ClearProcess: return localizedMessageText("clearProcessMessageTitle");
    case MessageType::FreeLimited: return localizedMessageText("freeLimitedMessageTitle");
    case MessageType::NewVersion: return localizedMessageText("newVersionMessageTitle");
    case MessageType::AlarmClockTip: return localizedMessageText("showedAlarmClockMessageTitle");
    case MessageType::ScreenSaverTip: return localizedMessageText("showedScreenSaverMessageTitle");
    case MessageType::WeatherRain: return localizedMessageText("weatherRainMessageTitle");
    case MessageType::RecommendApp: return recommendAppTitle(message);
    case MessageType::PowerConsumption: return powerTitle("powerConsumptionAppMessageTitle");
    case MessageType::PowerConsumptionPrompt: return powerTitle("powerConsumptionUsingPromptAppMessageTitle");
    case MessageType::FreeMemory: return localizedMessageText("freeMemoryAppMessageTitle");
    case MessageType::FreeMemoryPrompt: return localizedMessageText("freeMemoryUsingPromptAppMessageTitle");
    case MessageType::NewMedals: return localizedMessageText("medal_get_new");
    case MessageType::JailbrokenEdition: return localizedMessageText("recommendAppMessageMessageJbTitle");
    case MessageType::Push: return pushTitle(message);
    default: return titleByLanguage(message);  // the module news, the version information, others
  }
}

// Goes by the pack alone, past the fixed texts and the conditions of getMessageTitle. A charge
// message without "titles" gives nothing here though it has a title there, and a pushed message of
// subtype 5 gives its text on any device.
std::optional<std::string> MessagesItem::title(const Value& message) {
  if (message["titles"].isNil()) return std::nullopt;
  return titleByLanguage(message);
}

// Does not ask whether the message is visible: hidden push and power messages still give their
// content, so callers must check isVisible themselves.
std::string MessagesItem::getMessageContent(const Value& message) {
  switch (type(message)) {
    case MessageType::Charge: return chargeContent(message);
    case MessageType::FullCharge: return localizedMessageText("alert_charing");
    case MessageType::ClearProcess: return localizedMessageText("clearMessage");
    case MessageType::FreeLimited: return localizedMessageText("state_tip_freelimited");
    case MessageType::NewVersion: return localizedMessageText("updateMessage");
    case MessageType::AlarmClockTip: return localizedMessageText("alarmClockTipMessage");
    case MessageType::ScreenSaverTip: return localizedMessageText("screenSaverTipMessage");
    case MessageType::WeatherRain: return weatherContent(message);
    case MessageType::RecommendApp: return recommendAppContent(message);
    case MessageType::PowerConsumption: return powerConsumptionContent(message);
    case MessageType::PowerConsumptionPrompt: return localizedMessageText("powerConsumptionUsingPromptAppMessage");
    case MessageType::FreeMemory: return localizedMessageText("freeMemoryAppMessage");
    case MessageType::FreeMemoryPrompt: return localizedMessageText("freeMemoryUsingPromptAppMessage");
    case MessageType::NewMedals: return newMedalsContent(message);
    case MessageType::JailbrokenEdition: return jailbrokenEditionContent(message);
    default: return contentByLanguage(message);  // the module news, the version information, push, others
  }
}

// Goes by type alone, so hidden messages and all subtypes have a name too. Types whose texts come
// from the server still need their case here to get an icon.
std::string MessagesItem::iconName(const Value& message) {
  switch (type(message)) {
    case MessageType::Charge:
    case MessageType::FullCharge:
    case MessageType::ClearProcess: return "chargemessageicon.png";
    case MessageType::FreeLimited: return "freelimitedmessageicon.png";
    case MessageType::NewVersion:
    case MessageType::AppModuleNews:
    case MessageType::NewVersionInfo: return "updateMessageicon.png";
    case MessageType::AlarmClockTip: return "alarmClockTipMessageIcon.png";
    case MessageType::ScreenSaverTip: return "screenSaverTipMessageIcon.png";
    case MessageType::WeatherRain: return "weatherMessageIcon.png";
    case MessageType::RecommendApp:
    case MessageType::Push: return "pushmessageicon.png";
    case MessageType::PowerConsumption:
    case MessageType::PowerConsumptionPrompt: return "powerconsumptionicon.png";
    case MessageType::FreeMemory:
    case MessageType::FreeMemoryPrompt: return "freememory.png";
    case MessageType::NewMedals: return "appmodule_messageCenter.png";
    case MessageType::JailbrokenEdition: return "appmodule_cvnpro.png";
    default: return {};
  }
}

std::shared_ptr<platform::Image> MessagesItem::icon(const Value& message) {
  // Types without an icon stop here, so the image lookup is never made with an empty name.
  std::string name = iconName(message);
  return name.empty() ? nullptr : platform::Image::named(name);
}

// These hand out the raw field; one the message lacks comes back as a nil value, so callers test
// with isNil.
Value MessagesItem::getMessageLanguageIndexs(const Value& message) { return message["langindexs"]; }
Value MessagesItem::date(const Value& message) { return message["date"]; }
Value MessagesItem::url(const Value& message) { return message["url"]; }
Value MessagesItem::iconUrl(const Value& message) { return message["iconUrl"]; }
Value MessagesItem::typeurl(const Value& message) { return message["typeurl"]; }
Value MessagesItem::info(const Value& message) { return message["info"]; }
std::uint64_t MessagesItem::appId(const Value& message) {
  return static_cast<std::uint64_t>(message["appId"].integerValue());
}

std::int64_t MessagesItem::moduleid(const Value& message, std::int64_t defaultValue) {
  // The id lies one level down, inside "info". A missing "info" and a missing "moduleid" both end
  // in the default.
  Value id = message["info"]["moduleid"];
  return id.isNil() ? defaultValue : id.integerValue();
}

std::int64_t MessagesItem::count(const Value& message, std::int64_t defaultValue) {
  Value count = message["count"];
  // The default stands only for a missing field: a stored 0 is returned as 0 even when the default
  // is another number.
  return count.isNil() ? defaultValue : count.integerValue();
}
