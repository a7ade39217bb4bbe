#include "net/stats/tqm_stat_v5_base.h"

#include "net/stats/tqm_stat_extensions.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"

namespace {

constexpr const char* kStatSaveTickAction = "tqmStat.saveTick";

}  // namespace

std::shared_ptr<TqmStatV5Base> TqmStatV5Base::create(std::shared_ptr<TqmStatV5Record> prototype) {
  std::shared_ptr<TqmStatV5Base> base(new TqmStatV5Base(std::move(prototype)));
  base->init();
  return base;
}

TqmStatV5Base::TqmStatV5Base(std::shared_ptr<TqmStatV5Record> prototype) : recordPrototype_(std::move(prototype)) {}

TqmStatV5Base::~TqmStatV5Base() {
  platform::cancelPerformRequests(this);
}

void TqmStatV5Base::init() {
  actionManager_ = onCreateActionManager();
  recorder_ = std::make_unique<TqmStatV5Recorder>(actionManager_);
  lastUploadTime_ = platform::Date::fromSince1970(platform::nowSince1970() - kFirstUploadLeadSeconds);
  // Records younger than one tick live only in memory; the application's end must not lose them.
  std::weak_ptr<TqmStatV5Base> weak = weak_from_this();
  for (const char* notice :
       {platform::kApplicationDidEnterBackgroundNotification, platform::kApplicationWillTerminateNotification}) {
    observations_.push_back(
        platform::NotificationCenter::defaultCenter().observe(notice, nullptr, [weak](const platform::Notification&) {
          if (auto self = weak.lock()) self->save();
        }));
  }
  _startScheduledTimer();
}

std::shared_ptr<TqmStatV5RecordActionManager> TqmStatV5Base::onCreateActionManager() {
  return std::make_shared<TqmStatV5RecordActionManager>();
}

// --- Actions -----------------------------------------------------------------------------------------

void TqmStatV5Base::_addAction(std::shared_ptr<TqmStatV5RecordAction> action, std::string_view name) {
  actionManager_->addAction(std::move(action), TqmStatV5RecordActionManager::kAddActionType, name);
}

void TqmStatV5Base::addDefaultActionForName(std::string_view name) {
  _addAction(TqmStatDefaultV5RecordAddAction::action(), name);
}

void TqmStatV5Base::addOnlyOneActionForName(std::string_view name) {
  _addAction(TqmStatOnlyOneV5RecordAddAction::action(), name);
}

void TqmStatV5Base::addAccumulationActionForName(std::string_view name, std::string_view accuField) {
  _addAction(TqmStatAccumulationV5RecordAddAction::actionWithAccumulationName(std::string(accuField)), name);
}

void TqmStatV5Base::addAccumulationActionForNameWithSuffix(std::string_view name, std::string_view suffix) {
  _addAction(TqmStatAccumulationV5RecordAddAction::actionWithSuffix(std::string(suffix)), name);
}

void TqmStatV5Base::addAccumulationActionForName(std::string_view name, std::string_view accuField,
                                                 std::string_view groupByField) {
  addAccumulationActionForName(name, accuField, std::vector<std::string>{std::string(groupByField)});
}

void TqmStatV5Base::addAccumulationActionForName(std::string_view name, std::string_view accuField,
                                                 std::string_view groupByField, std::string_view andField) {
  addAccumulationActionForName(name, accuField,
                               std::vector<std::string>{std::string(groupByField), std::string(andField)});
}

void TqmStatV5Base::addAccumulationActionForName(std::string_view name, std::string_view accuField,
                                                 std::vector<std::string> groupByFields) {
  _addAction(
      TqmStatAccumulationV5RecordAddActionEx::actionWithKeyFields(std::move(groupByFields), std::string(accuField)),
      name);
}

void TqmStatV5Base::addMaxOneActionForName(std::string_view name, std::string_view accuField,
                                           std::string_view groupByField) {
  _addAction(TqmStatMaxOneV5RecordAddAction::actionWithKeyField(std::string(groupByField), std::string(accuField)),
             name);
}

void TqmStatV5Base::addMaxOneActionForName(std::string_view name, std::string_view accuField) {
  _addAction(TqmStatMaxOneV5RecordAddAction::actionWithKeyFields({}, std::string(accuField)), name);
}

void TqmStatV5Base::addAction(std::shared_ptr<TqmStatV5RecordAction> action, std::string_view actionType,
                              std::string_view recordName) {
  actionManager_->addAction(std::move(action), actionType, recordName);
}

bool TqmStatV5Base::hasActionOfName(std::string_view name) const { return actionManager_->hasActionOfRecordName(name); }

// --- Records -----------------------------------------------------------------------------------------

TqmStatV5RecordPtr TqmStatV5Base::createRecordWithName(std::string_view name) const {
  return std::make_shared<TqmStatV5Record>(recordPrototype_.get(), name);
}

