// The message store's file: what a message costs in it, the bound the writer keeps, and the
// file written straight from the list and put in place. The reader is message_store_reading.cpp,
// the writer that orders the writes message_store_writer.cpp.

#include "messages/center/message_store_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

#include "messages/center/messages_item.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/utf8.h"

using platform::Array;
using platform::Value;

namespace message_store {

namespace {

// --- What a message costs -------------------------------------------------------------------------
// The XML writer puts every value on lines of its own, indented by one tab a level, a dictionary's
// key on the line before its value; data is base64 on lines of 76 characters less 8 for each tab
// (at most 8 tabs). The sizes below are each line's most: tags, tabs and newline.

constexpr std::size_t kTextLine = 17 + 1;      // <string></string>
constexpr std::size_t kKeyLine = 11 + 1;       // <key></key>
constexpr std::size_t kIntegerLine = 19 + 20 + 1;
constexpr std::size_t kRealLine = 13 + 32 + 1;
constexpr std::size_t kDateLine = 13 + 20 + 1;
constexpr std::size_t kBoolLine = 8 + 1;       // <false/>
constexpr std::size_t kEmptyListLine = 8 + 1;  // <array/>
constexpr std::size_t kOpenListLine = 7 + 1;   // <array>
constexpr std::size_t kCloseListLine = 8 + 1;  // </array>
constexpr std::size_t kDataTagLines = 6 + 1 + 7 + 1;
constexpr int kMostDataTabs = 8;
constexpr std::size_t kDataLineWidth = 76;
// The XML declaration, the document type, and the <plist> and <array> lines around the messages.
constexpr std::size_t kFrameBytes = 256;

// The bytes a text takes in the file, and whether the writer takes it (it refuses texts that are
// not UTF-8 or hold a NUL). The writer escapes & < >; quotes are counted as escaped too, as another
// writer may. Plain ASCII, nearly every byte, is counted without decoding.
struct TextMeasure {
  std::size_t bytes = 0;
  bool writable = true;
};

TextMeasure measureText(std::string_view text) {
  TextMeasure measure{text.size(), true};
  std::size_t at = 0;
  while (at < text.size()) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      measure.writable = measure.writable && platform::decodeUtf8(text, at).has_value();
      if (!measure.writable) ++at;
      continue;
    }
    if (c == 0) measure.writable = false;
    if (c == '&') measure.bytes += 4;
    if (c == '<' || c == '>') measure.bytes += 3;
    if (c == '"' || c == '\'') measure.bytes += 5;
    ++at;
  }
  return measure;
}

bool isWritableDate(platform::Date date) {
  const double seconds = std::trunc(date.sinceReferenceDate);
  return std::isfinite(seconds) && seconds >= std::numeric_limits<std::int32_t>::min() &&
         seconds <= std::numeric_limits<std::int32_t>::max();
}

std::size_t dataBytes(std::size_t size, int depth) {
  const std::size_t tabs = static_cast<std::size_t>(std::min(depth, kMostDataTabs));
  const std::size_t base64 = (size + 2) / 3 * 4;
  const std::size_t lines = base64 / (kDataLineWidth - 8 * tabs) + 1;
  return 2 * static_cast<std::size_t>(depth) + kDataTagLines + base64 + lines * (tabs + 1);
}

class CostWalk {
 public:
  MessageCost cost;
  bool writable = true;

  // The height of the value (0 for one that holds nothing).
  int add(const Value& value, int depth) {
    ++cost.values;
    const auto tabs = static_cast<std::size_t>(depth);
    switch (value.kind()) {
      case Value::Kind::Bool: cost.bytes += tabs + kBoolLine; return 0;
      case Value::Kind::Integer: cost.bytes += tabs + kIntegerLine; return 0;
      case Value::Kind::Real: cost.bytes += tabs + kRealLine; return 0;
      case Value::Kind::Date:
        writable = writable && isWritableDate(value.date());
        cost.bytes += tabs + kDateLine;
        return 0;
      case Value::Kind::Text: addText(value.text(), tabs + kTextLine); return 0;
      case Value::Kind::Data: cost.bytes += dataBytes(value.data().size(), depth); return 0;
      case Value::Kind::Array: return addArray(value.arrayItems(), depth);
      case Value::Kind::Dictionary: return addDictionary(value.dictionaryItems(), depth);
      default: writable = false; return 0;  // nil, the null placeholder, objects
    }
  }

