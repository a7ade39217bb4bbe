/*
 * Tests the keychain through its shared instance and through the file behind it: the answers of
 * each operation, the mode and content of the file, and what happens when the file is damaged. The
 * first two tests need a keychain without items at their start, since their first adds must
 * succeed and their counts are exact. The last one writes the file directly and leaves it damaged.
 */
#include "platform/services/keychain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"

namespace platform {
namespace {

// Every item gets the same label, so that a test can see attributes come back along with the
// password.
KeychainItem item(std::string service, std::string account, std::string password) {
  return {std::move(service), std::move(account), Data(password.begin(), password.end()), {{"label", "test"}}};
}

// The mask drops the file type and keeps the permission and special bits, so a regular file's
// 0100600 compares as 0600.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST(Keychain, ItemsByServiceAndAccount) {
  Keychain& keychain = Keychain::shared();
  EXPECT_EQ(keychain.add(item("mail", "ann", "one")), KeychainStatus::Success);
  EXPECT_EQ(keychain.add(item("mail", "bob", "two")), KeychainStatus::Success);
  EXPECT_EQ(keychain.add(item("chat", "ann", "three")), KeychainStatus::Success);
  // The password differs, yet the pair mail and ann is already taken. The add before it shows that
  // ann under another service is no duplicate.
  EXPECT_EQ(keychain.add(item("mail", "ann", "again")), KeychainStatus::DuplicateItem);

  KeychainItem found;
  ASSERT_EQ(keychain.find("mail", "ann", found), KeychainStatus::Success);
  EXPECT_EQ(std::string(found.password.begin(), found.password.end()), "one");
  EXPECT_EQ(valueFor(found.attributes, "label"), Value("test"));

  EXPECT_EQ(keychain.update(item("mail", "ann", "changed")), KeychainStatus::Success);
  EXPECT_EQ(keychain.update(item("mail", "cid", "x")), KeychainStatus::ItemNotFound);
  ASSERT_EQ(keychain.find("mail", "ann", found), KeychainStatus::Success);
  EXPECT_EQ(std::string(found.password.begin(), found.password.end()), "changed");

  EXPECT_EQ(keychain.remove("mail", "bob"), KeychainStatus::Success);
  EXPECT_EQ(keychain.remove("mail", "bob"), KeychainStatus::ItemNotFound);
  EXPECT_EQ(keychain.find("mail", "bob", found), KeychainStatus::ItemNotFound);

  std::vector<KeychainItem> all;
  ASSERT_EQ(keychain.items("", all), KeychainStatus::Success);
  // Three were added and one removed. This has to be an ASSERT, as the lines below index the list.
  ASSERT_EQ(all.size(), 2u);
  // The updated item is still first: update replaces it in place and does not move it to the end.
  EXPECT_EQ(all[0].account, "ann");
  EXPECT_EQ(all[1].service, "chat");
}

TEST(Keychain, FileIsTheOwnersAloneAndHoldsTheItems) {
  Keychain& keychain = Keychain::shared();
  const std::string path = keychain.path();
  ASSERT_EQ(keychain.add(item("mail", "ann", "secret")), KeychainStatus::Success);
  EXPECT_EQ(modeOf(path), 0600);
  // A file loosened by someone else is tightened by the next change.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // The change replaces the file with a new one made with mode 0600, so the loosened mode goes
  // away with the old file.
  ASSERT_EQ(keychain.add(item("mail", "bob", "other")), KeychainStatus::Success);
  EXPECT_EQ(modeOf(path), 0600);

  // Reads the file without the keychain, to check the stored form itself.
  const Value stored = readPropertyList(path);
  ASSERT_EQ(stored["items"].count(), 2u);
  EXPECT_EQ(stored["items"][1]["account"], Value("bob"));
  EXPECT_EQ(stored["items"][1]["password"], Value(Data{'o', 't', 'h', 'e', 'r'}));
  // No temporary file is left beside it.
  const std::string folder = path.substr(0, path.rfind('/'));
  for (const std::string& name : files::list(folder)) EXPECT_FALSE(name.starts_with(".keychain")) << name;
}

TEST(Keychain, DamagedFileIsReportedAndKept) {
  Keychain& keychain = Keychain::shared();
  const std::string path = keychain.path();
  // A well-formed property list whose item is wrong: the account is a number and the password is
  // absent. It gets past the parser and must be caught by the check of each item.
  const std::string valid = *serializePropertyList(
      Value::dictionary({{"items", Value::array({Value::dictionary({{"service", "s"}, {"account", 7}})})}}),
      PropertyListFormat::XML);
  // The explicit length of 2 is needed because the second text starts with a zero byte and would
  // otherwise be empty.
  for (const std::string& damage : {std::string("<?xml garbage"), std::string("\x00\x01", 2), valid}) {
    ASSERT_TRUE(files::writeFile(path, damage));
    KeychainItem found;
    std::string error;
    EXPECT_EQ(keychain.find("s", "a", found, &error), KeychainStatus::Damaged);
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_EQ(keychain.add(item("s", "a", "p")), KeychainStatus::Damaged);
    EXPECT_EQ(keychain.remove("s", "a"), KeychainStatus::Damaged);
    // The file must still hold the same bytes after both refused changes.
    EXPECT_EQ(files::readText(path), damage);
  }
}

}  // namespace
}  // namespace platform
