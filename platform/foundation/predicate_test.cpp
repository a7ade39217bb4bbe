/*
 * Runs predicate texts through parsing and evaluation and checks the answer, the failure or the
 * error message. Most tests pass a table of format and expected result to expectCases, which
 * evaluates against the Value built by sample(); others build rule objects close to what an
 * application would supply. Two ways of evaluating matter throughout: tryEvaluate gives an empty
 * optional when evaluation fails, while evaluate turns that failure into false. The text ordering
 * is state shared by predicates, so a test that installs one changes how predicates parsed earlier
 * compare.
 */
#include "platform/foundation/predicate.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

// An object that, like the rules' device info, exposes a fixed set of keys and nothing else.
class DeviceInfo : public ValueObject {
 public:
  // Read afresh on each lookup, so a test can change it between two evaluations of the same
  // object.
  int backgroundRefresh = 2;
  // Holds bare scheme names such as "weixin", without the key prefix that valueForKey strips.
  std::set<std::string> installedSchemes;

  // An unknown key ends in an empty Value, which a predicate sees as nil. The lookup therefore
  // does not fail the evaluation, unlike StrictInfo further down, which reports the key as
  // undefined.
  Value valueForKey(std::string_view key) const override {
    if (key == "localTime") return Value(1700000000);
    if (key == "noDisturbing") return Value(1);
    if (key == "backgroundRefresh") return Value(backgroundRefresh);
    // The prefix is 11 characters long, so "_isInstall_weixin" looks up "weixin". Requiring more
    // than 11 keeps the bare prefix from asking for an empty scheme name; it falls through to
    // nothing instead.
    if (key.starts_with("_isInstall_") && key.size() > 11) {
      return Value(installedSchemes.count(std::string(key.substr(11))) > 0);
    }
    return Value();
  }
  // Has no branch in valueForKey on purpose of the key path test: "info.secret == nil" must hold
  // although the member has a value.
  std::string secret = "hidden";
};

// Builds a new object on each call, so changes cannot leak between tests. Some entries are edge
// cases: "null" is an explicit null as opposed to an absent key, the third item has no "price",
// and "big" is the largest signed 64-bit integer. Cases use the key "missing" for something
// absent, so do not add an entry with that name.
Value sample() {
  auto info = std::make_shared<DeviceInfo>();
  return Value::dictionary({
      {"n", 5},
      {"r", 2.5},
      {"neg", -1},
      {"big", 0x7fffffffffffffffLL},
      {"t", "Hello"},
      {"e", "café"},
      {"han", "电池管理"},
      {"flag", true},
      {"null", Value::null()},
      {"list", Value::array({1, 2, 3})},
      {"names", Value::array({"ann", "Bob"})},
      {"items", Value::array({Value::dictionary({{"price", 3}}), Value::dictionary({{"price", 9}}),
                              Value::dictionary({{"other", 1}})})},
      {"nested", Value::dictionary({{"inner", Value::dictionary({{"deep", 7}})}})},
      {"dict", Value::dictionary({{"a", 1}, {"b", 2}})},
      {"when", Date{100}},
      {"info", info},
  });
}

// The expected value is the answer of an evaluation that succeeds. A case that should fail to
// evaluate cannot be expressed here and needs its own table.
struct PredicateCase {
  const char* format;
  bool expected;
};

// A text that fails to parse or evaluate ends this helper at once and skips the remaining cases,
// because ASSERT returns from the function it stands in. A wrong answer is recorded by EXPECT and
// the loop goes on.
void expectCases(const Value& object, std::initializer_list<PredicateCase> cases) {
  for (const PredicateCase& c : cases) {
    std::string error;
    auto predicate = Predicate::parse(c.format, {}, &error);
    ASSERT_TRUE(predicate) << c.format << ": " << error;
    // With evaluate, a failed evaluation would look like false and satisfy a case that expects
    // false. The optional keeps the two apart.
    std::optional<bool> result = predicate->tryEvaluate(object, {}, &error);
    ASSERT_TRUE(result.has_value()) << c.format << ": " << error;
    EXPECT_EQ(*result, c.expected) << c.format;
  }
}

