#pragma once
// One value type for everything the phone keeps in its collections: JSON answers, property lists,
// user defaults, notification user info and keyed archives.
//
// Absent (nil) and the null placeholder are different kinds. Arrays, dictionaries, texts and data are
// shared between copies and copied on the first write, so passing values around is cheap.

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value, std::less<>>;
using Data = std::vector<std::uint8_t>;

// A point in time as the phone keeps it: seconds since 2001-01-01 00:00:00 UTC.
struct Date {
  static constexpr double kSince1970To2001 = 978307200.0;

  double sinceReferenceDate = 0;

  static Date fromSince1970(double seconds) { return Date{seconds - kSince1970To2001}; }
  double since1970() const { return sinceReferenceDate + kSince1970To2001; }
  friend bool operator==(const Date&, const Date&) = default;
  friend auto operator<=>(const Date&, const Date&) = default;
};

// Marker for the null placeholder (the phone's NSNull).
struct Null {
  friend bool operator==(Null, Null) { return true; }
};

// An object that can sit inside a collection. Subclasses decide what they expose: predicates read
// only the keys an object lists as readable; keyed archives encode objects that know how to.
class ValueObject {
 public:
  virtual ~ValueObject() = default;
  // The value under a readable key, or nil when the key is not readable.
  virtual Value valueForKey(std::string_view key) const;
  // Strict reading for evaluators of server rules: false when the object does not define the key
  // at all (the phone raises for such a key, which fails the whole rule). By default every key is
  // defined and reads through valueForKey.
  virtual bool readKey(std::string_view key, Value& out) const;
  virtual std::string description() const;
  // Identity by default; value-like objects compare their contents.
  virtual bool isEqual(const ValueObject& other) const { return this == &other; }
};

class Value {
 public:
  enum class Kind { Nil, Null, Bool, Integer, Real, Text, Date, Data, Array, Dictionary, Object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(Null);
  Value(bool b);
  Value(int i) : Value(IntegerTag{}, i) {}
  Value(unsigned i) : Value(IntegerTag{}, i) {}
  Value(long i) : Value(IntegerTag{}, i) {}
  Value(unsigned long i) : Value(IntegerTag{}, static_cast<std::int64_t>(i)) {}
  Value(long long i) : Value(IntegerTag{}, i) {}
  Value(unsigned long long i) : Value(IntegerTag{}, static_cast<std::int64_t>(i)) {}
  Value(double d);
  Value(float f) : Value(static_cast<double>(f)) {}
  Value(const char* text);
  Value(std::string text);
  Value(std::string_view text) : Value(std::string(text)) {}
  Value(platform::Date date);
  Value(platform::Data data);
  Value(platform::Array array);
  Value(platform::Dictionary dictionary);
  Value(std::shared_ptr<ValueObject> object);
  template <class T, class = std::enable_if_t<std::is_base_of_v<ValueObject, T>>>
  Value(std::shared_ptr<T> object) : Value(std::static_pointer_cast<ValueObject>(std::move(object))) {}

  static Value null() { return Value(Null{}); }
  static Value array(std::initializer_list<Value> items) { return Value(platform::Array(items)); }
  static Value dictionary(std::initializer_list<std::pair<const std::string, Value>> items) {
    return Value(platform::Dictionary(items));
  }

  Kind kind() const { return kind_; }
  bool isNil() const { return kind_ == Kind::Nil; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isBool() const { return kind_ == Kind::Bool; }
  bool isInteger() const { return kind_ == Kind::Integer; }
  bool isReal() const { return kind_ == Kind::Real; }
  // A number in the phone's sense: bool, integer or real.
  bool isNumber() const { return kind_ == Kind::Bool || kind_ == Kind::Integer || kind_ == Kind::Real; }
  bool isText() const { return kind_ == Kind::Text; }
  bool isDate() const { return kind_ == Kind::Date; }
  bool isData() const { return kind_ == Kind::Data; }
  bool isArray() const { return kind_ == Kind::Array; }
  bool isDictionary() const { return kind_ == Kind::Dictionary; }
  bool isObject() const { return kind_ == Kind::Object; }
  explicit operator bool() const { return !isNil(); }

  // The phone's conversions. Numbers convert among themselves; texts are read from their start
  // ("20x" is 20, "3.7" is 3 as an integer); anything else reads as zero, NO or empty.
  std::int64_t integerValue() const;
  int intValue() const { return static_cast<int>(integerValue()); }
  double doubleValue() const;
  float floatValue() const { return static_cast<float>(doubleValue()); }
  bool boolValue() const;
  // The text of a text, or the description of a number; empty for other kinds.
  std::string stringValue() const;

  // Typed access; a value of another kind gives the empty result.
  const std::string& text() const;
  platform::Date date() const;
  const platform::Data& data() const;
  const platform::Array& arrayItems() const;
  const platform::Dictionary& dictionaryItems() const;
  std::shared_ptr<ValueObject> object() const;
  template <class T>
  std::shared_ptr<T> objectAs() const { return std::dynamic_pointer_cast<T>(object()); }

  // Typed access when the kind matches, nothing otherwise.
  const std::string* asText() const { return isText() ? &text() : nullptr; }
  const platform::Array* asArray() const { return isArray() ? &arrayItems() : nullptr; }
  const platform::Dictionary* asDictionary() const { return isDictionary() ? &dictionaryItems() : nullptr; }

  // Mutable access; a value of another kind becomes an empty one of the asked kind first.
  platform::Array& mutableArray();
  platform::Dictionary& mutableDictionary();
  platform::Data& mutableData();

  // Collection helpers. Lookups on the wrong kind give nil; size is 0 for non-collections.
  std::size_t count() const;
  Value operator[](std::string_view key) const;
  Value operator[](std::size_t index) const;
  Value operator[](int index) const { return index < 0 ? Value() : (*this)[static_cast<std::size_t>(index)]; }
  // A dotted key path through dictionaries and readable object keys ("info.version").
  Value valueForKeyPath(std::string_view path) const;
  void set(std::string_view key, Value value);  // nil removes the key, as the phone's setValue:forKey:
  void remove(std::string_view key);
  void append(Value value);

  // The phone's description: integers without ".0", texts bare, collections in the old text form.
  std::string description() const;

  // isEqual: numbers compare by value among themselves, never with texts; collections deeply.
  friend bool operator==(const Value& a, const Value& b);

 private:
  struct IntegerTag {};
  Value(IntegerTag, std::int64_t i);
  Kind kind_ = Kind::Nil;
  std::int64_t integer_ = 0;
  double real_ = 0;
  std::shared_ptr<void> shared_;  // text, data, array, dictionary or object, by kind

  void detach();
};

// Shorthands for reading user-info style dictionaries.
inline Value valueFor(const Dictionary& d, std::string_view key) {
  auto it = d.find(key);
  return it == d.end() ? Value() : it->second;
}

// The phone's reading of a text as an integer: blanks, an optional sign, then leading digits.
std::int64_t textIntegerValue(std::string_view text);
double textDoubleValue(std::string_view text);
// A text's bool: true on a leading Y, y, T, t or 1 to 9 after blanks, a sign and zeros.
bool textBoolValue(std::string_view text);
// A number's description: integral values without a fraction, others with 16 significant digits.
std::string numberDescription(double d);

}  // namespace platform
