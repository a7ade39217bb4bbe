// The store's messages read from the XML layout property-list writers write, without the library's
// tree; anything outside that layout is left to the platform's reader.

#include "messages/center/message_xml_reader.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "messages/center/message_store_file.h"
#include "platform/foundation/utf8.h"

using platform::Value;

namespace message_store {

namespace {

// The store's messages sit one level below the list, which sits below <plist>; deeper ones are
// left to the platform's reader, which knows its own limit exactly.
constexpr int kPlainMostDepth = kMaximumMessageHeight - 2;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An ASCII character that stands for itself in a text, as the writers write it.
bool isPlainAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x80 && byte != 0 && c != '\r' && c != '&' && c != '>';
}

int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Base64 as the writers write it: whole groups of four, the last one padded, split by blanks.
// Nothing for any other spelling (loose bits set in the last digit, digits after the padding), which
// readers may take apart in ways of their own.
std::optional<platform::Data> plainBase64(std::string_view text) {
  platform::Data bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int digits = 0;
  int padding = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    const int digit = c == '=' ? 0 : base64Digit(c);
    if (digit < 0 || (c != '=' && padding > 0)) return std::nullopt;
    padding += c == '=' ? 1 : 0;
    group = (group << 6) | static_cast<std::uint32_t>(digit);
    if (++digits < 4) continue;
    if (padding > 2 || (padding == 2 && (group & 0xFFFF) != 0) || (padding == 1 && (group & 0xFF) != 0)) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
    group = 0;
    digits = 0;
  }
  if (digits != 0) return std::nullopt;
  return bytes;
}