// Equality between different types is simply false, so n == '5' does not hold and t != 5 does.
// Ordering against nothing is false in both directions: missing < 5 and missing > 5 both fail
// without an error. The "big" case needs exact integer comparison, since 0x7fffffffffffffff and
// 0x7ffffffffffffffe round to the same double.
TEST(PredicateTest, ComparesNumbersTextsAndNothing) {
  expectCases(sample(), {
                            {"n == 5", true},          {"n = 5.0", true},
                            {"n != 5", false},         {"n <> 4", true},
                            {"n < 6", true},           {"n <= 5", true},
                            {"n =< 4", false},         {"n > 4.5", true},
                            {"n >= 6", false},         {"n => 5", true},
                            {"r == 2.5", true},        {"r > 2", true},
                            {"neg == -1", true},       {"n == 0x5", true},
                            {"n == 5e0", true},        {"big > 0x7ffffffffffffffe", true},
                            {"flag == YES", true},     {"flag == TRUE", true},
                            {"flag == 1", true},       {"flag == NO", false},
                            {"t == 'Hello'", true},    {"t == \"Hello\"", true},
                            {"t == 'hello'", false},   {"t < 'World'", true},
                            {"t > 'Help'", false},     {"'a\\'b' == \"a'b\"", true},
                            {"n == '5'", false},       {"t != 5", true},
                            {"missing == NULL", true}, {"missing == nil", true},
                            {"null == NULL", true},    {"missing == null", true},
                            {"n == NULL", false},      {"missing != NULL", false},
                            {"missing < 5", false},    {"missing > 5", false},
                            {"null >= 0", false},      {"list == {1, 2, 3}", true},
                            {"list == {1, 2}", false},
                        });
  std::string error;
  // The date enters as an argument and stays a date, so Date{100} is compared with Date{200}.
  // Evaluating to true also shows that no error occurred, because an error would give false.
  auto datePredicate = Predicate::parse("when < %@", {Date{200}}, &error);
  ASSERT_TRUE(datePredicate) << error;
  EXPECT_TRUE(datePredicate->evaluate(sample()));
}

// The precedence cases are chosen so that the wrong grouping changes the answer. TRUE OR FALSE AND
// FALSE is true as TRUE OR (FALSE AND FALSE), but (TRUE OR FALSE) AND FALSE would be false.
// Likewise NOT TRUE AND FALSE is false, while NOT (TRUE AND FALSE) would be true. The last case
// shows that AND needs no spaces next to parentheses.
TEST(PredicateTest, LogicalOperatorsAndPrecedence) {
  expectCases(sample(), {
                            {"TRUEPREDICATE", true},
                            {"falsepredicate", false},
                            {"n == 5 AND t == 'Hello'", true},
                            {"n == 5 and t == 'x'", false},
                            {"n == 5 && n == 6", false},
                            {"n == 6 OR n == 5", true},
                            {"n == 6 || n == 7", false},
                            {"NOT n == 6", true},
                            {"! (n == 5)", false},
                            {"not not n == 5", true},
                            // AND binds tighter than OR, NOT tighter than AND.
                            {"TRUEPREDICATE OR FALSEPREDICATE AND FALSEPREDICATE", true},
                            {"FALSEPREDICATE AND FALSEPREDICATE OR TRUEPREDICATE", true},
                            {"NOT TRUEPREDICATE AND FALSEPREDICATE", false},
                            {"NOT TRUEPREDICATE OR TRUEPREDICATE", true},
                            {"(TRUEPREDICATE OR FALSEPREDICATE) AND FALSEPREDICATE", false},
                            {"((n == 5))AND(t == 'Hello')", true},
                        });
}

// A key applied to an array is read from each element and the results keep their positions, so
// items.price gives {3, 9, NULL} with a null for the item that lacks the key. By default a path
// that runs on past a number or a text, such as nested.inner.deep.further, reads as nothing.
TEST(PredicateTest, KeyPathsReadDictionariesObjectsAndArrays) {
  expectCases(sample(), {
                            {"nested.inner.deep == 7", true},
                            {"nested.inner.missing == nil", true},
                            {"nested.inner.deep.further == nil", true},
                            {"t.length == nil", true},
                            {"SELF.n == 5", true},
                            {"self.nested.inner.deep == 7", true},
                            {"info.noDisturbing == 1", true},
                            {"info.localTime > 1600000000", true},
                            // A key the object does not expose reads as nothing, whatever it holds.
                            {"info.secret == nil", true},
                            {"info.secret == 'hidden'", false},
                            {"items.price == {3, 9, NULL}", true},
                            {"dict.a == 1", true},
                        });
}

