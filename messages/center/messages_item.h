#pragma once
// Readers of one message dictionary of the store: its raw fields, and its title, content text and
// icon by message type and by the user's language. Fixed texts come from the application's string
// table by key; server texts are language packs read with the common language-pack lookup.
//
// A message whose title comes out empty is hidden: it stays stored but is neither listed nor
// counted. Main thread (titles read the runtime context, the settings and the remote switches).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {
class Image;
}

// The store's message types; the numbers are those kept in the file.
struct MessageType {
  enum : int {
    Charge = 1,
    FullCharge = 2,
    ClearProcess = 3,
    FreeLimited = 4,
    NewVersion = 5,
    AlarmClockTip = 6,
    ScreenSaverTip = 7,
    WeatherRain = 8,
    AppModuleNews = 9,
    NewVersionInfo = 10,
    RecommendApp = 11,
    PowerConsumption = 12,
    PowerConsumptionPrompt = 13,
    FreeMemory = 14,
    FreeMemoryPrompt = 15,
    NewMedals = 16,
    JailbrokenEdition = 17,
    Push = 400,
  };
};

class MessagesItem {
 public:
  static int type(const platform::Value& message);
  static int subtype(const platform::Value& message);
  static bool getMessageIsNew(const platform::Value& message);
  // Marks the message (the caller's copy and the stored one) and drops the store's new count.
  static void setMessageIsNew(platform::Value& message, bool isNew);

  static std::string getMessageTitle(const platform::Value& message);
  // The title by language only; nothing without "titles".
  static std::optional<std::string> title(const platform::Value& message);
  static std::optional<std::string> _getTitle(const platform::Value& message) { return title(message); }
  static std::string getMessageContent(const platform::Value& message);
  static bool isVisible(const platform::Value& message) { return !getMessageTitle(message).empty(); }

  static platform::Value getMessageLanguageIndexs(const platform::Value& message);
  static platform::Value date(const platform::Value& message);
  static platform::Value url(const platform::Value& message);
  static platform::Value iconUrl(const platform::Value& message);
  static platform::Value typeurl(const platform::Value& message);
  static platform::Value info(const platform::Value& message);
  static std::uint64_t appId(const platform::Value& message);
  // The name of the type's icon among the application's images; empty for other types.
  static std::string iconName(const platform::Value& message);
  // That image; null for other types.
  static std::shared_ptr<platform::Image> icon(const platform::Value& message);
  static std::int64_t moduleid(const platform::Value& message, std::int64_t defaultValue);
  static std::int64_t count(const platform::Value& message, std::int64_t defaultValue);
};