 private:
  void addText(std::string_view text, std::size_t lineBytes) {
    const TextMeasure measure = measureText(text);
    writable = writable && measure.writable;
    cost.bytes += lineBytes + measure.bytes;
  }

  void addListLines(bool empty, int depth) {
    const auto tabs = static_cast<std::size_t>(depth);
    cost.bytes += empty ? tabs + kEmptyListLine : 2 * tabs + kOpenListLine + kCloseListLine;
  }

  int addArray(const Array& items, int depth) {
    addListLines(items.empty(), depth);
    int height = 0;
    for (const Value& item : items) height = std::max(height, add(item, depth + 1) + 1);
    return height;
  }

  int addDictionary(const platform::Dictionary& entries, int depth) {
    addListLines(entries.empty(), depth);
    int height = 0;
    for (const auto& [key, item] : entries) {
      ++cost.values;  // the <key> element
      addText(key, static_cast<std::size_t>(depth + 1) + kKeyLine);
      height = std::max(height, add(item, depth + 1) + 1);
    }
    return height;
  }
};

// Many come at a time from the servers' lists; the rest are one of a kind each.
bool isServerMessage(const Value& message) {
  const int type = MessagesItem::type(message);
  return type == MessageType::Push || type == MessageType::AppModuleNews;
}

// Marks messages from the oldest (the list's end) on, those the rule picks, while the file is over
// the bound.
void markOldestWhileOver(const Array& messages, const std::vector<MessageCost>& costs, std::vector<bool>& dropped,
                         std::size_t& total, bool serverOnly) {
  for (std::size_t i = messages.size(); i-- > 0 && total > kMaximumFileBytes;) {
    if (dropped[i] || (serverOnly && !isServerMessage(messages[i]))) continue;
    dropped[i] = true;
    total -= costs[i].bytes;
  }
}

// --- Writing ------------------------------------------------------------------------------------------
// The file is written straight from the list, in the layout of the platform's property-list writer
// (the same bytes): going through the library's own tree took seconds for a long list, its
// dictionaries being built one key at a time.

constexpr std::string_view kFileHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
constexpr std::string_view kFileTail = "</plist>\n";

void appendBase64Lines(std::string& out, const platform::Data& bytes, int depth) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string base64;
  base64.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
    base64 += kDigits[(group >> 18) & 63];
    base64 += kDigits[(group >> 12) & 63];
    base64 += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    base64 += left > 2 ? kDigits[group & 63] : '=';
  }
  const auto tabs = static_cast<std::size_t>(std::min(depth, kMostDataTabs));
  const std::size_t width = kDataLineWidth - 8 * tabs;
  for (std::size_t at = 0; at < base64.size(); at += width) {
    out.append(tabs, '\t');
    out.append(base64, at, width);
    out += '\n';
  }
}

// The runs between escaped characters go in whole, not a byte at a time: a long list holds tens of
// megabytes of text.
void appendEscaped(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t special = std::min(text.find_first_of("&<>", at), text.size());
    out.append(text, at, special - at);
    if (special == text.size()) break;
    out += text[special] == '&' ? "&amp;" : text[special] == '<' ? "&lt;" : "&gt;";
    at = special + 1;
  }
}

std::string realText(double real) {
  if (std::isnan(real)) return "nan";
  if (std::isinf(real)) return real > 0 ? "+infinity" : "-infinity";
  if (real == 0) return "0.0";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", real);
  return text;
}

