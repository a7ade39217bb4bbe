/*
 * Gives typed access to the standard user defaults. Reads with a default go through
 * readWithDefault, which tests for an entry and leaves conversion to the function it is given;
 * dates have their own path because they need a type check. Every write ends in `write`, so a
 * default saved by a read also costs a synchronize. The reads that take only a key pass save as
 * false or ask the store directly, and so leave it unchanged.
 */
#include "common/foundation/user_defaults_extensions.h"

#include "common/foundation/object_extensions.h"
#include "platform/foundation/user_defaults.h"

using platform::Value;

namespace NSUserDefaults_CvnExtension {

namespace {

platform::UserDefaults& store() { return platform::UserDefaults::standard(); }

void write(std::string_view key, Value value) {
  store().setObject(std::move(value), key);
  // Must follow setObject, or the save would miss the new value.
  store().synchronize();
}

// The stored value read through `read`; else the default, written first when asked.
template <class T, class Read>
T readWithDefault(std::string_view key, T defaultValue, bool save, Read read) {
  Value stored = store().objectForKey(key);
  // Tests presence, not whether the value converts: a stored "abc" read by integerVal with default
  // 5 gives 0, not 5, and is not overwritten.
  if (!stored.isNil()) return read(stored);
  if (save) write(key, Value(defaultValue));
  return defaultValue;
}

}  // namespace

Value val(std::string_view key) { return store().objectForKey(key); }

Value val(std::string_view key, const Value& defaultValue, bool save) {
  return readWithDefault(key, defaultValue, save, [](const Value& v) { return v; });
}

void val(std::string_view key, const Value& value) { write(key, value); }

int intVal(std::string_view key) { return intVal(key, 0, false); }

int intVal(std::string_view key, int defaultValue, bool save) {
  return readWithDefault(key, defaultValue, save, [](const Value& v) { return NSObject_CvnExtension::toInt(v); });
}

void intVal(std::string_view key, int value) { write(key, Value(value)); }

bool boolVal(std::string_view key) { return boolVal(key, false, false); }

bool boolVal(std::string_view key, bool defaultValue, bool save) {
  return readWithDefault(key, defaultValue, save, [](const Value& v) { return platform::textBoolValue(v.description()); });
}

void boolVal(std::string_view key, bool value) { write(key, Value(value)); }

// On a first call with default false and new value true, false is saved and returned, then true is
// written; the next such call returns true.
bool boolValDefaultValueNewValue(std::string_view key, bool defaultValue, bool newValue) {
  bool read = boolVal(key, defaultValue, true);
  // Compares the bools read, not the stored objects, so a stored text "yes" stays a text when the
  // new value is true.
  if (read != newValue) boolVal(key, newValue);
  return read;
}

std::int64_t integerVal(std::string_view key) { return integerVal(key, 0, false); }

std::int64_t integerVal(std::string_view key, std::int64_t defaultValue, bool save) {
  return readWithDefault(key, defaultValue, save,
                         [](const Value& v) { return platform::textIntegerValue(v.description()); });
}

void integerVal(std::string_view key, std::int64_t value) { write(key, Value(value)); }

// Shares integerVal's stored form, so a key written by one of the two reads the same through the
// other.
std::int64_t longlongVal(std::string_view key) { return integerVal(key); }

std::int64_t longlongVal(std::string_view key, std::int64_t defaultValue, bool save) {
  return integerVal(key, defaultValue, save);
}

void longlongVal(std::string_view key, std::int64_t value) { integerVal(key, value); }

double doubleVal(std::string_view key) { return doubleVal(key, 0, false); }

double doubleVal(std::string_view key, double defaultValue, bool save) {
  return readWithDefault(key, defaultValue, save,
                         [](const Value& v) { return platform::textDoubleValue(v.description()); });
}

void doubleVal(std::string_view key, double value) { write(key, Value(value)); }

std::optional<platform::Date> dateVal(std::string_view key) { return dateVal(key, std::nullopt, false); }

std::optional<platform::Date> dateVal(std::string_view key, const std::optional<platform::Date>& defaultValue,
                                      bool save) {
  // readWithDefault would not do here, as it accepts any entry that is not nil, while a stored
  // number or text must lead to the default.
  Value stored = store().objectForKey(key);
  if (stored.isDate()) return stored.date();
  if (save) dateVal(key, defaultValue);
  return defaultValue;
}

void dateVal(std::string_view key, const std::optional<platform::Date>& value) {
  // No date is written as nil, after which the key reads as absent. A read with save on and no
  // default therefore clears a stored value of another type.
  write(key, value ? Value(*value) : Value());
}

}  // namespace NSUserDefaults_CvnExtension
