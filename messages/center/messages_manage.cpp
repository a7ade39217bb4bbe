// The message store's list, its file and its coalesced save and count notice.

#include "messages/center/messages_manage.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "messages/center/messages_item.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"

using platform::Array;
using platform::Value;

namespace {

constexpr const char* kSaveAction = "doSave";
constexpr const char* kPostAction = "doPostNotification:";

void checkStoreOnMainThread() { assert(platform::RunLoop::isMainThread() && "the message store is main-thread only"); }

// The first free name beside the file: ".damaged", then ".damaged.1", ".damaged.2", ..., so that a
// copy kept from an earlier launch is never replaced.
std::string freeDamagedStorePath(const std::string& path) {
  std::string candidate = path + ".damaged";
  for (int n = 1; platform::files::exists(candidate); ++n) candidate = path + ".damaged." + std::to_string(n);
  return candidate;
}

}  // namespace

MessagesManage& MessagesManage::sharedSingleton() {
  return platform::Singleton<MessagesManage>::get("messages.MessagesManage");
}

MessagesManage::MessagesManage() {
  const std::string documents = platform::Sandbox::current().documentsPath();
  platform::files::remove(documents + "/" + kOldFileName);
  load();
}

MessagesManage::~MessagesManage() = default;

std::string MessagesManage::filePath() { return platform::Sandbox::current().documentsPath() + "/" + kFileName; }

void MessagesManage::load() {
  const std::string path = filePath();
  bool isDirectory = false;
  if (!platform::files::exists(path, &isDirectory) || isDirectory) return;
  Value stored = platform::readPropertyList(path, platform::PropertyListRoot::Array);
  if (!stored.isArray()) {
    const std::string aside = freeDamagedStorePath(path);
    if (platform::files::move(path, aside)) {
      platform::log("messages", "cannot read the message store " + path + "; kept as " + aside + ", starting empty");
    } else {
      platform::log("messages", "cannot read the message store " + path + " nor move it aside; starting empty");
    }
    return;
  }
  messages_ = stored.arrayItems();
}

// --- The list --------------------------------------------------------------------------------------

void MessagesManage::listChanged() {
  newMessageCount_ = -1;
  raiseMessageCountChangeNotification();
  trySave();
}

void MessagesManage::addMessage(Value message) {
  checkStoreOnMainThread();
  const double since2001 = platform::nowSince2001();
  message.set("id", Value(static_cast<std::uint64_t>(std::trunc(since2001 * 1000 * 1000))));
  message.set("new", Value(true));
  message.set("date", Value(platform::Date{since2001}));
  messages_.insert(messages_.begin(), std::move(message));
  listChanged();
}

void MessagesManage::deleteMessage(const Value& message) {
  checkStoreOnMainThread();
  std::erase(messages_, message);
  listChanged();
}

void MessagesManage::deleteAllMessage() {
  checkStoreOnMainThread();
  messages_.clear();
  listChanged();
}

void MessagesManage::deleteMessagesUponDays(int days) {
  checkStoreOnMainThread();
  const double oldest = platform::nowSince2001() - static_cast<double>(days) * 86400;
  std::erase_if(messages_, [oldest](const Value& message) {
    if (!message.isDictionary()) return false;
    Value date = message["date"];
    return date.isDate() && date.date().sinceReferenceDate < oldest;
  });
  listChanged();
}

void MessagesManage::replaceStoredMessage(const Value& stored, const Value& updated) {
  checkStoreOnMainThread();
  for (Value& message : messages_) {
    if (message == stored) message = updated;
  }
}

void MessagesManage::raiseMessageCountChangeNotification() { postNotification(kCountChangeNotification); }

Value MessagesManage::findMsgsWithType(int type, int startIndex) const {
  const std::size_t start = startIndex < 0 ? 0 : static_cast<std::size_t>(startIndex);
  if (start >= messages_.size()) return Value();
  Array found;
  for (std::size_t i = start; i < messages_.size(); ++i) {
    if (MessagesItem::type(messages_[i]) == type) found.push_back(messages_[i]);
  }
  return Value(std::move(found));
}

Value MessagesManage::findMsgWithType(int type, int startIndex) const {
  const std::size_t start = startIndex < 0 ? 0 : static_cast<std::size_t>(startIndex);
  for (std::size_t i = start; i < messages_.size(); ++i) {
    if (MessagesItem::type(messages_[i]) == type) return messages_[i];
  }
  return Value();
}

int MessagesManage::newMessageCount() {
  if (newMessageCount_ != -1) return newMessageCount_;
  int count = 0;
  for (const Value& message : messages_) {
    if (!message["new"].isNil() && message["new"].boolValue() && MessagesItem::isVisible(message)) ++count;
  }
  newMessageCount_ = count;
  return count;
}

int MessagesManage::messageCount() const { return static_cast<int>(getMessagesWithTitle().size()); }

Array MessagesManage::getMessagesWithTitle() const {
  Array visible;
  for (const Value& message : messages_) {
    if (MessagesItem::isVisible(message)) visible.push_back(message);
  }
  return visible;
}

Value MessagesManage::messageWithIndex(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= messages_.size()) return Value();
  return messages_[static_cast<std::size_t>(index)];
}

void MessagesManage::recordMessageReadTimes(Value& message) {
  if (message["hasRecordReadTimes"].boolValue()) return;
  const Value stored = message;
  message.set("hasRecordReadTimes", Value(true));
  sharedSingleton().replaceStoredMessage(stored, message);
}

// --- Saving and the count notice -----------------------------------------------------------------

bool MessagesManage::save() {
  checkStoreOnMainThread();
  const std::string path = filePath();
  platform::files::createDirectories(platform::Sandbox::current().documentsPath());
  std::string error;
  if (platform::writePropertyList(Value(messages_), path, &error)) return true;
  // The list in memory stays as it is; the next change tries again.
  platform::log("messages", "cannot write the message store " + path + ": " + error);
  return false;
}

void MessagesManage::trySave() {
  if (isSaveing_) return;
  isSaveing_ = true;
  platform::performAfterDelay(weakSelf_.get(), kSaveAction, Value(), kSaveDelaySeconds, [this] { doSave(); });
}

void MessagesManage::doSave() {
  save();
  isSaveing_ = false;
}

void MessagesManage::postNotification(const std::string& name) {
  if (valueFor(postMessageMap_, name).boolValue()) return;
  postMessageMap_[name] = Value(true);
  platform::performAfterDelay(weakSelf_.get(), kPostAction, Value(name), kNotificationDelaySeconds,
                              [this, name] { doPostNotification(name); });
}

void MessagesManage::doPostNotification(const std::string& name) {
  postMessageMap_.erase(name);
  platform::NotificationCenter::defaultCenter().post(name);
}
