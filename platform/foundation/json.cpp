/*
 * Converts between JSON text and values with nlohmann's parser and writer. Reading is driven by
 * events: parseJSON hands a ValueBuilder to the parser, whose callbacks put each finished value
 * into the innermost open container, or return false to end the parse with nil. Writing goes
 * through a temporary document, which toJSON builds recursively and writeJSON prints. Both
 * directions turn exceptions into an empty result.
 */
#include "platform/foundation/json.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using nlohmann::json;

// Builds values straight from the parser's events, so no intermediate document is made and the
// nesting guard can stop a hostile answer before it grows.
class ValueBuilder : public nlohmann::json_sax<json> {
 public:
  // Keeps the pointer only, so the function must outlive the builder. Null means nobody is asked.
  explicit ValueBuilder(const std::function<bool()>* goOn = nullptr) : goOn_(goOn) {}
  Value takeResult() { return std::move(result_); }

  bool null() override { return add(Value::null()); }
  bool boolean(bool b) override { return add(Value(b)); }
  bool number_integer(number_integer_t i) override { return add(Value(static_cast<long long>(i))); }
  bool number_unsigned(number_unsigned_t u) override {
    // The first integer that becomes a Real is 9223372036854775808, one above INT64_MAX.
    if (u <= static_cast<number_unsigned_t>(INT64_MAX)) return add(Value(static_cast<long long>(u)));
    return add(Value(static_cast<double>(u)));
  }
  bool number_float(number_float_t d, const string_t&) override { return add(Value(d)); }
  bool string(string_t& s) override { return add(Value(std::move(s))); }
  bool binary(binary_t&) override { return false; }

  bool start_object(std::size_t) override { return open(true); }
  bool key(string_t& k) override {
    // The key waits in its object's frame until the value is complete. A container as the value
    // opens a frame of its own, so its keys cannot overwrite this one.
    frames_.back().key = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // One container still open; isObject decides whether items or entries is filled.
  struct Frame {
    bool isObject = false;
    Array items;
    Dictionary entries;
    std::string key;
  };

  bool open(bool isObject) {
    // Counts the containers already open: with 512 open, the next one is refused.
    if (frames_.size() >= static_cast<std::size_t>(kJSONMaximumDepth)) return false;
    frames_.emplace_back().isObject = isObject;
    return true;
  }

  bool close() {
    // The frame must leave the stack before add runs, so that the finished container lands in its
    // parent or, with no parent, becomes the result.
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    return add(frame.isObject ? Value(std::move(frame.entries)) : Value(std::move(frame.items)));
  }

  // Containers come through here when they close, so added_ counts finished values, and goOn is
  // asked at counts 0, 4096, 8192 and so on.
  bool add(Value v) {
    // The first value and every few thousand after: a cheap look that still stops within a
    // millisecond or so.
    if (goOn_ && added_++ % kValuesBetweenAsks == 0 && !(*goOn_)()) return false;
    if (frames_.empty()) {
      // Only a container may stand at the top, as the phone's reader requires.
      if (!v.isArray() && !v.isDictionary()) return false;
      result_ = std::move(v);
      return true;
    }
    Frame& top = frames_.back();
    if (!top.isObject) {
      top.items.push_back(std::move(v));
    } else {
      // A repeated key keeps the last value.
      top.entries.insert_or_assign(std::move(top.key), std::move(v));
      top.key.clear();
    }
    return true;
  }

  static constexpr std::uint64_t kValuesBetweenAsks = 4096;

  const std::function<bool()>* goOn_;
  std::uint64_t added_ = 0;
  std::vector<Frame> frames_;
  Value result_;
};

// depth is the number of containers around v. The outermost has 0 and the 512th has 511, so the
// limit agrees with the one for reading. One value that cannot be written refuses the whole
// document.
std::optional<json> toJSON(const Value& v, int depth) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return json(nullptr);
    case Value::Kind::Bool:
      return json(v.boolValue());
    case Value::Kind::Integer:
      return json(v.integerValue());
    case Value::Kind::Real:
      // The library would write NaN and infinities as null, which would read back as a different
      // value.
      if (!std::isfinite(v.doubleValue())) return std::nullopt;
      return json(v.doubleValue());
    case Value::Kind::Text:
      return json(v.text());
    case Value::Kind::Array: {
      if (depth >= kJSONMaximumDepth) return std::nullopt;
      json out = json::array();
      for (const Value& item : v.arrayItems()) {
        std::optional<json> converted = toJSON(item, depth + 1);
        if (!converted) return std::nullopt;
        out.push_back(std::move(*converted));
      }
      return out;
    }
    case Value::Kind::Dictionary: {
      if (depth >= kJSONMaximumDepth) return std::nullopt;
      json out = json::object();
      for (const auto& [key, item] : v.dictionaryItems()) {
        std::optional<json> converted = toJSON(item, depth + 1);
        if (!converted) return std::nullopt;
        out[key] = std::move(*converted);
      }
      return out;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

Value parseJSON(std::string_view utf8) { return parseJSON(utf8, {}); }

Value parseJSON(std::string_view utf8, const std::function<bool()>& goOn) {
  try {
    // An empty function becomes a null pointer, since calling it would throw.
    ValueBuilder builder(goOn ? &goOn : nullptr);
    // The parser's answer must be checked first: for {"a":1}x the builder already holds a result
    // when the trailing x fails the parse.
    if (!json::sax_parse(utf8.begin(), utf8.end(), &builder)) return Value();
    return builder.takeResult();
  } catch (const std::exception&) {
    return Value();
  }
}

std::optional<std::string> writeJSON(const Value& value) {
  try {
    std::optional<json> converted = toJSON(value, 0);
    if (!converted) return std::nullopt;
    // Strict: a text that is not UTF-8 makes the writer throw rather than emit broken JSON.
    return converted->dump(-1, ' ', false, json::error_handler_t::strict);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace platform
