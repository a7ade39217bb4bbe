#pragma once
// The older rank layer's tools: the probes and library reads of the live layer (which they call),
// with the system-app list and the library kept 60 s, and the older library update: a synchronous
// version check and a download installed as the live update installs one (kept ".bak", checked,
// put back when refused). Nothing in the application reaches this layer; tests do.
//
// Any thread; the update's check blocks its caller for the request.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "net/request/http_quest_hepler.h"
#include "platform/foundation/value.h"

class AppRankHelper {
 public:
  static constexpr double kCacheSeconds = 60;
  static constexpr const char* kSystemProcessMapName = "systemprocess";

  static std::optional<platform::Array> getRunningProcesses();
  static std::string GetDownloadDir();
  static std::string getCachePath(std::string_view name);
  static std::optional<std::string> isExistApp(std::string_view schemes);
  static std::optional<std::string> isExistAppUsingLib(const platform::Value& entry);

  // The resources' system-process dictionary, kept 60 s.
  static platform::Value loadProc_System_Filter_lib();
  // The library of Documents/urllib, else the resources', kept 60 s (not checked).
  static platform::Value _loadLocalLib();
  static std::optional<platform::Array> loadProc_Url_Libs();
  static std::set<std::string> loadUniqeNoUrlAppNames();
  static std::map<std::string, platform::Array> loadProc_Url_Libs_Dict();
  // The resources' "systemprocess.plist" when it is there, else nil.
  static platform::Value getSysProcessNameMaps();

  // Asks the market host for the library's version now and downloads a newer library from the
  // market host's own origin; the download is installed when it arrives, on the main thread.
  static void UpdateLocalLibFile();
  // A failed library download keeps the library there is; the next update asks again.
  static void DownloadDataFailed(HttpQuestHepler::DownloadFailure) {}
};

namespace NSString_AppRankHelper {
std::string toAppKey(std::string_view name);
}