// "0", or digits without a leading zero, with an optional minus, within 64 bits signed.
std::optional<std::int64_t> plainInteger(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || (digits[0] == '0' && (digits.size() > 1 || digits != text))) return std::nullopt;
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// A decimal number (digits, a point, an exponent); not the spellings of infinities or NaN.
std::optional<double> plainReal(std::string_view text) {
  if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return std::nullopt;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return std::nullopt;
  }
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::optional<int> fixedDigits(std::string_view text, std::size_t at, std::size_t count) {
  int number = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
std::int64_t daysSince1970(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// "YYYY-MM-DDTHH:MM:SSZ" of a real day and time, within the 32-bit seconds around 2001 that the
// platform's reader keeps.
std::optional<platform::Date> plainDate(std::string_view text) {
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z') {
    return std::nullopt;
  }
  const auto year = fixedDigits(text, 0, 4), month = fixedDigits(text, 5, 2), day = fixedDigits(text, 8, 2);
  const auto hour = fixedDigits(text, 11, 2), minute = fixedDigits(text, 14, 2), second = fixedDigits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 || *day < 1 ||
      *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  const std::int64_t since1970 = daysSince1970(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second;
  const std::int64_t since2001 = since1970 - static_cast<std::int64_t>(platform::Date::kSince1970To2001);
  if (since2001 < std::numeric_limits<std::int32_t>::min() || since2001 > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return platform::Date{static_cast<double>(since2001)};
}

class PlainMessageParser {
 public:
  explicit PlainMessageParser(std::string_view bytes) : bytes_(bytes) {}

  std::optional<Value> parseFirst(std::size_t& end) {
    Value message;
    if (!parseValue(message, 0)) return std::nullopt;
    end = at_;
    return message;
  }

 private:
  enum class TagKind { Open, Empty };
  struct Tag {
    TagKind kind = TagKind::Open;
    std::string_view name;
  };

  void skipBlanks() {
    while (at_ < bytes_.size() && isBlank(bytes_[at_])) ++at_;
  }

  // An open or empty tag without attributes.
  std::optional<Tag> openTag() {
    if (at_ >= bytes_.size() || bytes_[at_] != '<') return std::nullopt;
    std::size_t end = at_ + 1;
    while (end < bytes_.size() && bytes_[end] >= 'a' && bytes_[end] <= 'z') ++end;
    Tag tag{TagKind::Open, bytes_.substr(at_ + 1, end - at_ - 1)};
    if (bytes_.substr(end).starts_with("/>")) {
      tag.kind = TagKind::Empty;
      end += 1;
    }
    if (tag.name.empty() || end >= bytes_.size() || bytes_[end] != '>') return std::nullopt;
    at_ = end + 1;
    return tag;
  }

  bool closeTag(std::string_view name) {
    const std::string_view rest = bytes_.substr(at_);
    if (rest.size() < name.size() + 3 || !rest.starts_with("</") || rest.substr(2, name.size()) != name ||
        rest[name.size() + 2] != '>') {
      return false;
    }
    at_ += name.size() + 3;
    return true;
  }

  // The character data up to the element's close tag, as it stands in the file.
  std::optional<std::string_view> rawContent(std::string_view name) {
    const std::size_t end = bytes_.find('<', at_);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view content = bytes_.substr(at_, end - at_);
    at_ = end;
    if (!closeTag(name)) return std::nullopt;
    return content;
  }

  // A text: well-formed UTF-8 without NUL, carriage return or a bare '>', and with only the five
  // named entities. Runs of plain ASCII go in whole.
  std::optional<std::string> text(std::string_view name) {
    const std::optional<std::string_view> content = rawContent(name);
    if (!content) return std::nullopt;
    std::string out;
    out.reserve(content->size());
    std::size_t at = 0;
    while (at < content->size()) {
      std::size_t run = at;
      while (run < content->size() && isPlainAscii((*content)[run])) ++run;
      out.append(*content, at, run - at);
      at = run;
      if (at == content->size()) break;
      const std::size_t start = at;
      if ((*content)[at] == '&') {
        if (!appendEntity(*content, at, out)) return std::nullopt;
      } else if (static_cast<unsigned char>((*content)[at]) >= 0x80 && platform::decodeUtf8(*content, at)) {
        out.append(*content, start, at - start);
      } else {
        return std::nullopt;  // NUL, '\r', '>' or bytes that are not UTF-8
      }
    }
    return out;
  }

  static bool appendEntity(std::string_view content, std::size_t& at, std::string& out) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& [entity, character] : kEntities) {
      if (content.substr(at).starts_with(entity)) {
        out += character;
        at += entity.size();
        return true;
      }
    }
    return false;
  }

  bool parseValue(Value& out, int depth) {
    if (++values_ > kMaximumMessageValues || depth > kPlainMostDepth) return false;
    skipBlanks();
    const std::optional<Tag> tag = openTag();
    if (!tag) return false;
    if (tag->kind == TagKind::Empty) return emptyElement(tag->name, out);
    if (tag->name == "dict") return parseDictionary(out, depth);
    if (tag->name == "array") return parseArray(out, depth);
    if (tag->name == "string") return assign(text("string"), out);
    return parseScalar(tag->name, out);
  }

  template <class T>
  static bool assign(std::optional<T> read, Value& out) {
    if (!read) return false;
    out = Value(std::move(*read));
    return true;
  }

  static bool emptyElement(std::string_view name, Value& out) {
    if (name == "true" || name == "false") out = Value(name == "true");
    else if (name == "array") out = Value(platform::Array{});
    else if (name == "dict") out = Value(platform::Dictionary{});
    else return false;
    return true;
  }

  bool parseScalar(std::string_view name, Value& out) {
    const std::optional<std::string_view> content = rawContent(name);
    if (!content) return false;
    if (name == "integer") return assign(plainInteger(*content), out);
    if (name == "real") return assign(plainReal(*content), out);
    if (name == "date") return assign(plainDate(*content), out);
    if (name == "data") return assign(plainBase64(*content), out);
    return false;
  }

  bool atCloseTag() {
    skipBlanks();
    return bytes_.substr(at_).starts_with("</");
  }

  bool parseArray(Value& out, int depth) {
    platform::Array items;
    while (!atCloseTag()) {
      if (!parseValue(items.emplace_back(), depth + 1)) return false;
    }
    out = Value(std::move(items));
    return closeTag("array");
  }

  // Keys come in the writers' sorted order, so each goes in at the end; a key given twice is left
  // to the platform's reader.
  bool parseDictionary(Value& out, int depth) {
    platform::Dictionary entries;
    while (!atCloseTag()) {
      const std::optional<Tag> tag = openTag();
      if (!tag || tag->kind != TagKind::Open || tag->name != "key" || ++values_ > kMaximumMessageValues) return false;
      std::optional<std::string> key = text("key");
      if (!key) return false;
      const std::size_t before = entries.size();
      auto entry = entries.emplace_hint(entries.end(), std::move(*key), Value());
      if (entries.size() == before || !parseValue(entry->second, depth + 1)) return false;
    }
    out = Value(std::move(entries));
    return closeTag("dict");
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
  std::uint64_t values_ = 0;
};

}  // namespace

std::optional<Value> readPlainMessage(std::string_view bytes, std::size_t& end) {
  return PlainMessageParser(bytes).parseFirst(end);
}

}  // namespace message_store
