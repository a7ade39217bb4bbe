/*
 * Checks that graphs survive the trip through an archive and that damaged or unsuitable ones are
 * refused. Three small archivable classes stand for a leaf, a holder of shared objects and a link
 * in a chain, and the fixture registers their factories before each test. Some tests change one
 * part of a good archive's tree and read it again, which makes them depend on the order in which
 * objects enter the table. One builds its tree by hand, to get a chain deeper than the encoder
 * would write.
 */
#include "platform/foundation/keyed_archive.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/foundation/property_list.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

class City : public Archivable {
 public:
  std::string code;
  std::int64_t temperature = 0;
  double ratio = 0;
  bool celsius = false;
  Value refreshed;  // a date, or nil

  std::string className() const override { return "TestCity"; }
  void encodeWithCoder(KeyedEncoder& coder) const override {
    coder.encodeText(code, "code");
    coder.encodeInt(temperature, "temperature");
    coder.encodeDouble(ratio, "ratio");
    coder.encodeBool(celsius, "celsius");
    coder.encodeValue(refreshed, "refreshed");
  }
  static std::shared_ptr<Archivable> decode(KeyedDecoder& coder) {
    // Giving null for a missing code lets a test damage a single record and see that object alone
    // dropped.
    if (!coder.decodeValue("code").isText()) return nullptr;
    auto city = std::make_shared<City>();
    city->code = coder.decodeText("code");
    city->temperature = coder.decodeInt("temperature");
    city->ratio = coder.decodeDouble("ratio");
    city->celsius = coder.decodeBool("celsius");
    city->refreshed = coder.decodeValue("refreshed");
    return city;
  }
  // Compares by content, because a decoded city is a new object at another address.
  bool isEqual(const ValueObject& other) const override {
    auto* city = dynamic_cast<const City*>(&other);
    return city && city->code == code && city->temperature == temperature && city->ratio == ratio &&
           city->celsius == celsius && city->refreshed == refreshed;
  }
};

class Cache : public Archivable {
 public:
  std::shared_ptr<City> current;
  Value cities;     // array of City
  Value forecasts;  // dictionary of plain values and cities
  // Not archived: decode sets it from the presence of the key, so a test can tell an absent key
  // from one that decoded to null.
  bool hadCurrentKey = false;

  std::string className() const override { return "TestCache"; }
  void encodeWithCoder(KeyedEncoder& coder) const override {
    coder.encodeObject(current, "current");
    coder.encodeValue(cities, "cities");
    coder.encodeValue(forecasts, "forecasts");
  }
  static std::shared_ptr<Archivable> decode(KeyedDecoder& coder) {
    auto cache = std::make_shared<Cache>();
    cache->hadCurrentKey = coder.containsValueForKey("current");
    cache->current = coder.decodeObjectOf<City>("current");
    cache->cities = coder.decodeValue("cities");
    cache->forecasts = coder.decodeValue("forecasts");
    return cache;
  }
};

// Has one field that leads to another link, which is enough to build both a cycle and a chain of
// any length.
class Link : public Archivable {
 public:
  std::shared_ptr<Link> next;
  std::string className() const override { return "TestLink"; }
  void encodeWithCoder(KeyedEncoder& coder) const override { coder.encodeObject(next, "next"); }
  static std::shared_ptr<Archivable> decode(KeyedDecoder& coder) {
    auto link = std::make_shared<Link>();
    link->next = coder.decodeObjectOf<Link>("next");
    return link;
  }
};

std::shared_ptr<City> makeCity(std::string code, std::int64_t temperature) {
  auto city = std::make_shared<City>();
  city->code = std::move(code);
  city->temperature = temperature;
  // The derived fields differ between cities: 21 gives a ratio of 5.25 and celsius false, while 0
  // gives 0 and true.
  city->ratio = temperature / 4.0;
  city->celsius = temperature % 2 == 0;
  return city;
}

class KeyedArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry outlives each test; registering the same name again just replaces the factory,
    // so repeating this is harmless.
    registerArchivableClass("TestCity", &City::decode);
    registerArchivableClass("TestCache", &Cache::decode);
    registerArchivableClass("TestLink", &Link::decode);
  }

  // The order of encoding fixes the table: the cache is object 0, the current city 1 and the
  // second city 2. The first item of cities is the current city again, so it adds a reference and
  // no record. Tests that alter records by index rely on this.
  static std::shared_ptr<Cache> sampleCache() {
    auto cache = std::make_shared<Cache>();
    cache->current = makeCity("101010100", 21);
    cache->current->refreshed = Value(Date{721692800.5});
    cache->cities = Value::array({cache->current, makeCity("101020100", -3)});
    // The values include an empty array, a null, raw data and a dictionary whose keys look like
    // the archive's own marks, which must come back as plain data.
    cache->forecasts = Value::dictionary({
        {"101010100", Value::array({Value::dictionary({{"tn", 20}, {"wc", Value::array({1})}})})},
        {"alerts", Value::array({})},
        {"nothing", Value::null()},
        {"raw", Value(Data{9, 8})},
        {"$looks-like-ours", Value::dictionary({{"$ref", 0}})},
    });
    return cache;
  }

  // The archive's tree, changed by the caller and archived again as property-list bytes.
  static std::string tamperedArchive(const std::function<void(Value&)>& change) {
    Value tree = readPropertyListData(*archivedData(Value(sampleCache())), PropertyListRoot::Dictionary);
    change(tree);
    return *serializePropertyList(tree, PropertyListFormat::Binary);
  }
};

