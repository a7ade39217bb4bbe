/*
 * Implements a value that holds one of several kinds, from nil and numbers to texts, collections
 * and objects, along with its conversions, comparison and printed form. Numbers and dates sit in
 * the Value itself; the other contents hang on a shared pointer whose real type is known only from
 * kind_, so the two must change together. Reads go through accessors that fall back to an empty
 * content for the wrong kind. Writes go through the mutable accessors, which first detach content
 * that is shared, so a change shows in one Value alone.
 */
#include "platform/foundation/value.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/foundation/ascii.h"

namespace platform {

namespace {

// Accessors that return a reference give these out when the kind does not match, so a caller never
// gets a dangling or null reference.
const std::string kEmptyText;
const Data kEmptyData;
const Array kEmptyArray;
const Dictionary kEmptyDictionary;

// The pointer to void still remembers how to destroy a T, since the control block is made for T.
template <class T>
std::shared_ptr<void> share(T value) {
  return std::make_shared<T>(std::move(value));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string indent(int level) { return std::string(static_cast<std::size_t>(level) * 4, ' '); }

// The old text form quotes texts unless they are plain words.
std::string quotedIfNeeded(const std::string& text) {
  bool plain = !text.empty();
  for (unsigned char c : text) {
    if (!(std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '/' || c == ':' || c >= 0x80)) {
      plain = false;
      break;
    }
  }
  if (plain) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string describe(const Value& v, int level);

// Texts are quoted only inside a collection; on its own a text prints as it is.
std::string describeCollectionItem(const Value& v, int level) {
  if (v.isText()) return quotedIfNeeded(v.text());
  return describe(v, level);
}

// Handles both collection kinds itself and leaves the rest to description(), which calls back here
// for collections; a collection falling through to the default would recurse without end. An array
// of "a b" and 1 prints "a b" in quotes and 1 on lines of their own, indented by four spaces, with
// a comma after the first alone.
std::string describe(const Value& v, int level) {
  switch (v.kind()) {
    case Value::Kind::Array: {
      const Array& items = v.arrayItems();
      if (items.empty()) return "(\n" + indent(level) + ")";
      std::string out = "(\n";
      for (std::size_t i = 0; i < items.size(); ++i) {
        out += indent(level + 1) + describeCollectionItem(items[i], level + 1);
        out += i + 1 < items.size() ? ",\n" : "\n";
      }
      return out + indent(level) + ")";
    }
    case Value::Kind::Dictionary: {
      const Dictionary& items = v.dictionaryItems();
      std::string out = "{\n";
      for (const auto& [key, item] : items) {
        out += indent(level + 1) + quotedIfNeeded(key) + " = " + describeCollectionItem(item, level + 1) + ";\n";
      }
      return out + indent(level) + "}";
    }
    default:
      return v.description();
  }
}

}  // namespace

Value ValueObject::valueForKey(std::string_view) const { return Value(); }

// This base version reports true for any key, with nil in `out` when valueForKey has nothing.
bool ValueObject::readKey(std::string_view key, Value& out) const {
  out = valueForKey(key);
  return true;
}

std::string ValueObject::description() const {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "<object %p>", static_cast<const void*>(this));
  return buffer;
}

Value::Value(Null) : kind_(Kind::Null) {}
Value::Value(bool b) : kind_(Kind::Bool), integer_(b ? 1 : 0), real_(b ? 1 : 0) {}
Value::Value(double d) : kind_(Kind::Real), real_(d) {}
// A null pointer cannot build a std::string, so an empty one stands in until the body turns the
// Value into nil.
Value::Value(const char* text) : Value(std::string(text ? text : "")) {
  if (!text) *this = Value();
}
Value::Value(std::string text) : kind_(Kind::Text), shared_(share(std::move(text))) {}
Value::Value(platform::Date date) : kind_(Kind::Date), real_(date.sinceReferenceDate) {}
Value::Value(platform::Data data) : kind_(Kind::Data), shared_(share(std::move(data))) {}
Value::Value(platform::Array array) : kind_(Kind::Array), shared_(share(std::move(array))) {}
Value::Value(platform::Dictionary dictionary) : kind_(Kind::Dictionary), shared_(share(std::move(dictionary))) {}
Value::Value(std::shared_ptr<ValueObject> object) {
  // A null pointer leaves the members at their defaults and does not make an Object that has
  // nothing to call.
  if (object) {
    kind_ = Kind::Object;
    shared_ = std::move(object);
  }
}

// real_ may be rounded for large integers; integer_ keeps the exact value.
Value::Value(IntegerTag, std::int64_t i) : kind_(Kind::Integer), integer_(i), real_(static_cast<double>(i)) {}

std::int64_t Value::integerValue() const {
  switch (kind_) {
    case Kind::Bool:
    case Kind::Integer:
      return integer_;
    case Kind::Real:
      if (std::isnan(real_)) return 0;
      // The bound is 2^63 as a double, one more than INT64_MAX. Casting a real outside the range
      // is undefined, so it is clamped first; inside it the cast drops the fraction, 3.7 giving 3
      // and -7.5 giving -7.
      if (real_ >= 9.2233720368547758e18) return INT64_MAX;
      if (real_ <= -9.2233720368547758e18) return INT64_MIN;
      return static_cast<std::int64_t>(real_);
    case Kind::Text:
      return textIntegerValue(text());
    default:
      return 0;
  }
}

double Value::doubleValue() const {
  switch (kind_) {
    case Kind::Bool:
    case Kind::Integer:
      return static_cast<double>(integer_);
    case Kind::Real:
      return real_;
    case Kind::Text:
      return textDoubleValue(text());
    default:
      return 0;
  }
}

bool Value::boolValue() const {
  switch (kind_) {
    case Kind::Bool:
    case Kind::Integer:
      return integer_ != 0;
    case Kind::Real:
      return real_ != 0;
    case Kind::Text:
      return textBoolValue(text());
    default:
      return false;
  }
}

std::string Value::stringValue() const {
  if (isText()) return text();
  if (isNumber()) return description();
  return {};
}

const std::string& Value::text() const {
  return isText() ? *static_cast<const std::string*>(shared_.get()) : kEmptyText;
}

platform::Date Value::date() const { return isDate() ? platform::Date{real_} : platform::Date{}; }

const platform::Data& Value::data() const {
  return isData() ? *static_cast<const platform::Data*>(shared_.get()) : kEmptyData;
}

const platform::Array& Value::arrayItems() const {
  return isArray() ? *static_cast<const platform::Array*>(shared_.get()) : kEmptyArray;
}

const platform::Dictionary& Value::dictionaryItems() const {
  return isDictionary() ? *static_cast<const platform::Dictionary*>(shared_.get()) : kEmptyDictionary;
}

std::shared_ptr<ValueObject> Value::object() const {
  return isObject() ? std::static_pointer_cast<ValueObject>(shared_) : nullptr;
}

// Gives this Value a copy of its own when others share the content. Objects are left shared, since
// they are compared and handed out by identity.
void Value::detach() {
  if (!shared_ || shared_.use_count() == 1) return;
  switch (kind_) {
    case Kind::Text:
      shared_ = share(text());
      break;
    case Kind::Data:
      shared_ = share(data());
      break;
    case Kind::Array:
      shared_ = share(arrayItems());
      break;
    case Kind::Dictionary:
      shared_ = share(dictionaryItems());
      break;
    default:
      break;
  }
}

// Anything that is not an array is replaced by an empty one, so append on nil gives an array of
// one item. The mutable accessors for dictionaries and data work alike. Ask again for the
// reference after copying the Value: detaching happens only in this call.
platform::Array& Value::mutableArray() {
  if (!isArray()) *this = Value(platform::Array{});
  detach();
  return *static_cast<platform::Array*>(shared_.get());
}

platform::Dictionary& Value::mutableDictionary() {
  if (!isDictionary()) *this = Value(platform::Dictionary{});
  detach();
  return *static_cast<platform::Dictionary*>(shared_.get());
}

platform::Data& Value::mutableData() {
  if (!isData()) *this = Value(platform::Data{});
  detach();
  return *static_cast<platform::Data*>(shared_.get());
}

std::size_t Value::count() const {
  switch (kind_) {
    case Kind::Array:
      return arrayItems().size();
    case Kind::Dictionary:
      return dictionaryItems().size();
    default:
      return 0;
  }
}

Value Value::operator[](std::string_view key) const {
  if (isDictionary()) return valueFor(dictionaryItems(), key);
  if (isObject()) return object()->valueForKey(key);
  return Value();
}

Value Value::operator[](std::size_t index) const {
  const platform::Array& items = arrayItems();
  // An index past the end, or a Value that is no array, gives nil.
  return index < items.size() ? items[index] : Value();
}

// Takes one step per dot: "a.b" looks up "a" and then "b" in the result. The walk stops at the
// first nil, and an empty path gives the Value itself.
Value Value::valueForKeyPath(std::string_view path) const {
  Value current = *this;
  while (!path.empty()) {
    std::size_t dot = path.find('.');
    std::string_view key = path.substr(0, dot);
    current = current[key];
    if (current.isNil() || dot == std::string_view::npos) break;
    path.remove_prefix(dot + 1);
  }
  return current;
}

void Value::set(std::string_view key, Value value) {
  // Runs before the nil check, so even storing nil turns another kind into an empty dictionary.
  platform::Dictionary& items = mutableDictionary();
  if (value.isNil()) {
    auto it = items.find(key);
    if (it != items.end()) items.erase(it);
    return;
  }
  auto it = items.find(key);
  if (it != items.end()) {
    it->second = std::move(value);
  } else {
    items.emplace(std::string(key), std::move(value));
  }
}

void Value::remove(std::string_view key) {
  // Without this check, removing a key from a text or number would replace it by an empty
  // dictionary.
  if (!isDictionary()) return;
  set(key, Value());
}

void Value::append(Value value) { mutableArray().push_back(std::move(value)); }

std::string Value::description() const {
  switch (kind_) {
    case Kind::Nil:
      return "(null)";
    case Kind::Null:
      return "<null>";
    case Kind::Bool:
    case Kind::Integer:
      return std::to_string(integer_);
    case Kind::Real:
      return numberDescription(real_);
    case Kind::Text:
      return text();
    case Kind::Date: {
      // The phone prints dates in UTC with an offset; calendars format them properly.
      char buffer[64];
      // Rounds down, so half a second before 1970 prints as 23:59:59 of the day before; a plain
      // cast would round up to midnight.
      std::time_t seconds = static_cast<std::time_t>(std::floor(date().since1970()));
      std::tm parts{};
      gmtime_r(&seconds, &parts);
      std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &parts);
      return buffer;
    }
    case Kind::Data: {
      // Four bytes a group, as the phone prints them.
      std::string out = "<";
      const std::span<const std::uint8_t> bytes = data();
      for (std::size_t i = 0; i < bytes.size(); i += 4) {
        if (i > 0) out += ' ';
        // The last group takes what is left: six bytes print as a group of four and one of two.
        out += hexString(bytes.subspan(i, std::min<std::size_t>(4, bytes.size() - i)));
      }
      return out + ">";
    }
    case Kind::Array:
    case Kind::Dictionary:
      return describe(*this, 0);
    case Kind::Object:
      return object()->description();
  }
  return {};
}

// Numbers compare by value across kinds, so true equals 1 and 1.0; code that must tell them apart
// has to check the kind too.
bool operator==(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    // Integers are not compared as doubles, where 9007199254740993 and 9007199254740992 would come
    // out equal.
    if (a.kind_ != Value::Kind::Real && b.kind_ != Value::Kind::Real) return a.integer_ == b.integer_;
    return a.doubleValue() == b.doubleValue();
  }
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Value::Kind::Nil:
    case Value::Kind::Null:
      return true;
    case Value::Kind::Text:
      return a.text() == b.text();
    case Value::Kind::Date:
      return a.real_ == b.real_;
    case Value::Kind::Data:
      return a.data() == b.data();
    case Value::Kind::Array:
      // Content shared by both sides is equal without walking through the items.
      return a.shared_ == b.shared_ || a.arrayItems() == b.arrayItems();
    case Value::Kind::Dictionary:
      return a.shared_ == b.shared_ || a.dictionaryItems() == b.dictionaryItems();
    case Value::Kind::Object:
      return a.shared_ == b.shared_ || a.object()->isEqual(*b.object());
    default:
      return false;
  }
}

