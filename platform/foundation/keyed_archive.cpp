/*
 * Turns a graph of values and archivable objects into a property list tree, and such a tree back
 * into the graph. Encoding walks from the root, puts each object into a numbered table and leaves
 * a reference where it stood; decoding follows the references and rebuilds objects through the
 * factory registered for their class name. One State serves one run and is shared by the coders of
 * all nested objects, so the depth count, the table and any failure are common to them. Factories
 * must be registered before an archive naming their classes is read.
 */
#include "platform/foundation/keyed_archive.h"

#include <exception>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/foundation/property_list.h"

namespace platform {

namespace {

// The archive's own marks. Keys starting with "$" wrap what a plain property list cannot tell
// apart: a dictionary, an object reference and the null placeholder.
constexpr std::string_view kArchiver = "batterycare.keyed-archive";
// Reading accepts exactly this number, so changing it makes archives already stored decode to nil.
constexpr std::int64_t kVersion = 1;
constexpr std::string_view kArchiverKey = "$archiver";
constexpr std::string_view kVersionKey = "$version";
constexpr std::string_view kTopKey = "$top";
constexpr std::string_view kObjectsKey = "$objects";
constexpr std::string_view kClassKey = "$class";
constexpr std::string_view kFieldsKey = "$keys";
constexpr std::string_view kReferenceKey = "$ref";
constexpr std::string_view kDictionaryKey = "$dictionary";
constexpr std::string_view kNullKey = "$null";
// Containers and object references together; deeper graphs are refused, hostile ones included.
constexpr int kMaximumDepth = 512;

struct Registry {
  std::mutex mutex;
  // The transparent comparison lets factoryFor look up a string_view without building a string.
  std::map<std::string, ArchivableFactory, std::less<>> factories;
};

Registry& registry() {
  static Registry r;
  return r;
}

ArchivableFactory factoryFor(std::string_view className) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.factories.find(className);
  // The factory is copied out and runs after the lock is released. It has to: a factory that
  // decodes nested objects comes back here, and the mutex is not recursive. An unknown name gives
  // an empty function, which the caller tests.
  return it == r.factories.end() ? ArchivableFactory() : it->second;
}

Value wrapped(std::string_view key, Value inner) {
  Dictionary d;
  d.emplace(std::string(key), std::move(inner));
  return Value(std::move(d));
}

// Counts nesting for as long as it lives.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  // The count includes the current level, so level 512 passes and level 513 is refused.
  bool tooDeep() const { return depth_ > kMaximumDepth; }

 private:
  int& depth_;
};

}  // namespace

// ---- Encoding ----

struct KeyedEncoder::State {
  Array objects;
  std::unordered_map<const ValueObject*, std::int64_t> indexes;
  int depth = 0;
  std::string error;

  bool failed() const { return !error.empty(); }

  Value fail(std::string message) {
    // The first reason is kept. Callers further up go on assembling values around the nil, and
    // archiveTree throws that result away once it sees the error.
    if (error.empty()) error = std::move(message);
    return Value();
  }

  Value encode(const Value& v) {
    DepthGuard guard(depth);
    if (failed()) return Value();
    if (guard.tooDeep()) return fail("the graph is nested too deeply");
    switch (v.kind()) {
      case Value::Kind::Nil:
        // archiveTree turns away a nil root and encodeValue skips a nil field, so a nil that gets
        // here sits inside a container.
        return fail("an array holds nil");
      case Value::Kind::Null:
        return wrapped(kNullKey, true);
      case Value::Kind::Array: {
        Array items;
        items.reserve(v.count());
        for (const Value& item : v.arrayItems()) items.push_back(encode(item));
        return Value(std::move(items));
      }
      case Value::Kind::Dictionary: {
        Dictionary entries;
        for (const auto& [key, item] : v.dictionaryItems()) entries.emplace(key, encode(item));
        // The wrapper keeps a caller's keys from being read as marks: {"$ref": 0} is stored as
        // {"$dictionary": {"$ref": 0}} and comes back as a plain dictionary, not as object 0.
        return wrapped(kDictionaryKey, Value(std::move(entries)));
      }
      case Value::Kind::Object: {
        auto archivable = v.objectAs<Archivable>();
        if (!archivable) return fail("an object cannot be archived: " + v.description());
        return reference(archivable);
      }
      default:
        return v;
    }
  }

