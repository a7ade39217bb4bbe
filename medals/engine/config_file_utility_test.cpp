/*
 * Saves a small medal root under the test's documents folder, reads it back, then spoils the
 * written container one way at a time. The fixture supplies the path, the root and the rewriting
 * step, so a case states only its change. Spoiled, undecodable and missing files must read as nil,
 * and a write into an absent folder must answer NO.
 */
#include "medals/engine/config_file_utility.h"

#include <gtest/gtest.h>

#include "medals/medals_test_support.h"
#include "platform/crypto/digest.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/property_list.h"

using platform::Value;

namespace {

using namespace medals_testing;

class ConfigFileUtilityTest : public MedalsTest {
 protected:
  const std::string path = documentsFile(".medals");
  const Value root = Value::dictionary({{"medals", Value::array({Value::dictionary({{"id", 2}, {"sid", 8}})})}});

  // The written container with one of its entries changed.
  void rewriteContainer(const std::function<void(Value&)>& change) {
    // The check value is not recomputed after the change, so an altered archive no longer matches
    // it. A failed ASSERT here leaves only this helper, not the calling test.
    Value container = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
    change(container);
    ASSERT_TRUE(platform::writePropertyList(container, path));
  }
};

TEST_F(ConfigFileUtilityTest, CheckValueIsTheLowerCaseMd5OfTheBytesAndTheSalt) {
  const std::string salt = ConfigFileUtility::medalSalt();
  ASSERT_EQ(salt.size(), 17u);
  std::optional<std::string> check = ConfigFileUtility::getDataCheckValue(std::string_view("medals"));
  ASSERT_TRUE(check);
  // Computed separately here to pin the order: the bytes first, then the salt.
  EXPECT_EQ(*check, platform::crypto::md5Hex("medals" + salt));
  EXPECT_EQ(check->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(ConfigFileUtility::getDataCheckValue(std::string_view("medals")), check);
  EXPECT_FALSE(ConfigFileUtility::getDataCheckValue(std::nullopt));
}

TEST_F(ConfigFileUtilityTest, WrittenRootReadsBackWhole) {
  ASSERT_TRUE(ConfigFileUtility::saveData(path, root));
  EXPECT_EQ(ConfigFileUtility::reloadFromFile(path), root);

  // Empty collections must keep their kind: the array comes back as an array, the dictionary as a
  // dictionary.
  const Value empty = Value::dictionary({{"medals", Value(platform::Array())}, {"r.m", Value(platform::Dictionary())}});
  ASSERT_TRUE(ConfigFileUtility::saveData(path, empty));
  EXPECT_EQ(ConfigFileUtility::reloadFromFile(path), empty);
}

TEST_F(ConfigFileUtilityTest, ContainerThatDoesNotCheckReadsAsNothing) {
  struct Case {
    const char* name;
    std::function<void(Value&)> change;
  };
  const Case cases[] = {
      {"the right check value in upper case",
       [](Value& c) {
         std::string upper = c["c"].text();
         // toupper is undefined for negative values, hence the cast through unsigned char.
         for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
         c.set("c", Value(upper));
       }},
      {"no check value", [](Value& c) { c.remove("c"); }},
      {"one byte of the archive changed",
       [](Value& c) {
         platform::Data data = c["data"].data();
         // Flips one bit in the middle byte and keeps the length, so the size gives nothing away.
         data[data.size() / 2] ^= 0x01;
         c.set("data", Value(data));
       }},
      {"no archive", [](Value& c) { c.remove("data"); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case needs a fresh file, since the previous one left its change at the same path.
    ASSERT_TRUE(ConfigFileUtility::saveData(path, root));
    rewriteContainer(test.change);
    EXPECT_TRUE(ConfigFileUtility::reloadFromFile(path).isNil());
  }
}

TEST_F(ConfigFileUtilityTest, ArchiveThatChecksButDoesNotDecodeReadsAsNothing) {
  // The check value is right here, so the nil comes from decoding the archive.
  ASSERT_TRUE(platform::writePropertyList(ConfigFileUtility::containerOf("not an archive"), path));
  EXPECT_TRUE(ConfigFileUtility::reloadFromFile(path).isNil());
  EXPECT_TRUE(ConfigFileUtility::reloadFromFile(documentsFile("missing")).isNil());
}

TEST_F(ConfigFileUtilityTest, FailedWriteIsAnsweredAsFailure) {
  EXPECT_FALSE(ConfigFileUtility::saveData(documentsFile("no/such/folder/.medals"), root));
}

}  // namespace