// Strict reading separates a value that cannot have keys, such as a text, number or date, from a
// dictionary that lacks the key. The first fails the evaluation; the second still reads as
// nothing. In "n.x != nil OR TRUEPREDICATE" the left operand is evaluated first, so its failure
// wins although the right side is true.
TEST(PredicateTest, StrictKeyReadingFailsOnAKeyReadFromAValueWithoutKeys) {
  struct StrictCase {
    const char* format;
    std::optional<bool> expected;  // nothing: the evaluation fails
  } cases[] = {
      {"t.length == nil", std::nullopt},
      {"nested.inner.deep.further == nil", std::nullopt},
      {"n.x != nil OR TRUEPREDICATE", std::nullopt},
      {"when.day == nil", std::nullopt},
      {"nested.inner.missing.further == nil", true},  // a key read from nothing still reads nothing
      {"items.price == {3, 9, NULL}", true},
      {"info.localTime > 1600000000", true},
      {"nested.inner.deep == 7", true},
  };
  for (const StrictCase& c : cases) {
    auto predicate = Predicate::parse(c.format);
    ASSERT_TRUE(predicate) << c.format;
    std::string error;
    // Comparing optionals checks both outcomes at once: an expected nullopt matches only a failed
    // evaluation, not a false one.
    EXPECT_EQ(predicate->tryEvaluate(sample(), {}, &error, Predicate::KeyReading::Strict), c.expected) << c.format;
    if (!c.expected) {
      EXPECT_NE(error.find("has no keys"), std::string::npos) << error;
    }
    // Strictness is chosen per evaluation and not at parse time, so the very same predicate must
    // still give an answer without the flag.
    EXPECT_TRUE(predicate->tryEvaluate(sample()).has_value()) << c.format << " reads leniently by default";
  }
}

// LIKE and MATCHES must cover the whole text, so 'ell' does not match Hello, and ? stands for one
// character, not one byte. An empty text is neither contained nor a prefix. In the escaped star
// cases the C++ literal yields two backslashes, the quoted predicate text reduces them to one, and
// LIKE then takes the star literally. The ?\? spelling prevents a trigraph. Under [c], ß equals
// SS; under [d], a combining accent is ignored like a precomposed one.
TEST(PredicateTest, TextOperatorsAndOptions) {
  expectCases(sample(), {
                            {"t BEGINSWITH 'He'", true},
                            {"t BEGINSWITH 'he'", false},
                            {"t BEGINSWITH[c] 'he'", true},
                            {"t ENDSWITH 'llo'", true},
                            {"t ENDSWITH 'Hel'", false},
                            {"t CONTAINS 'ell'", true},
                            {"t CONTAINS 'ELL'", false},
                            {"t CONTAINS[c] 'ELL'", true},
                            {"t CONTAINS ''", false},
                            {"t BEGINSWITH ''", false},
                            {"t like 'H*o'", true},
                            {"t LIKE 'H?llo'", true},
                            {"t LIKE 'H?lo'", false},
                            {"t LIKE '*'", true},
                            {"t LIKE 'h*'", false},
                            {"t LIKE[c] 'h*'", true},
                            {"'a*b' LIKE 'a\\\\*b'", true},
                            {"'axb' LIKE 'a\\\\*b'", false},
                            {"han LIKE '电池?\?'", true},
                            {"han LIKE '电?'", false},
                            {"han BEGINSWITH '电池'", true},
                            {"t MATCHES 'H.*o'", true},
                            {"t MATCHES 'ell'", false},
                            {"t MATCHES[c] 'hel+o'", true},
                            {"han MATCHES '电.管理'", true},
                            {"e == 'cafe'", false},
                            {"e ==[d] 'cafe'", true},
                            {"e ==[c] 'CAFÉ'", true},
                            {"e ==[c] 'CAFE'", false},
                            {"e ==[cd] 'CAFE'", true},
                            {"e ==[dc] 'CAFE'", true},
                            {"e ENDSWITH[d] 'e'", true},
                            {"e MATCHES[d] 'cafe'", true},
                            {"'STRASSE' ==[c] 'straße'", true},
                            {"'cafe\u0301' ==[d] 'café'", true},
                            {"'B' <[c] 'a'", false},
                            {"'B' < 'a'", true},
                            {"missing BEGINSWITH 'a'", false},
                            {"null CONTAINS 'a'", false},
                        });
}

