// The runtime context's client information and its local recommended-app list.

#include <memory>
#include <string>
#include <vector>

#include "common/foundation/base64.h"
#include "common/foundation/string_extensions.h"
#include "platform/crypto/public_key.h"
#include "platform/device/device.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_recommend_app_local_item.h"

namespace {

constexpr const char* kClientInfoCertificate = "clientinfo";
constexpr std::size_t kClientInfoCertificateMaxBytes = 64 * 1024;
constexpr const char* kRecommendFileName = "apprecommend.plist";

// Every failure gives an empty result, which makes getClientInfo fall back to the plain form. Only
// a certificate that was read but cannot be used is logged; a missing or unreadable file is
// silent.
std::optional<platform::crypto::PublicKey> clientInfoKey() {
  std::string path = platform::Resources::pathForResource(kClientInfoCertificate, "cer");
  if (path.empty()) return std::nullopt;
  std::optional<platform::Data> der = platform::files::readFile(path, kClientInfoCertificateMaxBytes);
  if (!der) return std::nullopt;
  std::string error;
  std::optional<platform::crypto::PublicKey> key = platform::crypto::PublicKey::fromCertificate(*der, &error);
  if (!key) platform::log("shell", "the client-information certificate is not usable: " + error);
  return key;
}

std::string base64Of(const platform::Data& bytes) {
  return NSData_Base64Support::encodeToBase64(bytes).value_or(std::string());
}

// The folders that may hold the recommended-app list, in the order they are asked.
std::vector<std::string> recommendFolders(const CvnApp& app) {
  // The order is a priority, because recommendAppList stops at the first list it can read: a
  // delivered package wins over Documents, and both win over the resources.
  std::vector<std::string> folders = {app.getPackagePath("apprecommend"), app.documentsPath() + "/apprecommend"};
  std::string resource = platform::Resources::pathForResource(kRecommendFileName, "");
  // Cuts the file name off, as the caller appends it again: "/res/apprecommend.plist" gives
  // "/res".
  if (!resource.empty()) folders.push_back(resource.substr(0, resource.rfind('/')));
  const std::string& root = platform::Resources::root();
  for (const std::string& name : platform::files::list(root)) {
    bool isDirectory = false;
    if (platform::files::exists(root + "/" + name, &isDirectory) && isDirectory) folders.push_back(root + "/" + name);
  }
  return folders;
}

}  // namespace

// Texts are escaped so that a "&" or a space in a name cannot break the query; the two numbers
// need no escaping. The name "Battery Care" with id 588696602 starts it as
// "aname=Battery%20Care&aid=588696602".
std::string CvnApp::clientInfoQuery() const {
  using NSString_CvnExtension::urlEncode;
  std::string query = "aname=" + urlEncode(appInternalName());
  query += "&aid=" + std::to_string(appId());
  query += "&achannel=" + std::to_string(appChannel());
  query += "&aversion=" + urlEncode(appVersion());
  query += "&did=" + urlEncode(deviceID());
  query += "&dname=" + urlEncode(platform::Device::current().name());
  query += "&dmodel=" + urlEncode(deviceModel());
  query += "&dversion=" + urlEncode(systemVersion());
  query += "&dlang=" + urlEncode(currentLanguage());
  query += "&dlocale=" + urlEncode(currentLocale());
  return query;
}

// The first answer is kept, so a language or device name that changes later does not show up in
// it.
const std::string& CvnApp::getClientInfo() {
  if (clientInfo_) return *clientInfo_;
  std::string query = clientInfoQuery();
  platform::Data plain(query.begin(), query.end());
  std::optional<platform::Data> encrypted;
  if (std::optional<platform::crypto::PublicKey> key = clientInfoKey()) {
    encrypted = key->encrypt(plain, platform::crypto::RsaPadding::None);
  }
  // The prefix tells the reader which form follows. A missing key and a failed encryption both
  // leave encrypted empty and so give "e=0;".
  clientInfo_ = encrypted ? "e=1;" + base64Of(*encrypted) : "e=0;" + base64Of(plain);
  return *clientInfo_;
}

const std::vector<std::shared_ptr<CvnRecommendAppLocalItem>>& CvnApp::recommendAppList() {
  if (recommendApps_) return *recommendApps_;
  // Set before the search, so that an empty outcome is kept too and the folders are not searched
  // again.
  recommendApps_.emplace();
  for (const std::string& folder : recommendFolders(*this)) {
    std::string path = folder + "/" + kRecommendFileName;
    bool isDirectory = true;
    if (!platform::files::exists(path, &isDirectory) || isDirectory) continue;
    platform::Value list = platform::readPropertyList(path, platform::PropertyListRoot::Array);
    // A file that holds no array does not end the search; the next folder gets its turn.
    if (!list.isArray()) continue;
    for (const platform::Value& entry : list.arrayItems()) {
      if (!entry.isDictionary() || entry["appid"].integerValue() == static_cast<std::int64_t>(appId())) continue;
      platform::Value item = entry;
      // The image name is relative to the folder of its list, so the full path is stored in a copy
      // of the entry: "w.png" becomes folder + "/w.png".
      item.set("imagepath", platform::Value(folder + "/" + entry["image"].stringValue()));
      recommendApps_->push_back(std::make_shared<CvnRecommendAppLocalItem>(std::move(item)));
    }
    // The first array found settles the matter, even if it is empty or its entries were all
    // skipped.
    break;
  }
  return *recommendApps_;
}
