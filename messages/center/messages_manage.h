#pragma once
// The message store: the messages of the message center, newest first, kept in the property-list
// file ".messagescfg.plist" in Documents. Producers add, replace and delete messages by type; the
// message center, the home tab, the night screen and the icon badge read it.
//
// A message is a dictionary (keys "type", "subType", "new", "date", "id", "titles", "contents",
// "langindexs", "url", "typeurl", "iconUrl", "info", "count", ...). Every change of the list raises
// one coalesced "MessagesManageNotification.MessagesCountChange" 0.5 s after the first change of a
// burst, and one coalesced write of the file 1.0 s after it; some operations also write at once.
//
// The file is written atomically, within the bound of message_store_file.h: past it the oldest
// server messages go first, the user's own messages are kept. A long list is written off the main
// thread. A file that exists but cannot be read whole is moved aside under a name of its own
// (".messagescfg.plist.damaged", then ".damaged.1", ...), never written over, and the store starts
// with the messages that could be read from it; the fault is logged.
//
// Changes made inside a batch (ChangeBatch: a producer taking a server's list) write the file once,
// when the batch ends, however many of them ask to save at once.
//
// A file longer than kReadAtOnceBytes is read on a worker (a store at its bound took half a second
// of the main thread and more, before the first frame and any answer to a signal to end). Until its
// list is in, the store reads as the changes made since launch; each change is kept with its time
// and applied again, in order, on top of the file's list once it is in, and one count notice
// follows. Nothing writes the file before then: a save asked meanwhile is made once the list is in.
//
// Main thread only (checked in debug builds): producers on other threads hand over through the
// message bus. Created on first use under a lock; the pending save and notice are delayed calls
// of the main run loop that end with the store.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/center/message_store_file.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"

namespace platform {
template <class T>
class Singleton;
}  // namespace platform

class MessagesManage {
 public:
  static constexpr const char* kCountChangeNotification = "MessagesManageNotification.MessagesCountChange";
  static constexpr const char* kFileName = ".messagescfg.plist";
  static constexpr const char* kOldFileName = ".messagesconfig.plist";
  static constexpr double kSaveDelaySeconds = 1.0;
  static constexpr double kNotificationDelaySeconds = 0.5;
  // A file of at most this many bytes is read as the store is made; a longer one on a worker.
  static constexpr std::size_t kReadAtOnceBytes = MessageStoreWriter::kWriteAtOnceBytes;

  static MessagesManage& sharedSingleton();
  // How many messages the newest read that the program's end abandoned had parsed, left in memory
  // for the exit; none when no read was abandoned.
  static std::optional<std::size_t> messagesLeftForTheExit();
  ~MessagesManage();
  MessagesManage(const MessagesManage&) = delete;
  MessagesManage& operator=(const MessagesManage&) = delete;

  // The whole list, newest first, hidden messages included.
  const platform::Array& messages() const { return messages_; }
  // Documents/.messagescfg.plist.
  static std::string filePath();

  // --- The list ------------------------------------------------------------------------------------
  // Stamps "id", "new" = YES and "date" = now into the message and puts it first.
  void addMessage(platform::Value message);
  // Removes every stored message equal to this one.
  void deleteMessage(const platform::Value& message);
  void deleteAllMessage();
  // Removes the messages dated more than that many days ago.
  void deleteMessagesUponDays(int days);
  // Puts `updated` in place of every stored message equal to `stored` (the message center's marks
  // on a message it holds a copy of); no notice, no save.
  void replaceStoredMessage(const platform::Value& stored, const platform::Value& updated);
  void raiseMessageCountChangeNotification();

  // The messages of a type from the start index on (a negative start counts as 0); nil when the
  // start is at or past the end.
  platform::Value findMsgsWithType(int type, int startIndex) const;
  platform::Value findMsgWithType(int type, int startIndex) const;
  // New messages with a title; cached until the list or a new mark changes.
  int newMessageCount();
  int messageCount() const;
  platform::Array getMessagesWithTitle() const;
  platform::Value messageWithIndex(int index) const;
  void set_newMessageCount(int count) { newMessageCount_ = count; }

  // --- Saving and the count notice -------------------------------------------------------------
  // Drops what passes the bound and writes the list: at once when it is short, else handed to the
  // store's writer thread. False when a write at once failed (logged). Inside a batch it only
  // notes that the batch's end must write.
  bool save();
  // Calls `stored` once the file holds the list as last saved (inside a batch: as saved at the
  // batch's end; before the file's list is in: as saved once it is): at once when it does already,
  // else on the main loop after the write. A failed write keeps it waiting for the next one made; a
  // write the program's end leaves never calls it, so what it records survives only with the list.
  void whenStored(std::function<void()> stored);
  void trySave();
  void doSave();
  void postNotification(const std::string& name);
  void doPostNotification(const std::string& name);

  // Holds the store's immediate writes while it lives; its end writes once when any was asked for.
  // Batches nest; main thread.
  class ChangeBatch {
   public:
    explicit ChangeBatch(MessagesManage& store);
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

