// Feeds arbitrary bytes to the predicate parser and evaluates whatever parses against a small
// object holding every kind of value, so that both halves meet hostile input.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/predicate.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

class Exposed : public platform::ValueObject {
 public:
  // Exposes the single key "level" with the value 42; every other key answers an absent value.
  platform::Value valueForKey(std::string_view key) const override {
    return key == "level" ? platform::Value(42) : platform::Value();
  }
};

const platform::Value& fixture() {
  // Built on first use and shared by all later inputs. It is const, so one input does not replace
  // what the next one reads.
  static const platform::Value object = platform::Value::dictionary({
      {"n", 5},
      {"r", 2.5},
      {"t", "Hello"},
      {"e", "café 电池"},
      {"flag", true},
      {"null", platform::Value::null()},
      {"when", platform::Date{100}},
      {"list", platform::Value::array({1, "two", 3.0, platform::Value::array({4})})},
      {"items", platform::Value::array(
                    {platform::Value::dictionary({{"price", 3}}), platform::Value::dictionary({{"price", "9"}})})},
      {"nested", platform::Value::dictionary({{"inner", platform::Value::dictionary({{"deep", 7}})}})},
      {"info", std::make_shared<Exposed>()},
  });
  return object;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      "n > 3 AND t BEGINSWITH[c] 'he'",
      "ANY items.price < $LIMIT OR e CONTAINS %@",
      "nested.inner.deep == 7 && NOT (flag == NO) || list[SIZE] BETWEEN {1, 5}",
      "SELF IN $list OR when > CAST(50, 'NSDate') OR t LIKE 'H*o' OR r MATCHES '[0-9.]+'",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes need not end in NUL and may contain it, so the view takes its length from size.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  // The arguments serve three specifiers with a text, a number and an array; a fourth specifier is
  // refused for lack of an argument.
  auto predicate = platform::Predicate::parse(text, {"Hello", 5, platform::Value::array({1, 2})}, &error);
  if (predicate) {
    platform::Dictionary variables{{"LIMIT", 3}, {"list", platform::Value::array({"a", "b"})}};
    // LIMIT and list are the names used in the seeds; reading another $NAME takes the path of a
    // failed evaluation. The answer is not checked.
    predicate->tryEvaluate(fixture(), variables, &error);
    // A bare text as the object sends key paths through the reading of values that have no keys.
    predicate->evaluate(platform::Value("SELF text"));
  } else if (error.empty()) {
    __builtin_trap();  // a refused text must say why
  }
  return 0;
}
