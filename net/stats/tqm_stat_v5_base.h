#pragma once
// The statistics recorder: turns names and values into records, files them through the add action
// registered for their name, writes the store to its cache files on a one-shot 30 s tick on the main
// loop, and uploads every cached record at most once an hour on a thread of its own, removing what
// was delivered.
//
// The tick: the first is armed at creation, each later one by the first record after a tick.
// It saves what changed and, when 3600 s have passed since the last upload attempt (the first
// attempt counts from 3595 s before creation, so the first tick always uploads), starts an upload.
// The store is also saved when the application enters the background or is about to end, since a
// record less than 30 s old would otherwise be lost.
//
// Made by create() (or a subclass's factory that calls init()) and held by shared pointer: the tick
// holds the recorder weakly and an upload keeps it alive until it ends. Records may be added from
// any thread; ticks and saves on notices run on the main thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "net/stats/tqm_stat_v5_actions.h"
#include "net/stats/tqm_stat_v5_record_uploader.h"
#include "net/stats/tqm_stat_v5_recorder.h"
#include "platform/foundation/observer_list.h"

class TqmStatV5Base;

class TqmStatV5Delegate {
 public:
  virtual ~TqmStatV5Delegate() = default;
  // Before each upload attempt, on the upload thread.
  virtual void v5_onBeforeUpload(TqmStatV5Base&) {}
};

class TqmStatV5Base : public std::enable_shared_from_this<TqmStatV5Base> {
 public:
  static constexpr double kSaveTickSeconds = 30;
  static constexpr double kUploadIntervalSeconds = 3600;
  // The first upload attempt counts from this long before creation.
  static constexpr double kFirstUploadLeadSeconds = 3595;

  // A recorder with its first tick armed.
  static std::shared_ptr<TqmStatV5Base> create(std::shared_ptr<TqmStatV5Record> prototype = nullptr);
  virtual ~TqmStatV5Base();
  TqmStatV5Base(const TqmStatV5Base&) = delete;
  TqmStatV5Base& operator=(const TqmStatV5Base&) = delete;

  // --- Actions (filed under "ADD") ------------------------------------------------------------------
  void addDefaultActionForName(std::string_view name);
  void addOnlyOneActionForName(std::string_view name);
  void addAccumulationActionForName(std::string_view name, std::string_view accuField);
  void addAccumulationActionForNameWithSuffix(std::string_view name, std::string_view suffix);
  void addAccumulationActionForName(std::string_view name, std::string_view accuField, std::string_view groupByField);
  void addAccumulationActionForName(std::string_view name, std::string_view accuField, std::string_view groupByField,
                                    std::string_view andField);
  void addAccumulationActionForName(std::string_view name, std::string_view accuField,
                                    std::vector<std::string> groupByFields);
  void addMaxOneActionForName(std::string_view name, std::string_view accuField, std::string_view groupByField);
  void addMaxOneActionForName(std::string_view name, std::string_view accuField);
  void addAction(std::shared_ptr<TqmStatV5RecordAction> action, std::string_view actionType,
                 std::string_view recordName);
  bool hasActionOfName(std::string_view name) const;

  // --- Records ---------------------------------------------------------------------------------------
  TqmStatV5RecordPtr createRecordWithName(std::string_view name) const;
  TqmStatV5RecordPtr createRecordWithName(std::string_view name, const platform::Dictionary& values) const;
  TqmStatV5RecordPtr createRecordWithName(std::string_view name, std::string_view key, platform::Value value) const;
  // Files the record and arms the save tick. Any thread.
  void record(const TqmStatV5RecordPtr& record);
  void addRecordWithName(std::string_view name, const platform::Dictionary& values);
  void addRecordWithName(std::string_view name, std::string_view key, platform::Value value);
  // Register a default, only-one or key-field accumulation action first when the name has none.
  void trackWithName(std::string_view name, const platform::Dictionary& values);
  void trackOnlyOneWithName(std::string_view name, const platform::Dictionary& values);
  void trackWithName(std::string_view name, const platform::Dictionary& values, std::string_view accuField,
                     std::vector<std::string> groupByFields);
  void trackWithName(std::string_view name, const platform::Dictionary& values, std::string_view accuField,
                     std::string_view groupByField);

  // --- Store ---------------------------------------------------------------------------------------
  // Writes what changed. Answers false when a write failed (the records stay in memory).
  bool save();
  void clear();
  void setReadyToSave(bool ready) { readyToSave_ = ready; }
  bool readyToSave() const { return readyToSave_; }

  // --- Delegates (not owned; a delegate removes itself before it goes) ------------------------------
  void addDelegate(TqmStatV5Delegate* delegate);
  void removeDelegate(TqmStatV5Delegate* delegate);

  TqmStatV5Recorder& recorder() { return *recorder_; }
  TqmStatV5RecordUploader& uploader() { return uploader_; }
  std::optional<platform::Date> lastUploadTime() const;
  // Whether an upload is running; its end is told on the main loop.
  bool isUploading() const { return uploading_; }

  // The tick's steps, exposed for the front and for tests.
  void _onTimerScheduled();
  // Answers whether the recorder holds no record afterwards.
  bool _uploadRecords();

 protected:
  explicit TqmStatV5Base(std::shared_ptr<TqmStatV5Record> prototype);
  // Arms the first tick and listens for the application's life; called once by every factory.
  void init();

  virtual std::shared_ptr<TqmStatV5RecordActionManager> onCreateActionManager();
  virtual void onBeforeUpload() {}
  virtual platform::Dictionary onGetCommonInfos() { return {}; }

 private:
  void _addAction(std::shared_ptr<TqmStatV5RecordAction> action, std::string_view name);
  void _startScheduledTimer();
  void _executeDelegate();
  void startUploadThread();

  std::shared_ptr<TqmStatV5Record> recordPrototype_;
  std::shared_ptr<TqmStatV5RecordActionManager> actionManager_;
  std::unique_ptr<TqmStatV5Recorder> recorder_;
  TqmStatV5RecordUploader uploader_;
  // Main thread only.
  std::optional<platform::Date> lastUploadTime_;
  std::mutex commonInfosMutex_;
  std::optional<platform::Dictionary> commonInfos_;
  std::atomic<bool> readyToSave_{false};
  std::atomic<bool> uploading_{false};
  std::recursive_mutex delegatesMutex_;
  std::set<TqmStatV5Delegate*> delegates_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
