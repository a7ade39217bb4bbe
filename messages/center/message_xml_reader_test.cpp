// The store's own reader of a message's XML: for what property-list writers write it gives the
// platform reader's value to the bit, and anything else it leaves to the platform's reader.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "messages/center/message_reading_test_support.h"
#include "messages/center/message_store_file.h"
#include "messages/center/message_xml_reader.h"
#include "platform/foundation/property_list.h"

using platform::Value;

namespace {

// These must agree with what the store's writer puts around the messages. The first test finds and
// cuts an element by them, and the second wraps its own elements in them to make a whole file.
constexpr std::string_view kReaderFileHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
constexpr std::string_view kReaderFileTail = "</array>\n</plist>\n";

// The platform's reading of one message's element, as the store reads an element it leaves over.
Value platformReading(const std::string& element) {
  // The element stands directly in the plist, without the file's array, so the result is the
  // message's value itself and not an array of one. It is nil when the platform refuses the
  // element, which the second test relies on.
  return platform::readPropertyListData("<plist version=\"1.0\">" + element + "</plist>");
}

// Each round wraps the value in an array of one, so `levels` is the number of arrays around it and
// 0 gives the value back.
Value nestedIn(Value value, int levels) {
  for (int i = 0; i < levels; ++i) value = Value::array({value});
  return value;
}

}  // namespace

TEST(MessageXmlReader, WhatTheWriterWritesReadsAsThePlatformReadsIt) {
  // The cast keeps the low eight bits: i = 37 gives 259, stored as 3. As 7 is odd, the hundred
  // bytes all differ, and a lost or swapped byte shows.
  platform::Data hundred(100);
  for (std::size_t i = 0; i < hundred.size(); ++i) hundred[i] = static_cast<std::uint8_t>(i * 7);
  // The rows go to the edges of each kind: both ends of the 64-bit integers, the smallest positive
  // double, and -0.0, which == takes for 0.0. Data of 0, 1, 2 and 3 bytes needs no text, two "=",
  // one "=" and none, and the longer data is read at two depths of nesting.
  const Value messages[] = {
      Value::dictionary({{"type", Value(400)},
                         {"titles", Value::dictionary({{"en", Value("a&b<c>d\"e'f\tg\nh \xC3\xA9 \xE5\x86\xAC \xF0\x9F\x94\x8B")},
                                                       {"k&<>", Value("")},
                                                       {"", Value("empty key")}})},
                         {"new", Value(true)},
                         {"old", Value(false)},
                         {"id", Value(static_cast<std::uint64_t>(787654321123456ull))},
                         {"date", Value(platform::Date{800000000.123456})}}),
      Value::array({Value(-1), Value(0), Value(std::numeric_limits<std::int64_t>::min()),
                    Value(std::numeric_limits<std::int64_t>::max())}),
      Value::array({Value(0.1), Value(3.0), Value(1e300), Value(-0.0), Value(1.0 / 3), Value(-2.5e-300), Value(5e-324)}),
      Value::array({Value(platform::Date{-800000000.5}), Value(platform::Date{0}), Value(platform::Date{2147483647}),
                    Value(platform::Date{-2147483648.0}), Value(platform::Date{-978307200}), Value(platform::Date{5097600})}),
      Value::array({Value(platform::Data{}), Value(platform::Data{1}), Value(platform::Data{1, 2}),
                    Value(platform::Data{255, 254, 253}), nestedIn(Value(hundred), 3), nestedIn(Value(hundred), 12)}),
      Value::dictionary({{"empty", Value::dictionary({})}, {"none", Value::array({})}, {"deep", nestedIn(Value(1), 100)}}),
      Value("a message that is no dictionary"),
  };
  for (const Value& message : messages) {
    SCOPED_TRACE(message.description().substr(0, 200));
    const std::optional<std::string> file = message_store::fileBytes({message}, nullptr);
    ASSERT_TRUE(file);
    // The last 8 characters of the head are "<array>\n". The first match is the outer array even
    // when the message is an array itself, because its own tag comes later.
    const std::size_t start = file->find(kReaderFileHead.substr(kReaderFileHead.size() - 8)) + 8;
    // The tail's length is taken off the end, so the cut keeps the line end after the message's
    // close tag. That is why tabs and newlines may still follow `end` below.
    const std::string element = file->substr(start, file->size() - kReaderFileTail.size() - start);
    std::size_t end = 0;
    const std::optional<Value> read = message_store::readPlainMessage(element, end);
    ASSERT_TRUE(read) << element.substr(0, 300);
    EXPECT_EQ(element.find_first_not_of("\t\n", end), std::string::npos) << "it ends after the element";
    // The same value is checked twice: against the platform's reading of the element alone, then
    // through the store's reading of the whole file.
    EXPECT_TRUE(messages_testing::identicalValues(*read, platformReading(element)));
    EXPECT_TRUE(messages_testing::identicalValues(*read, message_store::readBytes(*file).messages.at(0)));
  }
}

// Spellings the writers do not use: the store's reader leaves each to the platform's reader, so the
// file gives what the platform reads of it, or nothing where the platform reads nothing.
TEST(MessageXmlReader, OtherSpellingsAreLeftToThePlatformsReader) {
  // Some are valid in another spelling, others are wrong. "AB==" has bits left over after its one
  // byte, where an encoder writes "AA=="; 18446744073709551615 is 2^64 - 1, past the signed range;
  // 1e400 is past the largest double; February has no 30th.
  const std::string elements[] = {
      "<dict><!-- a note --><key>a</key><integer>1</integer></dict>",
      "<string>&#65;&#x42;</string>",
      "<string><![CDATA[a<b]]></string>",
      "<string>a\r\nb</string>",
      "<string>a>b</string>",
      "<string>&nbsp;</string>",
      "<string/>",
      "<string>bad \xFF byte</string>",
      "<dict a=\"1\"><key>k</key><true/></dict>",
      "<true></true>",
      "<dict><key>a</key><true/><key>a</key><false/></dict>",
      "<dict><key>a</key></dict>",
      "<integer>0x10</integer>",
      "<integer>010</integer>",
      "<integer> 5</integer>",
      "<integer>-0</integer>",
      "<integer>18446744073709551615</integer>",
      "<integer>12abc</integer>",
      "<real>nan</real>",
      "<real>+infinity</real>",
      "<real>.5</real>",
      "<real>1e400</real>",
      "<date>2020-02-30T00:00:00Z</date>",
      "<date>2100-01-01T00:00:00Z</date>",
      "<date>2020-01-01 00:00:00</date>",
      "<data>AB==</data>",
      "<data>AA=A</data>",
      "<data>AAA</data>",
      "<data>AA==AAAA</data>",
      "<plist><true/></plist>",
  };
  for (const std::string& element : elements) {
    SCOPED_TRACE(element);
    std::size_t end = 0;
    EXPECT_FALSE(message_store::readPlainMessage(element, end));
    // The expected result is asked of the platform at run time, so the list need not say which
    // spellings it accepts.
    const Value platformValue = platformReading(element);
    const message_store::Reading reading =
        message_store::readBytes(std::string(kReaderFileHead) + element + std::string(kReaderFileTail));
    // A refused element must leave no message and a reading that is not whole, so the loss is
    // reported. An accepted one must be the only message, which is asserted before it is indexed.
    if (platformValue.isNil()) {
      EXPECT_TRUE(reading.messages.empty());
      EXPECT_FALSE(reading.whole());
    } else {
      ASSERT_EQ(reading.messages.size(), 1u);
      EXPECT_TRUE(messages_testing::identicalValues(reading.messages[0], platformValue));
    }
  }
}