TEST_F(KeyedArchiveTest, GraphOfObjectsAndValuesRoundTrips) {
  std::shared_ptr<Cache> original = sampleCache();
  std::string error;
  std::optional<std::string> bytes = archivedData(Value(original), &error);
  ASSERT_TRUE(bytes.has_value()) << error;

  auto back = unarchive(*bytes).objectAs<Cache>();
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->current);
  EXPECT_TRUE(back->hadCurrentKey);
  EXPECT_TRUE(back->current->isEqual(*original->current));
  EXPECT_EQ(back->cities, original->cities);
  EXPECT_EQ(back->forecasts, original->forecasts);
  EXPECT_TRUE(back->forecasts["nothing"].isNull());
  // Checks the kind and not just the number, since an integer that came back as a double could
  // still compare equal.
  EXPECT_TRUE(back->forecasts["101010100"][0]["tn"].isInteger());
  // An object reached twice comes back as one object.
  EXPECT_EQ(back->cities[0].object().get(), back->current.get());
}

TEST_F(KeyedArchiveTest, AbsentKeysReadAsAbsentAndZero) {
  auto empty = std::make_shared<Cache>();
  auto back = unarchive(*archivedData(Value(empty))).objectAs<Cache>();
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->hadCurrentKey);
  EXPECT_FALSE(back->current);
  EXPECT_TRUE(back->cities.isNil());

  auto city = unarchive(*archivedData(Value(makeCity("x", 0)))).objectAs<City>();
  ASSERT_TRUE(city);
  EXPECT_TRUE(city->refreshed.isNil());
}

TEST_F(KeyedArchiveTest, PlainValuesArchiveWithoutObjects) {
  // Neighbours such as 1, "1", 1.5 and true would show one kind being stored as another.
  Value plain = Value::array({1, "1", 1.5, true, Value::null(), Value(Date{3}), Value(Dictionary{})});
  EXPECT_EQ(unarchive(*archivedData(plain)), plain);
}

TEST_F(KeyedArchiveTest, ObjectThatCannotBeRebuiltIsLeftOut) {
  auto nameless = makeCity("", 5);
  auto cache = std::make_shared<Cache>();
  cache->cities = Value::array({makeCity("a", 1), nameless, makeCity("b", 2)});
  std::string bytes = *archivedData(Value(cache));
  // The stored record loses its code, which the factory needs.
  Value tree = readPropertyListData(bytes);
  // The cache takes place 0 and the cities follow in array order, so index 2 is the middle one.
  Value& record = tree.mutableDictionary()["$objects"].mutableArray()[2];
  record.mutableDictionary()["$keys"].remove("code");
  auto back = unarchive(*serializePropertyList(tree, PropertyListFormat::Binary)).objectAs<Cache>();
  ASSERT_TRUE(back);
  ASSERT_EQ(back->cities.count(), 2u);
  // The dropped city leaves no gap: "b" moves from index 2 to index 1.
  EXPECT_EQ(back->cities[1].objectAs<City>()->code, "b");
}

TEST_F(KeyedArchiveTest, CycleEndsInNilWhereItClosesAndChainsTooDeepAreRefused) {
  auto first = std::make_shared<Link>();
  auto second = std::make_shared<Link>();
  first->next = second;
  second->next = first;
  std::optional<std::string> bytes = archivedData(Value(first));
  second->next.reset();  // no leak from the test's own cycle
  ASSERT_TRUE(bytes.has_value());
  auto back = unarchive(*bytes).objectAs<Link>();
  ASSERT_TRUE(back && back->next);
  // The first link is object 0 and the second object 1. When the second asks for object 0, that
  // one is still being built, so its next stays null while both links survive.
  EXPECT_FALSE(back->next->next);

  auto head = std::make_shared<Link>();
  // Each link costs two levels, so the 257th would sit at level 513 and is refused; 2000 is far
  // past that point.
  for (int i = 0; i < 2000; ++i) {
    auto link = std::make_shared<Link>();
    link->next = head;
    head = link;
  }
  std::string error;
  EXPECT_FALSE(archivedData(Value(head), &error).has_value());
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
  // Unlinked one by one so that releasing the chain does not recurse 2000 deep.
  while (head) head = std::exchange(head->next, nullptr);
}

