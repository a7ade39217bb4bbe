// The message store's list, its file and its coalesced save and count notice.

#include "messages/center/messages_manage.h"

#include <cassert>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

#include "messages/center/messages_item.h"
#include "platform/foundation/background_work.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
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

// The file's list as a worker, or the constructor for a short file, reads it, within the bound.
struct MessagesManage::LoadedFile {
  message_store::Reading reading;
  message_store::Trim trim;

  LoadedFile(const std::string& path, const message_store::GoOn& goOn) : reading(message_store::readFile(path, goOn)) {
    if (!reading.abandoned) trim = message_store::keepWithinBound(reading.messages);
  }
};

void MessagesManage::load() {
  const std::string path = filePath();
  bool isDirectory = false;
  if (!platform::files::exists(path, &isDirectory) || isDirectory) return;
  if (platform::files::fileSize(path).value_or(0) <= kReadAtOnceBytes) {
    LoadedFile file(path, {});
    return takeList(file);
  }
  loaded_ = false;
  // The program's end leaves the read: the store then never writes, and the file stays whole.
  platform::DispatchQueue::global().async([this, alive = weakSelf_.get(), path] {
    auto file = std::make_shared<LoadedFile>(path, [] { return !platform::background_work::isFinishing(); });
    if (file->reading.abandoned) return leaveForTheExit(std::move(file));
    platform::RunLoop::main().post([this, alive, file] {
      if (!alive.expired()) takeFile(*file);
    });
  });
}

namespace {

// The abandoned read the process keeps: reachable and never freed, as a singleton is (the test
// reset drops it with the other singletons).
struct LeftForTheExit {
  std::mutex mutex;
  std::shared_ptr<const void> read;
};

LeftForTheExit& leftForTheExit() { return platform::Singleton<LeftForTheExit>::get("messages.LeftForTheExit"); }

}  // namespace

// An abandoned read is the program's end (or a test's): the messages it parsed, up to a store's
// worth of small values, are left to the process's exit to reclaim, since freeing them one by one
// kept the end waiting for this job by up to half a second. Only the newest is held.
void MessagesManage::leaveForTheExit(std::shared_ptr<LoadedFile> file) {
  LeftForTheExit& left = leftForTheExit();
  std::shared_ptr<const void> earlier;
  std::lock_guard lock(left.mutex);
  earlier = std::exchange(left.read, std::move(file));
}

std::optional<std::size_t> MessagesManage::messagesLeftForTheExit() {
  LeftForTheExit& left = leftForTheExit();
  std::lock_guard lock(left.mutex);
  const auto* file = static_cast<const LoadedFile*>(left.read.get());
  if (!file) return std::nullopt;
  return file->reading.messages.size();
}

void MessagesManage::takeFile(LoadedFile& file) {
  {
    ChangeBatch batch(*this);  // the early changes' saves, and the damaged file's, write once
    takeList(file);
    applyEarlyChanges();
  }
  for (std::function<void()>& stored : std::exchange(storedWhenLoaded_, {})) writer_.whenWritten(std::move(stored));
  // Those who read the store meanwhile read the early list.
  raiseMessageCountChangeNotification();
}

void MessagesManage::takeList(LoadedFile& file) {
  const std::string path = filePath();
  messages_ = std::move(file.reading.messages);
  loaded_ = true;
  newMessageCount_ = -1;
  logDropped(file.trim.dropped);
  // The file holds this list already: a save before any change (the ageing at every activation
  // that finds nothing old) writes nothing, where it wrote a long store again after each launch.
  if (file.reading.whole() && file.trim.dropped == 0) writer_.noteWritten(path, messages_);
  if (file.reading.whole()) return;
  const std::string aside = platform::files::moveAside(path);
  const std::string kept = aside.empty() ? "cannot move it aside" : "kept as " + aside;
  platform::log("messages", "cannot read the message store " + path + " whole (" + file.reading.problem + "); " +
                                kept + ", starting with the " + std::to_string(messages_.size()) + " messages read");
  // What was read is the store now: written under the store's name, beside the kept copy.
  if (!aside.empty() && !messages_.empty()) save();
}