   private:
    MessagesManage& store_;
  };

  // Marks a message (the caller's copy and the stored one) as counted when it was opened; no save,
  // no notice.
  static void recordMessageReadTimes(platform::Value& message);

  // --- By type: replace = delete the newest message of the type, then add ---------------------------
  void updateChargeMsg(bool belowTwentyPercent);
  void deleteChargeMsg();
  void updateNeedFullChargeMsg();
  void deleteFullChargeMsg();
  void updateNeedClearProcessMsg();
  void deleteFreeLimitedMsg();
  void updateHasNewVersionMsg(const platform::Value& titles, const platform::Value& contents);
  void deleteHasNewVersionMsg();
  void updateHasNewVersionInfoMsg(const platform::Value& titles, const platform::Value& contents,
                                  const platform::Value& languageIndexs);
  void deleteHasNewVersionInfoMsg();
  void updateNeedShowedAlarmClockMsg();
  void updateNeedShowedScreenSaverMsg();
  void updateWeatherRainMsg(const platform::Value& weather);
  void deleteWeatherRainMsg();
  void addAppModuleHasNewMsg(int moduleId, const platform::Value& synopsis, const platform::Value& title,
                             const platform::Value& languageIndexs);
  platform::Value findAppModuleHasNewMessages() const;
  // The newest message of the module; -1 deletes every module message.
  void deleteAppModuleHasNewMsg(int moduleId);
  void addPushMessage(const platform::Value& titles, const platform::Value& contents, std::int64_t type,
                      const platform::Value& url, const platform::Value& typeUrl,
                      const platform::Value& languageIndexs, const platform::Value& iconUrl);
  void addRecommendAppMsg(int subType);
  // -1 deletes the newest recommended-app message whatever its subType.
  void deleteRecommendAppMsg(int subType);
  platform::Value findRecommendAppMsg() const;
  bool isHasRecommendAppMsg() const;
  void updatePowerConsumptionMsg(const platform::Array& appNames);
  void updatePowerConsumptionUsingPromptMsg();
  void updateFreeMemoryMsg();
  void updateFreeMemoryUsingPromptMsg();
  void updatePowerConsumptionMsgWithInfo(const platform::Value& message);
  void updatePowerConsumptionUsingPromptMsgWithInfo(const platform::Value& message);
  void updateFreeMemoryMsgWithInfo(const platform::Value& message);
  void updateFreeMemoryUsingPromptMsgWithInfo(const platform::Value& message);
  void deletePowerConsumptionMsg();
  void deleteConsumptionUsingPromptMsg();
  void deleteFreeMemoryMsg();
  void deleteFreeMemoryUsingPromptMsg();
  // `medals` holds owned-medal records; the first one's dictionary form is kept.
  void updateHasNewMedalsMsg(const platform::Array& medals);
  void deleteHasNewMedalsMsg();
  // Payload {"JD_subtypeIndex": n} or nil: subType n modulo 3, 0 without.
  void needRecommend_JDVersion(const platform::Value& payload);
  void addRecommend_JD_Veriosn_SubType(int subType);

 private:
  friend class platform::Singleton<MessagesManage>;
  MessagesManage();

  struct LoadedFile;
  // A change made before the file's list is in, and when.
  struct EarlyChange {
    double at = 0;
    std::function<void()> apply;
  };

  void load();
  // Keeps an abandoned read's list reachable until the process exits, in place of freeing it.
  static void leaveForTheExit(std::shared_ptr<LoadedFile> file);
  // The file's list in place of the early one, then the early changes again on top of it.
  void takeFile(LoadedFile& file);
  void takeList(LoadedFile& file);
  void applyEarlyChanges();
  // Applies a change of the list; before the file's list is in, also keeps it for then.
  void applyChange(const std::function<void()>& apply);
  // The time changes are stamped with: the clock's, or an early change's own as it is applied again.
  double now() const;
  void handToWriter(std::function<void()> stored);
  void listChanged();
  void deleteFirstOfType(int type);
  void replaceType(int type, platform::Value message, bool saveNow);

  // Drops what passes the file's bound; the file's measured size.
  std::size_t keepWithinBound();
  void logDropped(std::size_t dropped);

  platform::Array messages_;
  platform::Dictionary postMessageMap_;
  int newMessageCount_ = -1;
  bool isSaveing_ = false;
  int openBatches_ = 0;
  bool saveWhenBatchEnds_ = false;
  std::vector<std::function<void()>> storedWhenBatchEnds_;
  bool loaded_ = true;  // false while a worker reads the file
  std::vector<EarlyChange> earlyChanges_;
  int changeDepth_ = 0;  // only the outermost change is kept: it makes the inner ones again
  std::optional<double> applyingAt_;
  bool saveWhenLoaded_ = false;
  std::vector<std::function<void()>> storedWhenLoaded_;
  MessageStoreWriter writer_;
  platform::ScopedObservation applicationEnds_;  // the writer is told of the application's end
  platform::WeakSelf weakSelf_{this};  // owner of the coalesced save and notice: skipped once it goes
};