TEST_F(KeyedArchiveTest, GraphsAnArchiveCannotHoldAreRefusedWithAReason) {
  struct Case {
    Value root;
    const char* message;
  } cases[] = {
      {Value(), "no root object"},
      {Value::array({std::make_shared<ValueObject>()}), "object cannot be archived"},
      {Value(Array{1, Value()}), "array holds nil"},
      {Value::dictionary({{"t", "\xff"}}), "not UTF-8"},
  };
  // The encoder itself reports the first three cases. It passes text through unchanged, so the
  // invalid UTF-8 is found later, when the tree is serialized, and its reason must reach the same
  // error string.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(archivedData(c.root, &error).has_value()) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(KeyedArchiveTest, DamagedOrForeignArchivesGiveNil) {
  std::string good = *archivedData(Value(sampleCache()));
  // Cuts the archive at every seventh length, starting with no bytes at all and stopping short of
  // the whole.
  for (std::size_t length = 0; length < good.size(); length += 7) {
    EXPECT_TRUE(unarchive(std::string_view(good).substr(0, length)).isNil()) << length;
  }
  // The fixed seed makes the noise the same in every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string noise(64 + random() % 512, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    // Every odd round starts with the binary property list signature, which takes the noise past
    // the first format check and into the parser.
    if (round % 2) noise.replace(0, 8, "bplist00");
    EXPECT_TRUE(unarchive(noise).isNil());
  }
  auto objects = [](Value& tree) -> Array& { return tree.mutableDictionary()["$objects"].mutableArray(); };
  // Each entry spoils one thing the decoder checks: a record's class or keys, the root reference,
  // the wrapper marks, or the version, archiver and parts of the tree. Records 0 and 1 are the
  // cache and its current city. A malformed record fails the whole archive even when it is nested,
  // unlike a factory that returns null.
  const std::string tampered[] = {
      tamperedArchive([&](Value& tree) { objects(tree)[0].set("$class", "UnknownClass"); }),
      tamperedArchive([&](Value& tree) { objects(tree)[1].set("$class", 5); }),
      tamperedArchive([&](Value& tree) { objects(tree)[1].set("$keys", "not keys"); }),
      tamperedArchive([&](Value& tree) { tree.set("$top", Value::dictionary({{"$ref", 99}})); }),
      tamperedArchive([&](Value& tree) { tree.set("$top", Value::dictionary({{"$ref", -1}})); }),
      tamperedArchive([&](Value& tree) { tree.set("$top", Value::dictionary({{"$strange", 1}})); }),
      tamperedArchive([&](Value& tree) { tree.set("$top", Value::dictionary({{"a", 1}, {"b", 2}})); }),
      tamperedArchive([&](Value& tree) { tree.set("$version", 2); }),
      tamperedArchive([&](Value& tree) { tree.set("$archiver", "someone else"); }),
      tamperedArchive([&](Value& tree) { tree.remove("$objects"); }),
      tamperedArchive([&](Value& tree) { tree.remove("$top"); }),
      *serializePropertyList(Value::dictionary({{"plain", 1}}), PropertyListFormat::Binary),
  };
  for (const std::string& bytes : tampered) {
    EXPECT_TRUE(unarchive(bytes).isNil());
  }
}

TEST_F(KeyedArchiveTest, HostileChainOfReferencesGivesNil) {
  // Each object refers to the next, far deeper than any real graph; the last one ends the chain.
  const int length = 4000;
  // The table is made by hand because the encoder would refuse a chain this long. Decoding also
  // spends two levels a link, so it gives up at the 257th of the 4000 and the whole result is nil.
  Array table;
  for (int i = 0; i < length; ++i) {
    Value fields = i + 1 < length ? Value::dictionary({{"next", Value::dictionary({{"$ref", i + 1}})}})
                                  : Value(Dictionary{});
    table.push_back(Value::dictionary({{"$class", "TestLink"}, {"$keys", fields}}));
  }
  Value tree = Value::dictionary({{"$archiver", "batterycare.keyed-archive"},
                                  {"$version", 1},
                                  {"$top", Value::dictionary({{"$ref", 0}})},
                                  {"$objects", Value(std::move(table))}});
  EXPECT_TRUE(unarchive(*serializePropertyList(tree, PropertyListFormat::Binary)).isNil());
}

TEST_F(KeyedArchiveTest, FileHelpersWriteAtomically) {
  std::string path = platform::testing::homePath() + "/weather.cachem";
  ASSERT_TRUE(archiveRootObject(Value(sampleCache()), path));
  std::string error;
  // This second write to the same path is refused while the graph is encoded, so the checks below
  // must still find the first archive there.
  EXPECT_FALSE(archiveRootObject(Value::array({std::make_shared<ValueObject>()}), path, &error));
  EXPECT_FALSE(error.empty());
  auto back = unarchiveObjectWithFile(path).objectAs<Cache>();
  ASSERT_TRUE(back && back->current);
  EXPECT_EQ(back->current->code, "101010100");
  EXPECT_TRUE(unarchiveObjectWithFile(path + ".missing").isNil());
}

}  // namespace
}  // namespace platform