// Each early change again, at its own time, on the file's list: a replace then deletes the file's
// message of its type, as it would have had the list been in.
void MessagesManage::applyEarlyChanges() {
  for (EarlyChange& change : std::exchange(earlyChanges_, {})) {
    applyingAt_ = change.at;
    change.apply();
  }
  applyingAt_.reset();
  if (std::exchange(saveWhenLoaded_, false)) save();
}

void MessagesManage::applyChange(const std::function<void()>& apply) {
  if (!loaded_ && changeDepth_ == 0) earlyChanges_.push_back(EarlyChange{now(), apply});
  ++changeDepth_;
  apply();
  --changeDepth_;
}

double MessagesManage::now() const { return applyingAt_.value_or(platform::nowSince2001()); }

// --- The list --------------------------------------------------------------------------------------

void MessagesManage::listChanged() {
  newMessageCount_ = -1;
  raiseMessageCountChangeNotification();
  trySave();
}

void MessagesManage::addMessage(Value message) {
  checkStoreOnMainThread();
  applyChange([this, message = std::move(message)] {
    const double since2001 = now();
    Value stamped = message;
    stamped.set("id", Value(static_cast<std::uint64_t>(std::trunc(since2001 * 1000 * 1000))));
    stamped.set("new", Value(true));
    stamped.set("date", Value(platform::Date{since2001}));
    messages_.insert(messages_.begin(), std::move(stamped));
    listChanged();
  });
}

void MessagesManage::deleteMessage(const Value& message) {
  checkStoreOnMainThread();
  applyChange([this, message] {
    std::erase(messages_, message);
    listChanged();
  });
}

void MessagesManage::deleteAllMessage() {
  checkStoreOnMainThread();
  applyChange([this] {
    messages_.clear();
    listChanged();
  });
}

void MessagesManage::deleteMessagesUponDays(int days) {
  checkStoreOnMainThread();
  applyChange([this, days] {
    const double oldest = now() - static_cast<double>(days) * 86400;
    std::erase_if(messages_, [oldest](const Value& message) {
      if (!message.isDictionary()) return false;
      Value date = message["date"];
      return date.isDate() && date.date().sinceReferenceDate < oldest;
    });
    listChanged();
  });
}

void MessagesManage::replaceStoredMessage(const Value& stored, const Value& updated) {
  checkStoreOnMainThread();
  applyChange([this, stored, updated] {
    for (Value& message : messages_) {
      if (message == stored) message = updated;
    }
  });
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
  // Written before the file's list is in, the few messages made since launch would replace it.
  if (!loaded_) {
    saveWhenLoaded_ = true;
    return true;
  }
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
  logDropped(trim.dropped);
  return trim.fileBytes;
}

void MessagesManage::logDropped(std::size_t dropped) {
  if (dropped == 0) return;
  platform::log("messages", "the message store passed its bound; " + std::to_string(dropped) +
                                " of its oldest messages were dropped");
  newMessageCount_ = -1;
  raiseMessageCountChangeNotification();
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
    handToWriter(std::move(stored));
  }
}

void MessagesManage::handToWriter(std::function<void()> stored) {
  if (loaded_) {
    writer_.whenWritten(std::move(stored));
  } else {
    storedWhenLoaded_.push_back(std::move(stored));
  }
}

MessagesManage::ChangeBatch::~ChangeBatch() {
  if (--store_.openBatches_ > 0) return;
  if (std::exchange(store_.saveWhenBatchEnds_, false)) store_.save();
  for (std::function<void()>& stored : std::exchange(store_.storedWhenBatchEnds_, {})) {
    store_.handToWriter(std::move(stored));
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
