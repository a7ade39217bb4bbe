/*
 * Checks the title, content and icon name that message dictionaries give, first over a table of
 * types and subtypes, then for the contents built from a format. The table holds string keys, and
 * itemTestText turns each into the words of the English table, so a case checks which key a type
 * reads and not its wording. The string table, preferred languages, remote switches and random
 * source are shared by the whole process, so each test sets those it depends on before it reads a
 * message.
 */
#include "messages/center/messages_item.h"

#include <gtest/gtest.h>

#include <set>

#include "messages/center/messages_test_support.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/random.h"
#include "platform/foundation/string_table.h"

using platform::Value;

namespace {

// A key's English text (with no app names where it takes them), or the case's own text.
std::string itemTestText(const std::string& key) {
  // The key is its own default, so a text that is no key, such as "own text" or "english", comes
  // back unchanged. That lets one table hold both keys and plain texts.
  std::string text = platform::localizedString(key, key);
  // The power message in the table has no app names, so its content has nothing where the format
  // has "%@". The expected text loses those two characters to match.
  if (std::size_t at = text.find("%@"); at != std::string::npos) text.erase(at, 2);
  return text;
}

Value itemTestMessage(int type, int subType = 0) {
  return Value::dictionary({{"type", Value(type)}, {"subType", Value(subType)}});
}

// Title and content are keys or plain texts and pass through itemTestText; the icon is compared as
// it stands.
struct ItemTextCase {
  Value message;
  const char* title;
  const char* content;
  const char* icon;
};

}  // namespace

// Without the texts in the string table each key shows as itself, so the table below names the
// keys each type reads.
TEST(MessagesItemTexts, TitlesContentsAndIconsByType) {
  // The two texts differ so that a lookup that took the default in place of English would show.
  const Value pack = Value::dictionary({{"en", Value("english")}, {"default", Value("other")}});
  Value byLanguage = itemTestMessage(9);
  byLanguage.set("titles", pack);
  byLanguage.set("contents", pack);
  // Has "titles" but no "contents": its title is the pack's text and its content empty, so neither
  // stands in for the other.
  Value serverRecommendation = itemTestMessage(11, 6);
  serverRecommendation.set("titles", pack);
  // Subtype 3 has no fixed content, so the message's own "content" must show.
  Value chargeWithText = itemTestMessage(1, 3);
  chargeWithText.set("content", Value("own text"));
  // The last two rows have no "titles" and so no title, but the push type still has an icon and
  // the unknown type 99 has none. Type 17 with subtype 1 is not in the table, because its content
  // holds a random number; the next test reads it.
  const ItemTextCase cases[] = {
      {itemTestMessage(1, 1), "chargeMessageTitle", "state_tip_state_4", "chargemessageicon.png"},
      {itemTestMessage(1, 2), "chargeMessageTitle", "state_tip_state_3_2", "chargemessageicon.png"},
      {chargeWithText, "chargeMessageTitle", "own text", "chargemessageicon.png"},
      {itemTestMessage(2), "fullChargeMessageTitle", "alert_charing", "chargemessageicon.png"},
      {itemTestMessage(3), "clearProcessMessageTitle", "clearMessage", "chargemessageicon.png"},
      {itemTestMessage(4), "freeLimitedMessageTitle", "state_tip_freelimited", "freelimitedmessageicon.png"},
      {itemTestMessage(5), "newVersionMessageTitle", "updateMessage", "updateMessageicon.png"},
      {itemTestMessage(6), "showedAlarmClockMessageTitle", "alarmClockTipMessage", "alarmClockTipMessageIcon.png"},
      {itemTestMessage(7), "showedScreenSaverMessageTitle", "screenSaverTipMessage", "screenSaverTipMessageIcon.png"},
      {itemTestMessage(8), "weatherRainMessageTitle", "weatherRainMsgMessage", "weatherMessageIcon.png"},
      {byLanguage, "english", "english", "updateMessageicon.png"},
      {itemTestMessage(11, 1), "", "", "pushmessageicon.png"},
      {itemTestMessage(11, 4), "recommendAppMessageMessageAppmarketTitle", "recommendAppMessageMessageAppmarket",
       "pushmessageicon.png"},
      {itemTestMessage(11, 5), "recommendAppMessageMessageJbTitle", "recommendAppMessageMessageJb", "pushmessageicon.png"},
      {serverRecommendation, "english", "", "pushmessageicon.png"},
      {itemTestMessage(12), "powerConsumptionAppMessageTitle", "powerConsumptionAppMessageContent",
       "powerconsumptionicon.png"},
      {itemTestMessage(13), "powerConsumptionUsingPromptAppMessageTitle", "powerConsumptionUsingPromptAppMessage",
       "powerconsumptionicon.png"},
      {itemTestMessage(14), "freeMemoryAppMessageTitle", "freeMemoryAppMessage", "freememory.png"},
      {itemTestMessage(15), "freeMemoryUsingPromptAppMessageTitle", "freeMemoryUsingPromptAppMessage", "freememory.png"},
      {itemTestMessage(16), "medal_get_new", "", "appmodule_messageCenter.png"},
      {itemTestMessage(17, 0), "recommendAppMessageMessageJbTitle", "recommendAppMessageMessageJb", "appmodule_cvnpro.png"},
      {itemTestMessage(17, 2), "recommendAppMessageMessageJbTitle", "recommendAppMessageMessageJb_Free",
       "appmodule_cvnpro.png"},
      {itemTestMessage(400, 3), "", "", "pushmessageicon.png"},
      {itemTestMessage(99), "", "", ""},
  };
  // Both come before the loop: the language picks the pack's text, and the titles of types 12 and
  // 13 are empty unless the switches show the cleaning module.
  platform::Languages::setPreferred({"en"});
  RemoteSwitchConfigManager::sharedSingleton()._doUpdateWithConfig(RemoteSwitchConfig::defaultConfig());
  for (const ItemTextCase& c : cases) {
    SCOPED_TRACE(c.message.description());
    // Each type reads its own key; the words come from the English table.
    EXPECT_EQ(MessagesItem::getMessageTitle(c.message), itemTestText(c.title));
    EXPECT_EQ(MessagesItem::getMessageContent(c.message), itemTestText(c.content));
    EXPECT_EQ(MessagesItem::iconName(c.message), c.icon);
  }
}

