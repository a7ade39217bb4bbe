#pragma once
// Keyed archives: an object graph (objects that encode themselves under keys, mixed with plain
// values) turned into bytes and back. Only this application reads the bytes: a binary property
// list holding the tree of values, with every archivable object stored once in an object table and
// referred to by its place there, so an object reached twice comes back as one shared object.
//
// Decoding is careful with what it is given: a damaged archive, one naming a class nobody
// registered, or one that is not ours decodes to nil, never to a crash or a part.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

class KeyedEncoder;
class KeyedDecoder;

// An object that can be written to an archive. className() names the factory that rebuilds it.
class Archivable : public ValueObject {
 public:
  virtual std::string className() const = 0;
  virtual void encodeWithCoder(KeyedEncoder& coder) const = 0;
};

// Builds an object from its keys; null when the keys do not make one (that object then decodes
// to nil, the rest of the archive is kept).
using ArchivableFactory = std::function<std::shared_ptr<Archivable>(KeyedDecoder& coder)>;

// Registers the factory of a class name; registering a name again replaces its factory. The table
// is filled at launch and is not cleared between tests.
void registerArchivableClass(std::string className, ArchivableFactory factory);

class KeyedEncoder {
 public:
  struct State;
  explicit KeyedEncoder(State& state) : state_(state) {}

  // A null object or a nil value stores nothing, so the key reads as absent.
  void encodeObject(const std::shared_ptr<Archivable>& object, std::string_view key);
  void encodeValue(const Value& value, std::string_view key);
  void encodeInt(std::int64_t value, std::string_view key);
  void encodeDouble(double value, std::string_view key);
  void encodeBool(bool value, std::string_view key);
  void encodeText(std::string_view value, std::string_view key);

  Dictionary takeFields() { return std::move(fields_); }

 private:
  State& state_;
  Dictionary fields_;
};

class KeyedDecoder {
 public:
  struct State;
  KeyedDecoder(State& state, const Dictionary& fields) : state_(state), fields_(fields) {}

  bool containsValueForKey(std::string_view key) const;
  // The value under the key with its objects rebuilt; nil when absent.
  Value decodeValue(std::string_view key);
  std::shared_ptr<Archivable> decodeObject(std::string_view key);
  template <class T>
  std::shared_ptr<T> decodeObjectOf(std::string_view key) {
    return std::dynamic_pointer_cast<T>(decodeObject(key));
  }
  // Numbers convert among themselves; absent or another kind reads as zero, NO or empty.
  std::int64_t decodeInt(std::string_view key);
  double decodeDouble(std::string_view key);
  bool decodeBool(std::string_view key);
  std::string decodeText(std::string_view key);

 private:
  State& state_;
  const Dictionary& fields_;
};

// The archive's bytes; nothing, with the reason in error, when the graph holds an object that is
// not archivable, a value a property list cannot hold, nil inside an array, or nesting deeper
// than 512 levels. A nil root has nothing to archive.
std::optional<std::string> archivedData(const Value& root, std::string* error = nullptr);
// The root again; nil for damaged or foreign bytes and for an unregistered class anywhere in the
// graph. An object referring back to one still being rebuilt (a cycle) sees nil there.
Value unarchive(std::string_view bytes);

// Writes the archive atomically, so a failed write leaves the old file whole.
bool archiveRootObject(const Value& root, const std::string& path, std::string* error = nullptr);
Value unarchiveObjectWithFile(const std::string& path);

}  // namespace platform
