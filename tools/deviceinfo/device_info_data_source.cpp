#include "tools/deviceinfo/device_info_data_source.h"

#include "common/foundation/string_extensions.h"
#include "net/config/commom_url.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "shell/context/cvn_app.h"

namespace {

constexpr const char* kDeviceTableResource = "device";
constexpr const char* kDeviceModelPlaceholder = "%@";

bool isArrayOfDictionaries(const platform::Value& value) {
  if (!value.isArray()) return false;
  for (const platform::Value& element : value.arrayItems()) {
    if (!element.isDictionary()) return false;
  }
  return true;
}

// An array whose every element is an array of texts.
bool isArrayOfTextRows(const platform::Value& value) {
  if (!value.isArray()) return false;
  for (const platform::Value& row : value.arrayItems()) {
    if (!row.isArray()) return false;
    for (const platform::Value& cell : row.arrayItems()) {
      if (!cell.isText()) return false;
    }
  }
  return true;
}

bool isLegalModelEntry(const platform::Value& entry) {
  if (!entry.isDictionary()) return false;
  if (!isArrayOfDictionaries(entry["BatteryTimeLimit"])) return false;
  const platform::Value languages = entry["DeviceInformation"];
  if (!languages.isDictionary()) return false;
  for (const auto& [language, facts] : languages.dictionaryItems()) {
    if (!facts.isDictionary()) return false;
    if (!isArrayOfTextRows(facts["CPU"]) || !isArrayOfTextRows(facts["Hardware"])) return false;
    if (!entry["Name"].isText()) return false;
  }
  return true;
}

}  // namespace

DeviceInfoDataSource& DeviceInfoDataSource::sharedSingleton() {
  return platform::Singleton<DeviceInfoDataSource>::get("tools.DeviceInfoDataSource");
}

platform::Value DeviceInfoDataSource::storedTable() const {
  const std::string path = getPlistPath(kRemoteFileName);
  if (!isPlistFileExists(path)) return {};
  return platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
}

platform::Value DeviceInfoDataSource::getDeviceInfoWithDeviceModel(const std::string& model) {
  const platform::Value stored = storedTable();
  if (stored.isDictionary() && !stored.dictionaryItems().empty() && stored[model].isDictionary()) {
    isUnkownDevice_ = false;
    return stored[model];
  }
  isUnkownDevice_ = isUnkownDevice(model);
  if (isUnkownDevice_) downLoadDeviceInfoByDeviceModel(model);
  return boudleDeviceInfoByModel(model);
}

bool DeviceInfoDataSource::isUnkownDevice(const std::string& model) const {
  return !boudleDeviceInfoByModel(model).isDictionary();
}

platform::Value DeviceInfoDataSource::boudleDeviceInfoByModel(const std::string& model) const {
  const std::string path = platform::Resources::pathForResource(kDeviceTableResource, "plist");
  if (path.empty()) return {};
  platform::Value entry = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary)[model];
  return entry.isDictionary() ? entry : platform::Value();
}

void DeviceInfoDataSource::downLoadDeviceInfoByDeviceModel(const std::string& model) {
  if (isRequsting_) return;
  std::string url = CommomURL::sharedMyURL().get_DeviceData_ByModel();
  const std::size_t placeholder = url.find(kDeviceModelPlaceholder);
  if (placeholder == std::string::npos) return;
  url.replace(placeholder, 2, NSString_CvnExtension::urlEncode(model));
  isRequsting_ = true;
  auto request = httpRequestWithASI::create();
  request->setURL(url);
  request->setDelegate(this);
  request->setTag(kDeviceRequestTag);
  request->start();
}

void DeviceInfoDataSource::requestFinished(kHttpRequest& request) {
  isRequsting_ = false;
  std::optional<std::string> body = request.responseStringWithUtf8();
  if (!body || body->empty() || request.tag() != kDeviceRequestTag) return;
  // The queue is a member whose end waits for its blocks, so this outlives the store.
  storeQueue_.async([this, body = std::move(*body)] { storeServerAnswer(body); });
}

void DeviceInfoDataSource::requestFailed(kHttpRequest&) { isRequsting_ = false; }

bool DeviceInfoDataSource::isLegalAboutdeviceModelDic(const platform::Value& answer) {
  if (!answer.isDictionary()) return false;
  for (const auto& [model, entry] : answer.dictionaryItems()) {
    if (!isLegalModelEntry(entry)) return false;
  }
  return true;
}

bool DeviceInfoDataSource::storeServerAnswer(const std::string& body) {
  const platform::Value answer = platform::parseJSON(body);
  if (!isLegalAboutdeviceModelDic(answer)) return false;
  // The first answer is stored whole; the bound holds the merges that follow it.
  if (!isPlistFileExists(getPlistPath(kRemoteFileName))) return writeDeviceDataFromServerToDocument(answer);
  if (answer.dictionaryItems().size() > kMostStoredModels) return false;
  platform::Value stored = storedTable();
  platform::Dictionary merged = stored.isDictionary() && isLegalAboutdeviceModelDic(stored) ? stored.dictionaryItems()
                                                                                             : platform::Dictionary();
  for (const auto& [model, entry] : answer.dictionaryItems()) merged[model] = entry;
  if (merged.size() > kMostStoredModels) merged = answer.dictionaryItems();
  return writeDeviceDataFromServerToDocument(platform::Value(std::move(merged)));
}

std::string DeviceInfoDataSource::GetDownloadRemoteDeviceFilePath() const {
  const std::string folder = CvnApp::currentApp().getDocumentsPath() + "/" + kRemoteFolderName;
  platform::files::createDirectories(folder);
  return folder;
}

namespace {
const platform::KeptPlace remoteDeviceInfoKept([] {
  return platform::Sandbox::current().documentsPath() + "/" + DeviceInfoDataSource::kRemoteFolderName;
});
}  // namespace

std::string DeviceInfoDataSource::getPlistPath(const std::string& fileName) const {
  return GetDownloadRemoteDeviceFilePath() + "/" + fileName;
}

bool DeviceInfoDataSource::isPlistFileExists(const std::string& path) { return platform::files::exists(path); }

void DeviceInfoDataSource::deleteDeviceDataFileFromDocument() { platform::files::remove(getPlistPath(kRemoteFileName)); }

bool DeviceInfoDataSource::writeDeviceDataFromServerToDocument(const platform::Value& table) {
  return platform::writePropertyList(table, getPlistPath(kRemoteFileName));
}