// The date to the second, as the platform's writer keeps it: its seconds and microseconds joined,
// then cut toward zero.
std::string dateText(platform::Date date) {
  const double seconds = std::trunc(date.sinceReferenceDate);
  const double micros = static_cast<double>(std::lround((date.sinceReferenceDate - seconds) * 1e6));
  const auto since1970 = static_cast<std::time_t>(std::trunc(seconds + micros / 1e6)) +
                         static_cast<std::time_t>(platform::Date::kSince1970To2001);
  std::tm parts{};
  gmtime_r(&since1970, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

class XmlWriter {
 public:
  std::string out;
  std::string problem;  // why the list cannot be written; empty while it can
  bool abandoned = false;

  // The file's list, depth 0, with goOn asked before each message.
  bool addMessages(const Array& messages, const GoOn& goOn) {
    if (messages.empty()) return line(0, "<array/>");
    line(0, "<array>");
    for (const Value& message : messages) {
      abandoned = goOn && !goOn();
      if (abandoned) return refuse("the write was abandoned");
      if (!add(message, 1)) return false;
    }
    return line(0, "</array>");
  }

  // False, with the problem, at a value a property list cannot hold.
  bool add(const Value& value, int depth) {
    if (depth > platform::kPropertyListMaximumDepth) return refuse("nesting is too deep");
    const auto tabs = static_cast<std::size_t>(depth);
    switch (value.kind()) {
      case Value::Kind::Bool: return line(tabs, value.boolValue() ? "<true/>" : "<false/>");
      case Value::Kind::Integer: return element(tabs, "integer", std::to_string(value.integerValue()));
      case Value::Kind::Real: return element(tabs, "real", realText(value.doubleValue()));
      case Value::Kind::Date:
        if (!isWritableDate(value.date())) return refuse("a date lies too far from 2001");
        return element(tabs, "date", dateText(value.date()));
      case Value::Kind::Text: return addText(tabs, "string", value.text());
      case Value::Kind::Data: return addData(tabs, value.data(), depth);
      case Value::Kind::Array: return addArray(tabs, value.arrayItems(), depth);
      case Value::Kind::Dictionary: return addDictionary(tabs, value.dictionaryItems(), depth);
      default: return refuse("a property list cannot hold nil, the null placeholder or an object");
    }
  }

 private:
  bool refuse(std::string why) {
    problem = std::move(why);
    return false;
  }

  bool line(std::size_t tabs, std::string_view text) {
    out.append(tabs, '\t');
    out.append(text);
    out += '\n';
    return true;
  }

  bool element(std::size_t tabs, std::string_view tag, std::string_view text) {
    out.append(tabs, '\t');
    out.append("<").append(tag).append(">").append(text).append("</").append(tag).append(">\n");
    return true;
  }

  bool addText(std::size_t tabs, std::string_view tag, std::string_view text) {
    if (!measureText(text).writable) return refuse("a text is not UTF-8 or holds a NUL");
    out.append(tabs, '\t');
    out.append("<").append(tag).append(">");
    appendEscaped(out, text);
    out.append("</").append(tag).append(">\n");
    return true;
  }

  bool addData(std::size_t tabs, const platform::Data& bytes, int depth) {
    line(tabs, "<data>");
    appendBase64Lines(out, bytes, depth);
    return line(tabs, "</data>");
  }

  bool addArray(std::size_t tabs, const Array& items, int depth) {
    if (items.empty()) return line(tabs, "<array/>");
    line(tabs, "<array>");
    for (const Value& item : items) {
      if (!add(item, depth + 1)) return false;
    }
    return line(tabs, "</array>");
  }

  bool addDictionary(std::size_t tabs, const platform::Dictionary& entries, int depth) {
    if (entries.empty()) return line(tabs, "<dict/>");
    line(tabs, "<dict>");
    for (const auto& [key, item] : entries) {
      if (!addText(tabs + 1, "key", key) || !add(item, depth + 1)) return false;
    }
    return line(tabs, "</dict>");
  }
};

// The file's bytes in the writer's out; nothing, with the reason in error, when the list cannot be
// written, passes the bound or goOn abandons it (writer.abandoned).
std::optional<std::string> encodeFile(const Array& messages, const GoOn& goOn, XmlWriter& writer, std::string* error) {
  writer.out.append(kFileHead);
  if (!writer.addMessages(messages, goOn)) {
    if (error) *error = writer.problem;
    return std::nullopt;
  }
  writer.out.append(kFileTail);
  if (writer.out.size() > kMaximumFileBytes) {
    if (error) *error = std::to_string(writer.out.size()) + " bytes pass the store's bound";
    return std::nullopt;
  }
  return std::move(writer.out);
}

// Flushes the file at the path to disk.
bool flushToDisk(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  const bool flushed = ::fsync(file) == 0;
  return ::close(file) == 0 && flushed;
}

// The bytes put in place of the file atomically, flushed as writeAtomically does. The flush of the
// new file is its longest part while other programs write (a journal commit, a second and more), so
// goOn is asked before it and before the rename: abandoned, the temporary file goes and the file
// keeps what it held.
bool putInPlace(const std::string& path, std::string_view bytes, const GoOn& goOn, bool& abandoned,
                std::string& error) {
  const std::filesystem::path target(path);
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  const std::string temporary = platform::files::writeTemporaryFile(folder, target.filename().string(), bytes, 0644,
                                                                    &error, platform::files::Durability::Replaceable);
  if (temporary.empty()) return false;
  abandoned = goOn && !goOn();
  const bool flushed = !abandoned && flushToDisk(temporary);
  abandoned = abandoned || (goOn && !goOn());
  if (!flushed || abandoned || ::rename(temporary.c_str(), path.c_str()) != 0) {
    if (!abandoned) error = "put " + temporary + " in place: " + std::strerror(errno);
    ::unlink(temporary.c_str());
    return false;
  }
  flushToDisk(folder);  // the rename itself; the new file is in place either way
  return true;
}

}  // namespace

MessageCost measureMessage(const Value& message) {
  CostWalk walk;
  walk.cost.height = walk.add(message, 1);
  walk.cost.writable = walk.writable;
  return walk.cost;
}

std::size_t fileFrameBytes() { return kFrameBytes; }

std::size_t estimatedFileBytes(const Array& messages) {
  std::size_t total = kFrameBytes;
  for (const Value& message : messages) total += measureMessage(message).bytes;
  return total;
}

Trim keepWithinBound(Array& messages) {
  std::vector<MessageCost> costs;
  costs.reserve(messages.size());
  std::vector<bool> dropped(messages.size(), false);
  std::size_t total = kFrameBytes;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    costs.push_back(measureMessage(messages[i]));
    dropped[i] = !costs[i].fitsAlone();
    if (!dropped[i]) total += costs[i].bytes;
  }
  markOldestWhileOver(messages, costs, dropped, total, true);
  markOldestWhileOver(messages, costs, dropped, total, false);
  std::size_t index = 0;
  const std::size_t before = messages.size();
  std::erase_if(messages, [&dropped, &index](const Value&) { return dropped[index++]; });
  return Trim{before - messages.size(), total};
}
std::optional<std::string> fileBytes(const Array& messages, std::string* error) {
  XmlWriter writer;
  return encodeFile(messages, {}, writer, error);
}

}  // namespace message_store

bool message_store::writeFile(const std::string& path, const Array& messages, const GoOn& goOn) {
  std::string error;
  XmlWriter writer;
  std::optional<std::string> bytes = encodeFile(messages, goOn, writer, &error);
  bool abandoned = writer.abandoned;
  if (bytes && putInPlace(path, *bytes, goOn, abandoned, error)) return true;
  if (abandoned) return false;
  // The list in memory stays as it is; the next change tries again.
  platform::log("messages", "cannot write the message store " + path + ": " + error);
  return false;
}