  // Each object is stored once; its place is taken before its keys are encoded, so an object that
  // leads back to itself ends in a reference rather than endless recursion.
  Value reference(const std::shared_ptr<Archivable>& object) {
    auto known = indexes.find(object.get());
    if (known != indexes.end()) return wrapped(kReferenceKey, known->second);
    auto index = static_cast<std::int64_t>(objects.size());
    indexes.emplace(object.get(), index);
    objects.emplace_back();
    KeyedEncoder coder(*this);
    object->encodeWithCoder(coder);
    // Stored by index because encoding the fields may have grown the table and moved its elements.
    // If A leads to B, A takes place 0 and B place 1, yet B's record is filled in first.
    objects[static_cast<std::size_t>(index)] =
        Value::dictionary({{std::string(kClassKey), object->className()},
                           {std::string(kFieldsKey), Value(coder.takeFields())}});
    return wrapped(kReferenceKey, index);
  }
};

void KeyedEncoder::encodeObject(const std::shared_ptr<Archivable>& object, std::string_view key) {
  if (object) encodeValue(Value(object), key);
}

void KeyedEncoder::encodeValue(const Value& value, std::string_view key) {
  if (value.isNil()) return;
  // Counts a level of its own on top of the one encode() adds, so each step from an object to an
  // object in its field costs two levels. The decoder counts the same way, so both refuse a chain
  // at the same length.
  DepthGuard guard(state_.depth);
  fields_.insert_or_assign(std::string(key), state_.encode(value));
}

void KeyedEncoder::encodeInt(std::int64_t value, std::string_view key) { encodeValue(Value(value), key); }
void KeyedEncoder::encodeDouble(double value, std::string_view key) { encodeValue(Value(value), key); }
void KeyedEncoder::encodeBool(bool value, std::string_view key) { encodeValue(Value(value), key); }
void KeyedEncoder::encodeText(std::string_view value, std::string_view key) { encodeValue(Value(value), key); }

// ---- Decoding ----

struct KeyedDecoder::State {
  // Building marks an object whose factory is still running, which is how a cycle is told from an
  // object reached twice.
  enum class Progress : unsigned char { NotStarted, Building, Built };

  explicit State(const Array& table)
      : objects(table), decoded(table.size()), progress(table.size(), Progress::NotStarted) {}

  // Held by reference, so the table must outlive this state and the coders that read from it.
  const Array& objects;
  std::vector<Value> decoded;
  std::vector<Progress> progress;
  int depth = 0;
  bool failed = false;

  Value fail() {
    failed = true;
    return Value();
  }

  Value decode(const Value& v) {
    DepthGuard guard(depth);
    // Once failed is set, every later decode fails too, so one bad record ends the run even if a
    // factory ignores the nil it was given.
    if (failed || guard.tooDeep()) return fail();
    if (v.isArray()) {
      // An object that could not be rebuilt leaves no hole: collections never hold nil.
      Array items;
      items.reserve(v.count());
      for (const Value& item : v.arrayItems()) {
        Value decodedItem = decode(item);
        if (!decodedItem.isNil()) items.push_back(std::move(decodedItem));
      }
      return Value(std::move(items));
    }
    if (!v.isDictionary()) return v;
    // The encoder writes every dictionary as a wrapper with exactly one mark, so one with no entry
    // or several did not come from it.
    if (v.count() != 1) return fail();
    const auto& [mark, inner] = *v.dictionaryItems().begin();
    if (mark == kReferenceKey && inner.isInteger()) return object(inner.integerValue());
    if (mark == kNullKey) return Value::null();
    if (mark != kDictionaryKey || !inner.isDictionary()) return fail();
    Dictionary entries;
    for (const auto& [key, item] : inner.dictionaryItems()) {
      Value decodedItem = decode(item);
      if (!decodedItem.isNil()) entries.emplace(key, std::move(decodedItem));
    }
    return Value(std::move(entries));
  }

