/*
 * Checks the client information and the recommended-app list of CvnApp against real files in a
 * test home. The encryption test has the openssl command make a key pair, puts the certificate
 * among the resources and decrypts the answer with the private key, so the result is checked by a
 * second implementation. CvnApp keeps both answers once computed, so each test lays its files
 * before the first call that reads them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/foundation/base64.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/command_output.h"
#include "platform/testing/test_environment.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_app_test_support.h"
#include "shell/context/cvn_recommend_app_local_item.h"

namespace {

using platform::Value;

// The block size of the 1024-bit key that installTestCertificate makes: 1024 / 8 = 128 bytes.
constexpr std::size_t kTestKeyBytes = 128;

std::string resourcesRoot() { return platform::testing::homePath() + "/resources"; }

// A key pair made here, its certificate laid among the test's resources as the client-information
// certificate; answers the private key's file.
std::string installTestCertificate() {
  const std::string key = platform::testing::homePath() + "/client.key";
  // The certificate is written as DER, the form clientInfoKey hands to fromCertificate. The -nodes
  // option leaves the private key without a passphrase, so decryptBlock can use it unattended.
  auto made = platform::testing::runCommand("openssl req -x509 -newkey rsa:1024 -nodes -keyout '" + key +
                                            "' -outform DER -out '" + resourcesRoot() +
                                            "/clientinfo.cer' -days 1 -subj /CN=test 2>/dev/null");
  EXPECT_TRUE(made && made->status == 0);
  return key;
}

// One raw-RSA block decrypted with the private key (always a whole key's length).
std::string decryptBlock(const std::string& key, std::string_view block) {
  const std::string path = platform::testing::homePath() + "/block.bin";
  EXPECT_TRUE(platform::files::writeFile(path, block));
  auto out = platform::testing::runCommand("openssl pkeyutl -decrypt -inkey '" + key +
                                           "' -pkeyopt rsa_padding_mode:none -in '" + path + "'");
  EXPECT_TRUE(out && out->status == 0);
  return out ? out->out : std::string();
}

std::string decodedBody(const std::string& info) {
  // Skips the four characters of "e=1;" or "e=0;"; the tests assert that prefix before they call
  // this.
  auto bytes = NSData_Base64Support::decodeFromBase64(info.substr(4));
  EXPECT_TRUE(bytes.has_value());
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

class ClientInfoTest : public ::testing::Test {
 protected:
  // Runs before any launch, because initialize reads the information file once. The space in the
  // name makes the escaping visible, and the recommended-app test uses the same id for the entry
  // that must be dropped.
  void SetUp() override {
    shell_testing::useInformationFile(Value::dictionary(
        {{"appid", 588696602}, {"appchannel", 7}, {"appinternalname", "Battery Care"}, {"appversion", "2.9.0.1"}}));
  }
};

TEST_F(ClientInfoTest, EncryptsTheQueryBlockByBlockUnderTheResourceCertificate) {
  const std::string key = installTestCertificate();
  CvnApp& app = shell_testing::launch();
  const std::string query = app.clientInfoQuery();
  const std::string& info = app.getClientInfo();
  ASSERT_EQ(info.substr(0, 4), "e=1;");
  const std::string encrypted = decodedBody(info);
  // Rounds up, so a partly filled last block counts: a query of 200 bytes gives (200 + 127) / 128
  // = 2.
  const std::size_t blocks = (query.size() + kTestKeyBytes - 1) / kTestKeyBytes;
  // A single block would not show that the query is split, so the test insists on at least two.
  ASSERT_GT(blocks, 1u);
  ASSERT_EQ(encrypted.size(), blocks * kTestKeyBytes);
  std::string plain;
  for (std::size_t i = 0; i < blocks; ++i) {
    std::string block = decryptBlock(key, std::string_view(encrypted).substr(i * kTestKeyBytes, kTestKeyBytes));
    ASSERT_EQ(block.size(), kTestKeyBytes);
    // The shorter last block comes back as a number with zeros in front.
    const std::size_t length = std::min(kTestKeyBytes, query.size() - i * kTestKeyBytes);
    EXPECT_EQ(block.substr(0, kTestKeyBytes - length), std::string(kTestKeyBytes - length, '\0'));
    plain += block.substr(kTestKeyBytes - length);
  }
  EXPECT_EQ(plain, query);
  // Equal addresses show that the second call returned the kept string and not a new one.
  EXPECT_EQ(&app.getClientInfo(), &info) << "computed once and kept";
}

TEST_F(ClientInfoTest, WithoutAUsableCertificateTheQueryGoesPlain) {
  // The empty text stands for no certificate file at all, the other for a file that is there but
  // cannot be parsed. Both must end in the plain form.
  for (const char* certificate : {"", "not a certificate"}) {
    SCOPED_TRACE(certificate);
    platform::files::remove(resourcesRoot() + "/clientinfo.cer");
    if (*certificate) {
      ASSERT_TRUE(platform::files::writeFile(resourcesRoot() + "/clientinfo.cer", certificate));
    }
    // The answer is kept in the CvnApp object, so each round needs a new one to look at its own
    // certificate.
    shell_testing::relaunchProcess();
    CvnApp& app = shell_testing::launch();
    const std::string& info = app.getClientInfo();
    ASSERT_EQ(info.substr(0, 4), "e=0;");
    const std::string query = decodedBody(info);
    EXPECT_EQ(query, app.clientInfoQuery());
    // Finding the text at position 0 makes this a test of the beginning. What follows "did="
    // depends on the device, so the loop below checks only that the other names are present.
    EXPECT_EQ(query.rfind("aname=Battery%20Care&aid=588696602&achannel=7&aversion=2.9.0.1&did=", 0), 0u) << query;
    for (const char* key : {"&dname=", "&dmodel=", "&dversion=", "&dlang=", "&dlocale="}) {
      EXPECT_NE(query.find(key), std::string::npos) << key;
    }
  }
}

TEST_F(ClientInfoTest, TheRecommendedAppsComeFromTheFirstReadableListWithoutThisApp) {
  CvnApp& app = shell_testing::launch();
  // A package folder whose file is no list is passed over for the one in Documents.
  const std::string package = app.getPackagePath("apprecommend");
  platform::files::createDirectories(package);
  // The root here is a dictionary where an array is expected, so recommendAppList moves on to the
  // folder in Documents.
  ASSERT_TRUE(platform::writePropertyList(Value::dictionary({{"appid", 1}}), package + "/apprecommend.plist"));
  const std::string documents = app.documentsPath() + "/apprecommend";
  platform::files::createDirectories(documents);
  // Three cases in one list: this application's own id, which must be left out, a full entry, and
  // an entry whose id is text and which has neither image nor localized names.
  Value list = Value::array(
      {Value::dictionary({{"appid", 588696602}, {"name", "Ourselves"}}),
       Value::dictionary({{"appid", 11},
                          {"name", "Weather"},
                          {"image", "w.png"},
                          {"urlschemes", Value::array({"vweather://"})},
                          {"localizable_name", Value::dictionary({{"zh-Hans", "天气"}, {"default", "Weather+"}})}}),
       Value::dictionary({{"appid", "12"}, {"name", "Cleaner"}})});
  ASSERT_TRUE(platform::writePropertyList(list, documents + "/apprecommend.plist"));
  platform::Languages::setPreferred({"zh-Hans"});

  const auto& items = app.recommendAppList();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->appId(), 11u);
  EXPECT_EQ(items[0]->name(), "天气");
  // The path is built from the folder in which the list was found, here the one in Documents and
  // not the package's.
  EXPECT_EQ(items[0]->dict()["imagepath"].stringValue(), documents + "/w.png");
  EXPECT_EQ(items[0]->urlSchemes(), Value::array({"vweather://"}));
  EXPECT_EQ(items[0]->image(), nullptr) << "its picture file is missing";
  EXPECT_EQ(items[1]->appId(), 12u);
  EXPECT_EQ(items[1]->name(), "Cleaner");
  // The name is looked up at each call, so the item already held changes its answer with the
  // language. The entry has no "fr", which leads to its "default" text, "Weather+".
  platform::Languages::setPreferred({"fr"});
  EXPECT_EQ(items[0]->name(), "Weather+");
}

// With no list laid in any of the folders the search runs to its end and the answer is an empty
// list, not a failure.
TEST_F(ClientInfoTest, NoRecommendedListGivesNoApps) {
  EXPECT_TRUE(shell_testing::launch().recommendAppList().empty());
}

}  // namespace
