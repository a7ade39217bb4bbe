/*
 * Turns property list bytes into Value trees and back, with libplist doing the parsing and
 * encoding. On the way in, the raw bytes pass the size, text and bounds checks before the library
 * sees them; the node tree is then copied recursively into values and freed. On the way out,
 * PlistBuilder makes a node tree from a value, which is encoded to bytes and, for files, written
 * atomically. Readers report failure as a nil Value, writers as an empty or false result with a
 * reason in the optional error text.
 */
#include "platform/foundation/property_list.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include <plist/plist.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list_bounds.h"
#include "platform/foundation/utf8.h"

namespace platform {

namespace {

// Freeing a node frees everything below it, so a PlistNode may hold only a root or a node not yet
// attached to a parent.
struct PlistFree {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

// For the iterators and dictionary keys, which the library allocates and leaves to the caller to
// free.
struct MallocFree {
  void operator()(void* p) const { std::free(p); }
};

void setError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// ---- Reading ----

// Texts as a file can carry them but the writer cannot: ill-formed UTF-8 and NUL characters read
// as U+FFFD, so whatever was read can be written back (a damaged name is kept, not the file lost).
std::string writableText(std::string_view text) {
  std::string readable = replacingIllFormedUtf8(text);
  std::string out;
  out.reserve(readable.size());
  for (char c : readable) {
    // NUL is well-formed UTF-8, so it needs this pass of its own.
    if (c == 0) {
      appendUtf8(out, 0xFFFD);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Declared ahead because containers and their items convert through each other. The depth is the
// number of containers above the node.
bool toValue(plist_t node, int depth, Value& out);

bool arrayToValue(plist_t node, int depth, Value& out) {
  Array items;
  items.reserve(plist_array_get_size(node));
  plist_array_iter raw = nullptr;
  plist_array_new_iter(node, &raw);
  std::unique_ptr<void, MallocFree> iter(raw);
  for (;;) {
    plist_t item = nullptr;
    plist_array_next_item(node, raw, &item);
    if (!item) break;
    // One item that cannot be converted fails the whole array, and out is left untouched.
    if (!toValue(item, depth + 1, items.emplace_back())) return false;
  }
  out = Value(std::move(items));
  return true;
}

bool dictionaryToValue(plist_t node, int depth, Value& out) {
  Dictionary entries;
  plist_dict_iter raw = nullptr;
  plist_dict_new_iter(node, &raw);
  std::unique_ptr<void, MallocFree> iter(raw);
  for (;;) {
    char* rawKey = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, raw, &rawKey, &item);
    std::unique_ptr<char, MallocFree> key(rawKey);
    // A null key marks the end of the dictionary; each key before it is freed at the end of its
    // round.
    if (!key) break;
    Value converted;
    if (!toValue(item, depth + 1, converted)) return false;
    // Two damaged keys can become the same text once repaired; the later entry then replaces the
    // earlier one.
    entries.insert_or_assign(writableText(key.get()), std::move(converted));
  }
  out = Value(std::move(entries));
  return true;
}

Value dateToValue(plist_t node) {
  std::int32_t seconds = 0;
  std::int32_t micros = 0;
  plist_get_date_val(node, &seconds, &micros);
  // The library hands the fraction back without its sign; it follows the seconds'. (A date less
  // than a second before 2001 therefore reads as the same distance after it.)
  double fraction = micros / 1e6;
  // Seconds of -5 with 250000 microseconds give -5.25, not -4.75.
  return Value(Date{seconds < 0 ? seconds - fraction : seconds + fraction});
}

// Converts one node and, through the container functions, all below it. The root has depth 0, so a
// node with 512 containers above it still converts and one deeper fails. A false result travels up
// through every level, so a list is read whole or not at all.
bool toValue(plist_t node, int depth, Value& out) {
  if (!node || depth > kPropertyListMaximumDepth) return false;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t b = 0;
      plist_get_bool_val(node, &b);
      out = Value(b != 0);
      return true;
    }
    case PLIST_UINT: {
      // Negative integers come back as their two's complement.
      std::uint64_t u = 0;
      plist_get_uint_val(node, &u);
      out = Value(static_cast<long long>(u));
      return true;
    }
    case PLIST_UID: {
      // Object references of foreign keyed archives read as the plain numbers they hold.
      std::uint64_t u = 0;
      plist_get_uid_val(node, &u);
      out = Value(static_cast<long long>(u));
      return true;
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      out = Value(d);
      return true;
    }
    case PLIST_STRING: {
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      out = Value(writableText(std::string_view(text ? text : "", text ? length : 0)));
      return true;
    }
    case PLIST_DATE:
      out = dateToValue(node);
      return true;
    case PLIST_DATA: {
      std::uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
      // A null pointer gives empty data, so no range is formed from it.
      out = Value(bytes ? Data(begin, begin + length) : Data{});
      return true;
    }
    case PLIST_ARRAY:
      return arrayToValue(node, depth, out);
    case PLIST_DICT:
      return dictionaryToValue(node, depth, out);
    default:
      // A node type with no counterpart among the values fails the whole read instead of being
      // skipped.
      return false;
  }
}

bool rootMatches(const Value& v, PropertyListRoot expected) {
  switch (expected) {
    case PropertyListRoot::Dictionary:
      return v.isDictionary();
    case PropertyListRoot::Array:
      return v.isArray();
    default:
      return true;
  }
}

// The caller makes sure that at + size lies within the bytes and that size is at most 8. The bytes
// 01 02 give 258.
std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The library aborts the process when it meets a UTF-16 key holding U+0000 in a binary list, so
// such lists are turned away before it sees them. Anything else malformed is left to the library,
// which reports it. Texts of a sound list never overlap, so reading more text than the list holds
// means overlapping offsets: that is damage too, and stops the scan from running away.
bool holdsUTF16TextWithNul(std::string_view bytes) {
  constexpr std::size_t kHeader = 8;
  constexpr std::size_t kTrailer = 32;
  if (bytes.size() < kHeader + kTrailer || bytes.substr(0, kHeader) != "bplist00") return false;
  std::size_t trailer = bytes.size() - kTrailer;
  auto offsetSize = static_cast<std::size_t>(static_cast<unsigned char>(bytes[trailer + 6]));
  std::uint64_t objects = bigEndian(bytes, trailer + 8, 8);
  std::uint64_t table = bigEndian(bytes, trailer + 24, 8);
  // Dividing the room instead of multiplying the count keeps a huge count from overflowing. With
  // the table at 90, the trailer at 100 and two-byte offsets, at most 5 objects fit, so every
  // offset read below stays in front of the trailer.
  if (offsetSize < 1 || offsetSize > 8 || table > trailer || objects > (trailer - table) / offsetSize) return false;
  // Spent one per UTF-16 unit. A unit takes two bytes, so a sound list uses less than half of it.
  std::uint64_t budget = bytes.size();
  for (std::uint64_t i = 0; i < objects; ++i) {
    std::uint64_t at = bigEndian(bytes, static_cast<std::size_t>(table + i * offsetSize), offsetSize);
    if (at >= trailer) continue;
    auto marker = static_cast<unsigned char>(bytes[at]);
    if ((marker >> 4) != 0x6) continue;
    // The low four bits hold the length: 0x63 is a text of three units. The value 0xF means that
    // an integer object with the length follows, so 6F 10 14 is a text of 20 units starting three
    // bytes after the marker.
    std::uint64_t units = marker & 0xF;
    std::uint64_t start = at + 1;
    if (units == 0xF) {
      if (start >= trailer || (static_cast<unsigned char>(bytes[start]) >> 4) != 0x1) continue;
      // The low two bits give the width as a power of two, so 1, 2, 4 or 8 bytes, which stays
      // within what bigEndian can hold.
      std::size_t size = std::size_t{1} << (bytes[start] & 0x3);
      if (start + 1 + size > trailer) continue;
      units = bigEndian(bytes, start + 1, size);
      start += 1 + size;
    }
    // The claimed length may be far too large; the second condition ends the scan at the trailer
    // whatever it says.
    for (std::uint64_t u = 0; u < units && start + 2 * u + 1 < trailer; ++u) {
      if (budget-- == 0) return true;
      // Only a zero pair on a unit boundary counts: 41 00 00 42 is two ordinary units, although
      // two zero bytes meet in the middle.
      if (bytes[start + 2 * u] == 0 && bytes[start + 2 * u + 1] == 0) return true;
    }
  }
  return false;
}

std::string boundsProblem(std::string_view bytes) {
  return propertyListBoundsProblem(bytes, kPropertyListMaximumValues, kPropertyListMaximumDepth);
}

// ---- Writing ----

bool isValidUTF8(std::string_view text) {
  // The loop has no step of its own and relies on decodeUtf8 to move i past each character.
  std::size_t i = 0;
  while (i < text.size()) {
    // The library keeps texts as C strings, so a NUL would silently cut the text short.
    if (text[i] == 0 || !decodeUtf8(text, i)) return false;
  }
  return true;
}

std::string kindName(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Nil:
      return "nil";
    case Value::Kind::Null:
      return "the null placeholder";
    case Value::Kind::Object:
      return "an object";
    default:
      return "this value";
  }
}

// Converts a value, keeping the keys and indexes on the way down so that a refusal can say where
// the offending value sits.
class PlistBuilder {
 public:
  // The error pointer is borrowed and may be null.
  explicit PlistBuilder(std::string* error) : error_(error) {}

