#pragma once
// The facts of each device model (display name, processor and hardware rows per language, battery
// times), from the resource table "device.plist". A model the table does not know is looked up on
// the maker's configuration server; a valid answer is stored in
// Documents/remoteDeviceInfo/deviceModelRemote.plist, so later visits find it without the network.
//
// The model identifier goes into the query escaped. A server answer is outside input: it is
// validated whole before it is stored, written atomically, and merged over a stored table, so a
// table that lacks the current model (Documents carried to another device) is fetched again and
// completed instead of leaving the model unknown for good.
//
// Lookups, the download's start and its callbacks run on the main thread; parsing, validation and
// the write run on the global queue.

#include <cstddef>
#include <memory>
#include <string>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/value.h"

namespace platform {
template <class T>
class Singleton;
}  // namespace platform

class DeviceInfoDataSource final : public kHttpRequestDelegate {
 public:
  static constexpr const char* kRemoteFolderName = "remoteDeviceInfo";
  static constexpr const char* kRemoteFileName = "deviceModelRemote.plist";
  static constexpr std::int32_t kDeviceRequestTag = 1;
  // The most models the stored table keeps. A table that lacks the model is fetched again and the
  // answer merged over it, so without a bound a server answering other models at every launch
  // would grow the file at every launch; past the bound the table starts over from the answer.
  static constexpr std::size_t kMostStoredModels = 256;

  static DeviceInfoDataSource& sharedSingleton();

  // The model's entry (a dictionary) or nil; sets isUnkownDevice and may start a download.
  platform::Value getDeviceInfoWithDeviceModel(const std::string& model);
  bool isUnkownDevice() const { return isUnkownDevice_; }
  void setIsUnkownDevice(bool unknown) { isUnkownDevice_ = unknown; }
  // YES when the resource table has no entry for the model.
  bool isUnkownDevice(const std::string& model) const;
  // The resource table's entry, read anew each time; nil when absent.
  platform::Value boudleDeviceInfoByModel(const std::string& model) const;
  // Starts one download unless one runs.
  void downLoadDeviceInfoByDeviceModel(const std::string& model);
  bool isRequsting() const { return isRequsting_; }

  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;

  // The shape every stored table keeps (see the .cpp); an empty dictionary passes.
  static bool isLegalAboutdeviceModelDic(const platform::Value& answer);

  // The folder, created when missing.
  std::string GetDownloadRemoteDeviceFilePath() const;
  std::string getPlistPath(const std::string& fileName) const;
  static bool isPlistFileExists(const std::string& path);
  void deleteDeviceDataFileFromDocument();
  // Replaces the stored table with the dictionary, atomically.
  bool writeDeviceDataFromServerToDocument(const platform::Value& table);
  // Validates an answer and stores it merged over the stored table, or alone when the merge would
  // hold more than kMostStoredModels; an answer of more is refused. Any thread.
  bool storeServerAnswer(const std::string& body);
  // Returns once every answer handed to the background has been stored or refused.
  void waitUntilAnswersStored() { storeQueue_.sync([] {}); }

 private:
  friend class platform::Singleton<DeviceInfoDataSource>;
  DeviceInfoDataSource() = default;

  platform::Value storedTable() const;

  bool isRequsting_ = false;
  bool isUnkownDevice_ = false;
  // Parses and writes the answers one after another, so two answers never interleave their writes.
  platform::DispatchQueue storeQueue_{"tools.deviceTable"};
};