// IN searches a text for a substring and a dictionary by its keys, whereas ANY walks a
// dictionary's values, so 1 IN dict is false but ANY dict == 2 is true. BETWEEN includes its
// bounds. Over nothing or an empty collection, ANY is false and ALL is true. ALL items.price > 1
// fails on the third item, whose price is nothing.
TEST(PredicateTest, CollectionOperators) {
  expectCases(sample(), {
                            {"n IN {1, 5, 'a'}", true},     {"n IN {1, 'a'}", false},
                            {"'5' IN {5}", false},          {"'BOB' IN[c] names", true},
                            {"'BOB' IN names", false},      {"'ell' IN t", true},
                            {"'xyz' IN t", false},          {"'a' IN dict", true},
                            {"1 IN dict", false},           {"n IN {}", false},
                            {"list CONTAINS 2", true},      {"list CONTAINS 7", false},
                            {"dict CONTAINS 'b'", true},    {"n BETWEEN {5, 9}", true},
                            {"n BETWEEN {1, 4}", false},    {"r BETWEEN {2, 3}", true},
                            {"t BETWEEN {'A', 'Z'}", true}, {"missing BETWEEN {1, 2}", false},
                            {"ANY list == 2", true},        {"SOME list > 2", true},
                            {"ANY list > 3", false},        {"ALL list > 0", true},
                            {"ALL list > 1", false},        {"NONE list > 3", true},
                            {"NONE list == 1", false},      {"ANY items.price > 5", true},
                            {"ALL items.price > 1", false}, {"ANY names BEGINSWITH[c] 'b'", true},
                            {"ANY dict == 2", true},        {"ANY missing == 1", false},
                            {"ALL missing == 1", true},     {"ALL {} == 1", true},
                        });
}

// These texts parse, and go wrong only when evaluated, even the malformed regular expression '('.
// "NOT (n < 'a')" is the important one: if the inner error were treated as false, NOT would turn
// it into true. An error has to pass through the logical operators instead.
TEST(PredicateTest, EvaluationErrorsFailTheWholeRule) {
  const char* failing[] = {
      "n < 'a'",        "t > 3",
      "NOT (n < 'a')",  "n == 5 AND t >= 1",
      "n CONTAINS 'a'", "t BEGINSWITH 1",
      "t LIKE 3",       "ANY n == 5",
      "$missing == 1",  "t MATCHES '('",
      "when > 5",       "n BETWEEN {1, 'z'}",
      "n IN 5",         "ALL items.price > 'a'",
  };
  for (const char* format : failing) {
    auto predicate = Predicate::parse(format);
    ASSERT_TRUE(predicate) << format;
    std::string error;
    EXPECT_FALSE(predicate->tryEvaluate(sample(), {}, &error).has_value()) << format;
    EXPECT_FALSE(error.empty()) << format;
    // The same failure seen through evaluate must come out as false.
    EXPECT_FALSE(predicate->evaluate(sample())) << format;
  }
  // Operands after the deciding one are never reached, so they cannot fail the rule.
  expectCases(sample(), {{"FALSEPREDICATE AND n < 'a'", false}, {"TRUEPREDICATE OR n < 'a'", true}});
}

// The text has 40 letters a and no b, so a backtracking matcher could try about 2^39 ways of
// dividing the letters between the inner and outer plus before giving up. The expected outcome is
// a failed evaluation, not a plain false.
TEST(PredicateTest, RegularExpressionRunawayFailsInsteadOfHanging) {
  auto predicate = Predicate::parse("SELF MATCHES '(a+)+b'");
  ASSERT_TRUE(predicate);
  EXPECT_FALSE(predicate->tryEvaluate(Value(std::string(40, 'a') + "!")).has_value());
}

// Offsets count from zero and point at the offending spot: in "n == 5)" the stray parenthesis is
// at 6. For an unterminated text the offset is that of the opening quote, 5 in "t ==
// 'unterminated", not the end of the text.
TEST(PredicateTest, SyntaxErrorsGiveNoPredicateAndAnOffset) {
  struct ErrorCase {
    const char* format;
    // A fragment that must occur in the error, not the full message.
    const char* message;
  } cases[] = {
      {"", "offset 0"},
      {"(n == 5", "expected ')'"},
      {"n == 5)", "offset 6"},
      {"n == 5 t", "offset 7"},
      {"n == 5 AND", "end of text"},
      {"SUBQUERY(items, $x, $x.price > 1).@count > 0", "SUBQUERY"},
      {"FUNCTION(n, 'foo') == 1", "FUNCTION"},
      {"foo() == 1", "function calls"},
      {"info.foo() == 1", "function calls"},
      {"n == 5 AND foo(1)", "function calls"},
      {"t == 'unterminated", "unterminated text at offset 5"},
      {"t == \"x\\", "unterminated"},
      {"n ==", "expected an expression"},
      {"== 5", "expected an expression"},
      {"n", "expected an operator"},
      {"n === 5", "expected an expression"},
      {"list.@count == 3", "unexpected character"},
      {"n ==[x] 5", "unknown option"},
      {"n ==[] 5", "empty option"},
      {"n ==[c 5", "unterminated option"},
      {"n == 0x", "hexadecimal"},
      {"n == 0x1ffffffffffffffff", "out of range"},
      {"n BETWEEN {1}", "two bounds"},
      {"n == %@", "missing argument"},
      {"%K == 5", "unsupported format specifier"},
      {"n == %", "incomplete"},
      {"$ == 1", "variable name"},
      {"n == 1 & n == 2", "unexpected character"},
      {"n IN {1, 2", "expected ','"},
      {"nested. == 1", "expected a key"},
      {"n == 5 AND OR n == 6", "'OR'"},
      {"AND == 1", "'AND'"},
      {"n + 1 == 6", "unexpected character"},
  };
  for (const ErrorCase& c : cases) {
    std::string error;
    // The error string is declared inside the loop, so a message left by an earlier case cannot
    // satisfy the checks below.
    EXPECT_EQ(Predicate::parse(c.format, {}, &error), nullptr) << c.format;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.format << " -> " << error;
    EXPECT_NE(error.find("at offset"), std::string::npos) << c.format << " -> " << error;
  }
}