  Value object(std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= objects.size()) return fail();
    auto at = static_cast<std::size_t>(index);
    // An object whose factory gave null is remembered as nil here too, so the factory is not run
    // again for a second reference.
    if (progress[at] == Progress::Built) return decoded[at];
    // Returns nil without failing, so a cycle costs just the link that closes it and the rest of
    // the archive is kept.
    if (progress[at] == Progress::Building) return Value();
    const Dictionary& record = objects[at].dictionaryItems();
    auto className = record.find(kClassKey);
    auto fields = record.find(kFieldsKey);
    if (className == record.end() || !className->second.isText() || fields == record.end() ||
        !fields->second.isDictionary()) {
      return fail();
    }
    ArchivableFactory factory = factoryFor(className->second.text());
    if (!factory) return fail();
    // Must be set before the factory runs: its fields may refer back to this index, and without
    // the mark that would recurse until the depth limit failed the whole archive.
    progress[at] = Progress::Building;
    // The record's fields stay alive in the table while the factory reads them.
    KeyedDecoder coder(*this, fields->second.dictionaryItems());
    std::shared_ptr<Archivable> built;
    try {
      built = factory(coder);
    } catch (const std::exception&) {
      // An exception fails the whole archive, unlike a null result, which drops this object alone.
      return fail();
    }
    decoded[at] = built ? Value(built) : Value();
    progress[at] = Progress::Built;
    return decoded[at];
  }
};

bool KeyedDecoder::containsValueForKey(std::string_view key) const { return fields_.find(key) != fields_.end(); }

Value KeyedDecoder::decodeValue(std::string_view key) {
  auto it = fields_.find(key);
  if (it == fields_.end()) return Value();
  DepthGuard guard(state_.depth);
  return state_.decode(it->second);
}

std::shared_ptr<Archivable> KeyedDecoder::decodeObject(std::string_view key) {
  return decodeValue(key).objectAs<Archivable>();
}

std::int64_t KeyedDecoder::decodeInt(std::string_view key) {
  Value v = decodeValue(key);
  return v.isNumber() ? v.integerValue() : 0;
}

double KeyedDecoder::decodeDouble(std::string_view key) {
  Value v = decodeValue(key);
  return v.isNumber() ? v.doubleValue() : 0;
}

bool KeyedDecoder::decodeBool(std::string_view key) {
  Value v = decodeValue(key);
  return v.isNumber() && v.boolValue();
}

std::string KeyedDecoder::decodeText(std::string_view key) { return decodeValue(key).text(); }

// ---- Archives ----

namespace {

std::optional<Value> archiveTree(const Value& root, std::string* error) {
  if (root.isNil()) {
    if (error) *error = "there is no root object to archive";
    return std::nullopt;
  }
  KeyedEncoder::State state;
  // Encoding the root is what fills the object table, so it must finish before the table is moved
  // into the result.
  Value top = state.encode(root);
  if (state.failed()) {
    if (error) *error = state.error;
    return std::nullopt;
  }
  return Value::dictionary({{std::string(kArchiverKey), kArchiver},
                            {std::string(kVersionKey), kVersion},
                            {std::string(kTopKey), std::move(top)},
                            {std::string(kObjectsKey), Value(std::move(state.objects))}});
}

Value unarchiveTree(const Value& tree) {
  const Dictionary& parts = tree.dictionaryItems();
  Value top = valueFor(parts, kTopKey);
  Value objects = valueFor(parts, kObjectsKey);
  Value version = valueFor(parts, kVersionKey);
  if (valueFor(parts, kArchiverKey) != Value(kArchiver) || !version.isInteger() ||
      version.integerValue() != kVersion || top.isNil() || !objects.isArray()) {
    return Value();
  }
  KeyedDecoder::State state(objects.arrayItems());
  Value root = state.decode(top);
  // The root may have been partly built before the failure, so the flag decides and not the value.
  return state.failed ? Value() : root;
}

}  // namespace

void registerArchivableClass(std::string className, ArchivableFactory factory) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.factories.insert_or_assign(std::move(className), std::move(factory));
}

std::optional<std::string> archivedData(const Value& root, std::string* error) {
  std::optional<Value> tree = archiveTree(root, error);
  if (!tree) return std::nullopt;
  return serializePropertyList(*tree, PropertyListFormat::Binary, error);
}

Value unarchive(std::string_view bytes) {
  return unarchiveTree(readPropertyListData(bytes, PropertyListRoot::Dictionary));
}

bool archiveRootObject(const Value& root, const std::string& path, std::string* error) {
  std::optional<Value> tree = archiveTree(root, error);
  // A graph that cannot be archived stops here, before the file at the path is touched.
  return tree && writePropertyList(*tree, path, error, PropertyListFormat::Binary);
}

Value unarchiveObjectWithFile(const std::string& path) {
  return unarchiveTree(readPropertyList(path, PropertyListRoot::Dictionary));
}

}  // namespace platform
