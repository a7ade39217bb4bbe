// The message store's file lies in Documents, where a restore or another program may leave
// anything. Whatever it holds: the store loads without harm, its readers answer, and a list that
// loads is saved and loads again with as many messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "messages/center/messages_manage.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

std::string& fuzzHome() {
  static std::string home;
  return home;
}

// A fresh store over the file as it now lies in Documents.
MessagesManage& freshStore() {
  platform::resetAll();
  platform::Sandbox::setHome(fuzzHome());
  return MessagesManage::sharedSingleton();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array><dict><key>type</key>)"
      R"(<integer>10</integer><key>new</key><true/><key>id</key><integer>1</integer><key>titles</key>)"
      R"(<dict><key>en</key><string>New</string></dict><key>langindexs</key><array><string>en</string></array>)"
      R"(</dict></array></plist>)",
      R"(<plist version="1.0"><dict><key>type</key><string>x</string></dict></plist>)",
  });
  char folder[] = "/tmp/bc-messages-fuzz.XXXXXX";
  if (!::mkdtemp(folder)) std::abort();
  fuzzHome() = folder;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Sandbox::setHome(fuzzHome());
  const std::string documents = platform::Sandbox::current().documentsPath();
  platform::files::remove(documents);  // damaged files kept aside would pile up
  platform::files::createDirectories(documents);
  const std::string file = MessagesManage::filePath();
  if (!platform::files::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size))) std::abort();
  MessagesManage& store = freshStore();
  store.newMessageCount();
  store.getMessagesWithTitle();
  for (int type = 0; type < 12; ++type) store.findMsgsWithType(type, 0);
  const int loaded = store.messageCount();
  if (!store.save()) __builtin_trap();  // what loads must save
  if (freshStore().messageCount() != loaded) __builtin_trap();
  return 0;
}
