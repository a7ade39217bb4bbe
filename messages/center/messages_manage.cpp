// The message store's list, its file and its coalesced save and count notice.

#include "messages/center/messages_manage.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "messages/center/messages_item.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/ui/application.h"

using platform::Array;
using platform::Value;

namespace {

constexpr const char* kSaveAction = "doSave";
constexpr const char* kPostAction = "doPostNotification:";

void checkStoreOnMainThread() { assert(platform::RunLoop::isMainThread() && "the message store is main-thread only"); }

}  // namespace

MessagesManage& MessagesManage::sharedSingleton() {
  return platform::Singleton<MessagesManage>::get("messages.MessagesManage");
}

MessagesManage::MessagesManage() {
  const std::string documents = platform::Sandbox::current().documentsPath();
  platform::files::remove(documents + "/" + kOldFileName);
  load();
  applicationEnds_ = platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationWillTerminateNotification, nullptr,
      [this](const platform::Notification&) { writer_.applicationEnds(); });
}

MessagesManage::~MessagesManage() = default;

std::string MessagesManage::filePath() { return platform::Sandbox::current().documentsPath() + "/" + kFileName; }

namespace {

const platform::KeptPlace messageStoreKept(&MessagesManage::filePath);
// The older name a first launch moves over.
const platform::KeptPlace oldMessageStoreKept([] { return platform::Sandbox::current().documentsPath() + "/" + MessagesManage::kOldFileName; });

}  // namespace

void MessagesManage::load() {
  const std::string path = filePath();
  bool isDirectory = false;
  if (!platform::files::exists(path, &isDirectory) || isDirectory) return;
  message_store::Reading reading = message_store::readFile(path);
  messages_ = std::move(reading.messages);
  const std::size_t read = messages_.size();
  keepWithinBound();
  // The file holds this list already: a save before any change (the ageing at every activation
  // that finds nothing old) writes nothing, where it wrote a long store again after each launch.
  if (reading.whole() && messages_.size() == read) writer_.noteWritten(path, messages_);
  if (reading.whole()) return;
  const std::string aside = platform::files::moveAside(path);
  const std::string kept = aside.empty() ? "cannot move it aside" : "kept as " + aside;
  platform::log("messages", "cannot read the message store " + path + " whole (" + reading.problem + "); " + kept +
                                ", starting with the " + std::to_string(messages_.size()) + " messages read");
  // What was read is the store now: written under the store's name, beside the kept copy.
  if (!aside.empty() && !messages_.empty()) save();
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
  if (openBatches_ > 0) {
    saveWhenBatchEnds_ = true;
    return true;
  }
  const std::size_t fileBytes = keepWithinBound();
  platform::files::createDirectories(platform::Sandbox::current().documentsPath());
  return writer_.write(filePath(), messages_, fileBytes);
}

std::size_t MessagesManage::keepWithinBound() {
  const message_store::Trim trim = message_store::keepWithinBound(messages_);
  if (trim.dropped == 0) return trim.fileBytes;
  platform::log("messages", "the message store passed its bound; " + std::to_string(trim.dropped) +
                                " of its oldest messages were dropped");
  newMessageCount_ = -1;
  raiseMessageCountChangeNotification();
  return trim.fileBytes;
}

MessagesManage::ChangeBatch::ChangeBatch(MessagesManage& store) : store_(store) {
  checkStoreOnMainThread();
  ++store_.openBatches_;
}

void MessagesManage::whenStored(std::function<void()> stored) {
  checkStoreOnMainThread();
  if (openBatches_ > 0) {
    storedWhenBatchEnds_.push_back(std::move(stored));
  } else {
    writer_.whenWritten(std::move(stored));
  }
}

MessagesManage::ChangeBatch::~ChangeBatch() {
  if (--store_.openBatches_ > 0) return;
  if (std::exchange(store_.saveWhenBatchEnds_, false)) store_.save();
  for (std::function<void()>& stored : std::exchange(store_.storedWhenBatchEnds_, {})) {
    store_.writer_.whenWritten(std::move(stored));
  }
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