TqmStatV5RecordPtr TqmStatV5Base::createRecordWithName(std::string_view name,
                                                       const platform::Dictionary& values) const {
  TqmStatV5RecordPtr record = createRecordWithName(name);
  record->addValues(values);
  return record;
}

TqmStatV5RecordPtr TqmStatV5Base::createRecordWithName(std::string_view name, std::string_view key,
                                                       platform::Value value) const {
  TqmStatV5RecordPtr record = createRecordWithName(name);
  record->addValue(key, std::move(value));
  return record;
}

void TqmStatV5Base::record(const TqmStatV5RecordPtr& record) {
  recorder_->addRecord(record);
  _startScheduledTimer();
}

void TqmStatV5Base::addRecordWithName(std::string_view name, const platform::Dictionary& values) {
  if (TqmStatV5RecordPtr made = createRecordWithName(name, values)) record(made);
}

void TqmStatV5Base::addRecordWithName(std::string_view name, std::string_view key, platform::Value value) {
  if (TqmStatV5RecordPtr made = createRecordWithName(name, key, std::move(value))) record(made);
}

void TqmStatV5Base::trackWithName(std::string_view name, const platform::Dictionary& values) {
  if (!hasActionOfName(name)) addDefaultActionForName(name);
  addRecordWithName(name, values);
}

void TqmStatV5Base::trackOnlyOneWithName(std::string_view name, const platform::Dictionary& values) {
  if (!hasActionOfName(name)) addOnlyOneActionForName(name);
  addRecordWithName(name, values);
}

void TqmStatV5Base::trackWithName(std::string_view name, const platform::Dictionary& values, std::string_view accuField,
                                  std::vector<std::string> groupByFields) {
  if (!hasActionOfName(name)) addAccumulationActionForName(name, accuField, std::move(groupByFields));
  addRecordWithName(name, values);
}

void TqmStatV5Base::trackWithName(std::string_view name, const platform::Dictionary& values, std::string_view accuField,
                                  std::string_view groupByField) {
  if (!hasActionOfName(name)) addAccumulationActionForName(name, accuField, groupByField);
  addRecordWithName(name, values);
}

// --- Store -------------------------------------------------------------------------------------------

bool TqmStatV5Base::save() {
  std::lock_guard guard(recorder_->lock());
  return !recorder_->modified() || recorder_->saveAll();
}

void TqmStatV5Base::clear() { recorder_->clearAllRecords(); }

void TqmStatV5Base::addDelegate(TqmStatV5Delegate* delegate) {
  if (!delegate) return;
  std::lock_guard guard(delegatesMutex_);
  delegates_.insert(delegate);
}

void TqmStatV5Base::removeDelegate(TqmStatV5Delegate* delegate) {
  if (!delegate) return;
  std::lock_guard guard(delegatesMutex_);
  delegates_.erase(delegate);
}

std::optional<platform::Date> TqmStatV5Base::lastUploadTime() const { return lastUploadTime_; }

// --- Tick and upload ---------------------------------------------------------------------------------

void TqmStatV5Base::_startScheduledTimer() {
  if (readyToSave_.exchange(true)) return;
  platform::performAfterDelay(this, kStatSaveTickAction, platform::Value(), kSaveTickSeconds,
                              [weak = weak_from_this()] {
                                if (auto self = weak.lock()) self->_onTimerScheduled();
                              });
}

void TqmStatV5Base::_onTimerScheduled() {
  save();
  if (NSDate_TqmStat::tqmStat_passed(lastUploadTime_, kUploadIntervalSeconds)) startUploadThread();
  readyToSave_ = false;
}

void TqmStatV5Base::startUploadThread() {
  // One upload at a time: a slow one still running makes the next tick's attempt wait an hour more.
  if (uploading_.exchange(true)) return;
  platform::detachThread([self = shared_from_this()] {
    self->_uploadRecords();
    // The main loop hears of the end, so that whoever waits there for it wakes up.
    platform::RunLoop::main().post([self] { self->uploading_ = false; });
  });
}

void TqmStatV5Base::_executeDelegate() {
  std::set<TqmStatV5Delegate*> delegates;
  {
    std::lock_guard guard(delegatesMutex_);
    delegates = delegates_;
  }
  for (TqmStatV5Delegate* delegate : delegates) delegate->v5_onBeforeUpload(*this);
}

bool TqmStatV5Base::_uploadRecords() {
  _executeDelegate();
  onBeforeUpload();
  std::vector<TqmStatV5Record> records = recorder_->beginUpload();
  if (records.empty()) {
    recorder_->finishUpload(false);
    return true;
  }
  platform::Dictionary infos;
  {
    std::lock_guard guard(commonInfosMutex_);
    if (!commonInfos_) commonInfos_ = onGetCommonInfos();
    infos = *commonInfos_;
  }
  const bool delivered = uploader_.uploadRecords(records, infos);
  recorder_->finishUpload(delivered);
  return recorder_->allRecords().empty();
}