TEST(MessagesItemTexts, FormattedContentsFillInNamesCountsAndANumberDrawnOnEveryRead) {
  // Formats known to the test replace the table's own, so the finished sentences can be compared
  // whole.
  messages_testing::useEnglishStrings(
      "\"powerConsumptionAppMessageContent\" = \"%@ drain your battery\";\n"
      "\"medal_get_more_new_detail\" = \"%d new medals\";\n"
      "\"recommendAppMessageMessageJb_clear\" = \"frees %dMB\";\n");
  Value heavy = itemTestMessage(12);
  heavy.set("contents", Value::array({Value("Maps"), Value("Video"), Value("Game")}));
  EXPECT_EQ(MessagesItem::getMessageContent(heavy), "Maps, Video等 drain your battery");
  // With a single name there is no separator and no "等", as nothing was left out.
  heavy.set("contents", Value::array({Value("Maps")}));
  EXPECT_EQ(MessagesItem::getMessageContent(heavy), "Maps drain your battery");

  Value medals = itemTestMessage(16);
  // Any count above 1 takes the text with the number and needs no "info".
  medals.set("count", Value(3));
  EXPECT_EQ(MessagesItem::getMessageContent(medals), "3 new medals");

  // A seeded source draws the same numbers on every run, so the check that the reads differ cannot
  // fail by chance.
  platform::random::install(platform::random::makeSeededSource(7));
  std::set<std::string> seen;
  for (int read = 0; read < 20; ++read) {
    std::string text = MessagesItem::getMessageContent(itemTestMessage(17, 1));
    // A match at position 0 means the text starts with "frees ", which is 6 characters long. It is
    // asserted because stoi throws when no number follows; from "frees 137MB" it reads 137 and
    // stops at the "M".
    ASSERT_EQ(text.rfind("frees ", 0), 0u) << text;
    const int number = std::stoi(text.substr(6));
    EXPECT_GE(number, 120);
    EXPECT_LE(number, 199);
    seen.insert(text);
  }
  // The set keeps each text once, so more than one entry after 20 reads means the number was drawn
  // again.
  EXPECT_GT(seen.size(), 1u) << "a new number on each read";
}