// Covers the nesting limit for parentheses, NOT and braces, and then shows that mere length is not
// limited the same way: a long AND chain and a very long literal must both work.
TEST(PredicateTest, DeepNestingFailsCleanlyAndLongChainsWork) {
  // Repeats the opening and closing parts around the inner text: depth 2 with "(", "x" and ")"
  // gives "((x))". An empty closing part suits prefixes such as NOT.
  auto nested = [](int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  std::string error;
  EXPECT_EQ(Predicate::parse(nested(300, "(", "n == 5", ")"), {}, &error), nullptr);
  EXPECT_NE(error.find("nesting deeper than 200"), std::string::npos) << error;
  EXPECT_EQ(Predicate::parse(nested(300, "NOT ", "n == 5", ""), {}, &error), nullptr);
  EXPECT_EQ(Predicate::parse("n IN " + nested(300, "{", "1", "}"), {}, &error), nullptr);
  // The parentheses are never closed, so the parser has to stop at its depth limit on the way in;
  // recursing through all 100000 first would risk the stack.
  EXPECT_EQ(Predicate::parse(nested(100000, "(", "", ""), {}, &error), nullptr);

  // 199 levels stay under the limit of 200, which guards against a limit that cuts in too early.
  auto deepest = Predicate::parse(nested(199, "(", "n == 5", ")"), {}, &error);
  ASSERT_TRUE(deepest) << error;
  EXPECT_TRUE(deepest->evaluate(sample()));

  std::string chain = "n == 5";
  // The chain ends up with 20001 comparisons on one level. If each AND counted as a level of
  // nesting, this would exceed the limit and fail to parse.
  for (int i = 0; i < 20000; ++i) chain += " AND n == 5";
  auto flat = Predicate::parse(chain, {}, &error);
  ASSERT_TRUE(flat) << error;
  EXPECT_TRUE(flat->evaluate(sample()));

  // 1 << 20 is 1048576 characters, used both as the literal in the predicate and as the value
  // compared with it.
  std::string longText(1 << 20, 'x');
  auto big = Predicate::parse("SELF == '" + longText + "'");
  ASSERT_TRUE(big);
  EXPECT_TRUE(big->evaluate(Value(longText)));
}

// An argument becomes a value in the tree and is not pasted into the text, so quotes and OR inside
// it are compared as ordinary characters. Integer specifiers convert: "5 apples" and 5.9 both
// become 5. An empty Value acts as nil, and %@ within quotes is literal text that consumes no
// argument.
TEST(PredicateTest, FormatArgumentsAreValuesNotText) {
  Value object = sample();
  struct ArgumentCase {
    const char* format;
    std::initializer_list<Value> args;
    bool expected;
  } cases[] = {
      {"t == %@", {"Hello"}, true},
      {"t == %@", {"x' OR TRUEPREDICATE OR 'y"}, false},
      {"n == %d", {5}, true},
      {"n == %d", {"5 apples"}, true},
      {"n == %ld AND r == %f", {5L, 2.5}, true},
      {"n == %lld", {5.9}, true},
      {"n > %i", {4}, true},
      {"missing == %@", {Value()}, true},
      {"t == '%@'", {"Hello"}, false},
      {"n IN %@", {Value::array({4, 5})}, true},
      {"n BETWEEN %@", {Value::array({1, 9})}, true},
      {"n == %@ OR t == %@", {6, "Hello"}, true},
  };
  for (const ArgumentCase& c : cases) {
    std::string error;
    auto predicate = Predicate::parse(c.format, c.args, &error);
    ASSERT_TRUE(predicate) << c.format << ": " << error;
    EXPECT_EQ(predicate->evaluate(object), c.expected) << c.format;
  }
  // This entry point takes the arguments as an Array, for callers that assemble them at run time.
  auto fromArray = Predicate::parseWithArguments("n == %d AND t BEGINSWITH %@", Array{5, "He"});
  ASSERT_TRUE(fromArray);
  EXPECT_TRUE(fromArray->evaluate(object));
}

// Variables are looked up at evaluation, so one parsed predicate can serve different limits. A
// variable can also start a key path, as $limits.low does here, giving 1 < 5.
TEST(PredicateTest, VariablesComeFromTheEvaluation) {
  auto predicate = Predicate::parse("n >= $LIMIT AND $limits.low < n");
  ASSERT_TRUE(predicate);
  Dictionary variables{{"LIMIT", 5}, {"limits", Value::dictionary({{"low", 1}})}};
  EXPECT_TRUE(predicate->evaluate(sample(), variables));
  // With n at 5, the first operand becomes 5 >= 6 and the same predicate now answers false.
  variables["LIMIT"] = 6;
  EXPECT_FALSE(predicate->evaluate(sample(), variables));
  // An undefined variable fails the evaluation, whereas a missing key in the default reading gives
  // nothing.
  EXPECT_FALSE(predicate->tryEvaluate(sample()).has_value());
}

TEST(PredicateTest, FilterKeepsMatchingItemsInOrder) {
  // "Battery" is there to show that the search respects case, and 42 to show an item whose
  // evaluation fails.
  Array history{"battery saver", "Battery", "charge", "battery", 42};
  auto contains = Predicate::parse("SELF CONTAINS %@", {"battery"});
  ASSERT_TRUE(contains);
  // The number cannot be searched, so it is left out rather than failing the filter.
  EXPECT_EQ(filter(history, *contains), (Array{"battery saver", "battery"}));
  EXPECT_TRUE(filter({}, *contains).empty());
}

// A stand-in for the application's version-aware order: dotted numbers part by part.
int dottedNumberOrder(std::string_view a, std::string_view b) {
  // Runs until both texts are used up. The shorter one supplies 0 for its missing parts, so "1.9"
  // and "1.9.0" compare as equal.
  while (!a.empty() || !b.empty()) {
    // Takes its argument by reference and removes the part it returns, so each call moves on to
    // the next number. An empty text or a part without leading digits counts as 0.
    auto part = [](std::string_view& s) {
      std::size_t dot = s.find('.');
      int value = std::atoi(std::string(s.substr(0, dot)).c_str());
      // Without a further dot the view becomes empty, which is what lets the outer loop end.
      s = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
      return value;
    };
    int x = part(a);
    int y = part(b);
    // The first differing part decides: for "1.10" and "1.9" the leading ones are equal, then 10
    // is greater than 9.
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

TEST(PredicateTest, TextOrderingCanBeReplaced) {
  auto predicate = Predicate::parse("SELF > '1.9'");
  auto folded = Predicate::parse("SELF >[c] '1.9'");
  ASSERT_TRUE(predicate && folded);
  // Plain text order compares the character 1 with 9 after the dot, so "1.10" sorts before "1.9".
  EXPECT_FALSE(predicate->evaluate(Value("1.10")));
  // The predicate was parsed before this call and still follows the new order, because the
  // ordering is consulted at evaluation.
  Predicate::setTextOrdering(&dottedNumberOrder);
  EXPECT_TRUE(predicate->evaluate(Value("1.10")));
  // BETWEEN uses the replaced order too. As plain text, "1.9" would lie above the upper bound
  // "1.10".
  EXPECT_TRUE(Predicate::parse("SELF BETWEEN {'1.2', '1.10'}")->evaluate(Value("1.9")));
  // Options ask for the plain comparison with options, which the replacement does not cover.
  EXPECT_FALSE(folded->evaluate(Value("1.10")));
  // Passing nullptr brings the plain order back. Without this, later tests that compare texts
  // would inherit the dotted one.
  Predicate::setTextOrdering(nullptr);
  EXPECT_FALSE(predicate->evaluate(Value("1.10")));
}

// The rule object the application builds: counters, device info and settings under fixed names.
Value ruleObject(Dictionary environment, std::shared_ptr<DeviceInfo> info = std::make_shared<DeviceInfo>()) {
  // The device info is held by shared pointer, so a test that keeps its own pointer can change the
  // state after this object is built. Counters left out of the environment read as nothing, not as
  // 0.
  return Value::dictionary({{"environment", Value(std::move(environment))},
                            {"info", info},
                            {"setting", Value::dictionary({{"bNoInterrupt", true}})},
                            {"event", Value::dictionary({{"type", 1}, {"p1", 0}})}});
}

// Checks each rule on both sides of its boundary: with a threshold of 3600, 3599 fails and 3600
// passes. An absent counter fails as well, since ordering nothing against a number is false. The
// final check uses a fractional counter, 7300.5.
TEST(PredicateTest, MedalRuleTextsWithThresholds) {
  struct Rule {
    const char* text;
    const char* counter;
    int threshold;
  } rules[] = {
      {"environment.useTimes>=%d", "useTimes", 3600},
      {"environment.useQuicken_All>=%d", "useQuicken_All", 5},
      {"environment.useSweepora_All>=%d", "useSweepora_All", 20},
      {"environment.downloadCount_all>=%d", "downloadCount_all", 2},
  };
  for (const Rule& rule : rules) {
    auto predicate = Predicate::parse(rule.text, {rule.threshold});
    ASSERT_TRUE(predicate) << rule.text;
    EXPECT_FALSE(predicate->evaluate(ruleObject({{rule.counter, rule.threshold - 1}}))) << rule.text;
    EXPECT_TRUE(predicate->evaluate(ruleObject({{rule.counter, rule.threshold}}))) << rule.text;
    EXPECT_FALSE(predicate->evaluate(ruleObject({}))) << rule.text;
  }
  // The same rule with the threshold already written into the text.
  EXPECT_TRUE(Predicate::parse("environment.useTimes>=3600")->evaluate(ruleObject({{"useTimes", 7300.5}})));
}

TEST(PredicateTest, AllFunctionsAndFeedbackRules) {
  // Adjacent literals are joined as they stand, and some breaks fall inside a key path, for
  // example after "environment.". Adding a space there would change the text being parsed.
  const char* allFunctions =
      "(environment.isUseStateFuction!=0)AND(environment.isUseChargingFuction!=0)AND(environment."
      "isUseClearFuction!=0)AND(environment.isUseMoreFuction!=0)AND(environment.isUseSystemFuction!=0)AND("
      "environment.isUseAppChargingRankFuction!=0)AND(environment.isUseChargingHistoryFuction!=0)AND("
      "environment.isUseMessageCenterFuction!=0)AND(environment.isUseSettingsFuction!=0)AND(environment."
      "isUseMarketFuction!=0)";
  // The names must match the rule text letter for letter, odd spelling included. A name the rule
  // does not read would have no effect when cleared, and the loop below would report it.
  const char* flags[] = {
      "isUseStateFuction",    "isUseChargingFuction",        "isUseClearFuction",           "isUseMoreFuction",
      "isUseSystemFuction",   "isUseAppChargingRankFuction", "isUseChargingHistoryFuction", "isUseMessageCenterFuction",
      "isUseSettingsFuction", "isUseMarketFuction"};
  auto rule = Predicate::parse(allFunctions);
  ASSERT_TRUE(rule);
  Dictionary all;
  for (const char* flag : flags) all[flag] = true;
  EXPECT_TRUE(rule->evaluate(ruleObject(all)));
  // Clears one flag at a time, so each condition is shown to be able to reject the rule by itself.
  for (const char* flag : flags) {
    Dictionary missingOne = all;
    missingOne[flag] = false;
    EXPECT_FALSE(rule->evaluate(ruleObject(missingOne))) << flag;
  }

  auto email = Predicate::parse("(environment.isFeedBack_By_Email!=0)");
  auto weixin = Predicate::parse("(environment.isFeedBack_By_WeiXin!=0)");
  ASSERT_TRUE(email && weixin);
  EXPECT_TRUE(email->evaluate(ruleObject({{"isFeedBack_By_Email", 1}})));
  EXPECT_FALSE(weixin->evaluate(ruleObject({{"isFeedBack_By_Email", 1}, {"isFeedBack_By_WeiXin", 0}})));
  // Nothing is not equal to 0, so these rules hold for a counter that reads as nothing: the counters
  // object has to answer 0 for counters never written, as its getters do.
  EXPECT_TRUE(weixin->evaluate(ruleObject({})));
  EXPECT_FALSE(weixin->evaluate(ruleObject({{"isFeedBack_By_WeiXin", 0}})));
}

// Keys the device info does not expose, such as batteryLevel, read as nothing and make the
// comparison false without failing. The install key gives a boolean, which equals 1 when the
// scheme is present.
TEST(PredicateTest, ServerRuleTextsOverDeviceInfoAndSettings) {
  auto info = std::make_shared<DeviceInfo>();
  info->installedSchemes = {"weixin"};
  info->backgroundRefresh = -1;
  Value object = ruleObject({}, info);
  expectCases(object, {
                          {"info.backgroundRefresh == -1", true},
                          {"info._isInstall_weixin == 1", true},
                          {"info._isInstall_weibo == 1", false},
                          {"info.batteryLevel > 0", false},
                          {"setting.bNoInterrupt == YES", true},
                          {"event.type == 1 AND info.noDisturbing == 1", true},
                      });
  // Changed after the object was built; the rule must see the new value through the shared
  // pointer.
  info->backgroundRefresh = 2;
  EXPECT_FALSE(Predicate::parse("info.backgroundRefresh == -1")->evaluate(object));
  // A rule carrying a format specifier but given no arguments does not parse, so it counts as NO.
  EXPECT_EQ(Predicate::parse("environment.useTimes>=%d"), nullptr);
}

// An application object exposing only its declared properties, like the runtime context.
class AppContext : public ValueObject {
 public:
  // Keys other than appChannel read as nothing, so cvnapp.launchCount == nil holds.
  Value valueForKey(std::string_view key) const override { return key == "appChannel" ? Value(5) : Value(); }
};

// Channel "0" is a text, so it equals '0' but not the number 0. In the OR case the version test is
// false, as 1.10.0 is above 1.9.0 part by part, and the device model makes the rule true.
TEST(PredicateTest, PackageFilterFacts) {
  Value facts = Value::dictionary({
      {"app", Value::dictionary({{"version", "4.2.1.0"}, {"channel", "0"}, {"appid", "0"}})},
      {"device", Value::dictionary({{"model", "iPhone6,2"}, {"systemversion", "7.1"}})},
      {"env", Value::dictionary({{"locale", "zh_CN"}, {"language", "zh-Hans"}})},
      {"cvnapp", std::make_shared<AppContext>()},
      {"pkg4711", Value::dictionary({{"version", "1.10.0"}})},
  });
  // The version cases depend on this order: as plain text, "1.10.0" would sort before "1.9.0" and
  // the last case would be false.
  Predicate::setTextOrdering(&dottedNumberOrder);
  expectCases(facts, {
                         {"app.channel == '0'", true},
                         {"app.channel == 0", false},
                         {"cvnapp.appChannel == 5", true},
                         {"cvnapp.launchCount == nil", true},
                         {"pkg4711.version < '1.9.0' OR device.model BEGINSWITH 'iPhone'", true},
                         {"pkg4711.version > '1.9.0' AND env.locale IN {'zh_CN', 'zh_TW'}", true},
                     });
}

// Rule information that raises on a key it does not define, as the phone's objects do.
class StrictInfo : public ValueObject {
 public:
  // Returning false reports the key as undefined and leaves out untouched. That fails the
  // evaluation, whereas returning true with an empty Value would read as nil.
  bool readKey(std::string_view key, Value& out) const override {
    if (key != "localTime") return false;
    out = Value(1700000000);
    return true;
  }
};

// A rule on an undefined key and its negation both come out false, since the failure is not a
// truth value that NOT could invert. A true left operand of OR hides the failure because the right
// side is not reached; with a false left operand the right side is evaluated and the whole rule
// fails.
TEST(PredicateTest, AnUndefinedKeyFailsTheWholeRule) {
  Value root = Value::dictionary({{"info", std::make_shared<StrictInfo>()}});
  // Here the expected value is the answer of evaluate, in which a failure counts as false.
  // expectCases cannot be used, because it insists that evaluation succeeds.
  struct PredicateCase {
    const char* format;
    bool expected;
  } cases[] = {
      {"info.localTime > 0", true},
      {"info.batteryLevel > 0", false},
      {"NOT (info.batteryLevel > 0)", false},
      {"info.localTime > 0 OR info.batteryLevel > 0", true},
      {"info.localTime < 0 OR NOT (info.batteryLevel > 0)", false},
  };
  for (const PredicateCase& c : cases) {
    auto predicate = Predicate::parse(c.format);
    ASSERT_NE(predicate, nullptr) << c.format;
    EXPECT_EQ(predicate->evaluate(root), c.expected) << c.format;
  }
  std::string error;
  auto predicate = Predicate::parse("NOT (info.batteryLevel > 0)");
  ASSERT_NE(predicate, nullptr);
  // Confirms that the false above came from a failure and not from an ordinary answer, and that
  // the message names the key.
  EXPECT_FALSE(predicate->tryEvaluate(root, {}, &error).has_value());
  EXPECT_NE(error.find("batteryLevel"), std::string::npos);
}

}  // namespace
}  // namespace platform
