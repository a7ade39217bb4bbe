// The message store's file lies in Documents, where a restore or another program may leave
// anything. Whatever it holds: the store's reader takes what it can without harm, the bound leaves
// a list the writer can write, the texts the store's readers show answer for every message, the
// written file is no larger than the bound counted, and it reads back whole with as many messages.
// The store's own reader of one message gives what the platform's reader gives, to the bit, or
// leaves the message to it.
//
// The store reads and writes its file through these functions; an input touches nothing else, so
// nothing is reset between inputs and no file is written.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "messages/center/message_reading_test_support.h"
#include "messages/center/message_store_file.h"
#include "messages/center/message_xml_reader.h"
#include "messages/center/messages_item.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array><dict><key>type</key>)"
      R"(<integer>10</integer><key>new</key><true/><key>id</key><integer>1</integer><key>titles</key>)"
      R"(<dict><key>en</key><string>New</string></dict><key>langindexs</key><array><string>en</string></array>)"
      R"(</dict></array></plist>)",
      R"(<plist version="1.0"><dict><key>type</key><string>x</string></dict></plist>)",
      R"(<plist version="1.0"><array><dict><key>type</key><integer>1</integer></dict><dict><key>t</key></plist>)",
      "<dict>\n\t<key>d</key>\n\t<date>2020-02-29T23:59:59Z</date>\n\t<key>r</key>\n\t<real>-1.5e-07</real>\n"
      "\t<key>x</key>\n\t<data>\n\tAAEC\n\t</data>\n\t<key>s</key>\n\t<string>a &amp; b</string>\n</dict>\n",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t plainEnd = 0;
  if (const std::optional<platform::Value> plain = message_store::readPlainMessage(bytes, plainEnd)) {
    const std::string wrapped = "<plist version=\"1.0\">" + std::string(bytes.substr(0, plainEnd)) + "</plist>";
    if (!messages_testing::identicalValues(*plain, platform::readPropertyListData(wrapped))) __builtin_trap();
  }
  message_store::Reading reading = message_store::readBytes(bytes);
  platform::Array& messages = reading.messages;
  message_store::keepWithinBound(messages);
  for (const platform::Value& message : messages) {
    (void)MessagesItem::isVisible(message);
    (void)MessagesItem::getMessageContent(message);
    (void)MessagesItem::getMessageIsNew(message);
  }
  std::string error;
  const std::optional<std::string> written = message_store::fileBytes(messages, &error);
  if (!written) __builtin_trap();  // what loads must save
  if (written->size() > message_store::estimatedFileBytes(messages)) __builtin_trap();
  const message_store::Reading again = message_store::readBytes(*written);
  if (!again.whole() || again.messages.size() != messages.size()) __builtin_trap();
  return 0;
}