  PlistNode build(const Value& v) {
    // The path holds one step per container above the value, so its size is the depth. The limit
    // is the same as in toValue, so nesting accepted here is also accepted when read back.
    if (path_.size() > static_cast<std::size_t>(kPropertyListMaximumDepth)) return fail("nesting is too deep");
    switch (v.kind()) {
      case Value::Kind::Bool:
        return PlistNode(plist_new_bool(v.boolValue() ? 1 : 0));
      case Value::Kind::Integer:
        // Negative integers travel as their two's complement; the library writes them signed.
        return PlistNode(plist_new_uint(static_cast<std::uint64_t>(v.integerValue())));
      case Value::Kind::Real:
        return PlistNode(plist_new_real(v.doubleValue()));
      case Value::Kind::Text:
        if (!isValidUTF8(v.text())) return fail("a text is not UTF-8 or holds a NUL");
        return PlistNode(plist_new_string(v.text().c_str()));
      case Value::Kind::Date:
        return buildDate(v.date());
      case Value::Kind::Data: {
        const Data& bytes = v.data();
        return PlistNode(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      }
      case Value::Kind::Array:
        return buildArray(v.arrayItems());
      case Value::Kind::Dictionary:
        return buildDictionary(v.dictionaryItems());
      default:
        return fail("a property list cannot hold " + kindName(v));
    }
  }

 private:
  // Reads the path as it stands, so it has to be called before any step is popped. A bad third
  // item in the array under the root's key "a" is reported at "/a/2", a bad root at "/".
  PlistNode fail(const std::string& message) {
    std::string where;
    for (const std::string& step : path_) where += "/" + step;
    setError(error_, message + " (at " + (where.empty() ? "/" : where) + ")");
    return nullptr;
  }

  PlistNode buildDate(Date date) {
    // Truncating toward zero gives the fraction the sign of the seconds: -1.5 becomes -1 and
    // -500000 microseconds.
    double seconds = std::trunc(date.sinceReferenceDate);
    // NaN would pass both range comparisons, so finiteness is tested on its own. The conversion to
    // 32 bits below is defined only for values inside the range.
    if (!std::isfinite(seconds) || seconds < std::numeric_limits<std::int32_t>::min() ||
        seconds > std::numeric_limits<std::int32_t>::max()) {
      return fail("a date lies too far from 2001");
    }
    auto micros = static_cast<std::int32_t>(std::lround((date.sinceReferenceDate - seconds) * 1e6));
    return PlistNode(plist_new_date(static_cast<std::int32_t>(seconds), micros));
  }

  PlistNode buildArray(const Array& items) {
    PlistNode array(plist_new_array());
    for (std::size_t i = 0; i < items.size(); ++i) {
      path_.push_back(std::to_string(i));
      PlistNode item = build(items[i]);
      // The path is left as it is after a refusal, so a builder that has failed cannot be used for
      // another value.
      if (!item) return nullptr;
      path_.pop_back();
      // The array takes ownership of the item, hence the release; keeping it in the PlistNode as
      // well would free it twice.
      plist_array_append_item(array.get(), item.release());
    }
    return array;
  }

  PlistNode buildDictionary(const Dictionary& entries) {
    PlistNode dictionary(plist_new_dict());
    for (const auto& [key, item] : entries) {
      // Pushed before the key is checked, so that a refused key appears in the error itself.
      path_.push_back(key);
      if (!isValidUTF8(key)) return fail("a key is not UTF-8 or holds a NUL");
      PlistNode converted = build(item);
      if (!converted) return nullptr;
      path_.pop_back();
      plist_dict_set_item(dictionary.get(), key.c_str(), converted.release());
    }
    return dictionary;
  }

  std::string* error_;
  std::vector<std::string> path_;
};

}  // namespace

Value readPropertyListData(std::string_view bytes, PropertyListRoot expected) {
  // The library takes a 32-bit length, so larger input is refused rather than cut short by the
  // cast below.
  if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return Value();
  if (holdsUTF16TextWithNul(bytes)) return Value();
  // The bounds must hold before parsing, because the library would build every repeated reference
  // before toValue could count anything.
  if (!boundsProblem(bytes).empty()) return Value();
  plist_t raw = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
  PlistNode root(raw);
  Value result;
  // The result is converted out of the node tree, which root frees on return.
  if (!root || !toValue(root.get(), 0, result) || !rootMatches(result, expected)) return Value();
  return result;
}

Value readPropertyList(const std::string& path, PropertyListRoot expected) {
  std::optional<std::string> bytes = files::readText(path, kPropertyListMaximumFileBytes);
  if (!bytes) {
    // A missing file gives nil without a log line; only a file that exists but cannot be read is
    // reported.
    if (files::exists(path)) log("plist", "cannot read " + path + ": not a regular file, or larger than " +
                                              std::to_string(kPropertyListMaximumFileBytes) + " bytes");
    return Value();
  }
  // readPropertyListData makes this check again but returns a bare nil, so it runs here to get the
  // reason into the log together with the path.
  if (std::string problem = boundsProblem(*bytes); !problem.empty()) {
    log("plist", "refusing " + path + ": " + problem);
    return Value();
  }
  return readPropertyListData(*bytes, expected);
}

std::optional<std::string> serializePropertyList(const Value& root, PropertyListFormat format,
                                                 std::string* error) {
  PlistNode node = PlistBuilder(error).build(root);
  // A refused value has already put its reason and place into error.
  if (!node) return std::nullopt;
  char* raw = nullptr;
  std::uint32_t length = 0;
  bool xml = format == PropertyListFormat::XML;
  xml ? plist_to_xml(node.get(), &raw, &length) : plist_to_bin(node.get(), &raw, &length);
  if (!raw) {
    setError(error, "the property list could not be encoded");
    return std::nullopt;
  }
  // Copied by length, since the binary form contains zero bytes. The library's buffer then goes
  // back through the release function that belongs to its encoder.
  std::string bytes(raw, length);
  xml ? plist_to_xml_free(raw) : plist_to_bin_free(raw);
  return bytes;
}

bool writePropertyList(const Value& root, const std::string& path, std::string* error,
                       PropertyListFormat format, files::Durability durability) {
  std::optional<std::string> bytes = serializePropertyList(root, format, error);
  // The file is touched only once the whole value has been encoded, so a refused value leaves an
  // existing file as it was.
  return bytes && files::writeAtomically(path, *bytes, error, 0644, durability);
}

}  // namespace platform