std::int64_t textIntegerValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t result = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    int digit = text[i] - '0';
    // Checked before multiplying, so the result cannot overflow. For "-9223372036854775808" the
    // check trips at the final 8 and returns INT64_MIN, which is the right value, as its positive
    // counterpart would not fit.
    if (result > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
    result = result * 10 + digit;
  }
  return negative ? -result : result;
}

double textDoubleValue(std::string_view text) {
  // strtod needs a terminating zero, which a string_view does not promise.
  std::string copy(text);
  const char* start = copy.c_str();
  while (isBlank(*start)) ++start;
  // Hexadecimal, infinities and NaN are not numbers in the phone's reading of a text.
  const char* p = start;
  if (*p == '+' || *p == '-') ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '.') return 0;
  // strtod would read "0x1F" as 31.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0;
  char* end = nullptr;
  double d = std::strtod(start, &end);
  // A lone "." passes the checks above, but strtod converts nothing and leaves `end` at the start.
  return end == start ? 0 : d;
}

// Looks at one character after blanks, a sign and leading zeros: "007" is true by its 7, while
// "000" runs out and "0.5" stops at the point, both false.
bool textBoolValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string numberDescription(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buffer[40];
  // Whole numbers below 1e15 print without point or exponent, 5.0 as "5". The rest get up to 16
  // significant digits, which hides binary noise: 0.1 + 0.2 prints "0.3".
  if (d == std::floor(d) && std::fabs(d) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", d);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.16g", d);
  }
  return buffer;
}

}  // namespace platform
