#pragma once
// Starts one download at a time in the background; the downloaded file is not kept. Nothing in the
// application starts one yet; the interface is kept whole.
//
// Main thread only; the download's end is told there and drops the task.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
template <class T>
class Singleton;
class HttpRequest;
}

class BackgroundDowloadTaskManager {
 public:
  static constexpr const char* kBackgroundSessionIdentifier = "com.vantrel.BackgroundDownload.BackgroundSession";
  // The server-host setting of the file that downloadNew fetches.
  static constexpr const char* kDownloadHost = "backgrounddownload";
  // The fixture host's largest answer is 1.2 MB.
  static constexpr std::int64_t kMaximumBytes = std::int64_t{8} << 20;

  static BackgroundDowloadTaskManager& sharedSingleton();
  ~BackgroundDowloadTaskManager();

  const std::string& backgroundSession() const { return sessionIdentifier_; }
  // Starts a download when none runs and answers true; otherwise answers false.
  bool download(std::string_view url);
  // The fixed file of the download host, with the seconds since 1970 as query parameter "s".
  bool downloadNew();
  bool isDownloading() const { return backgroundTask_ != nullptr; }

 private:
  friend class platform::Singleton<BackgroundDowloadTaskManager>;
  BackgroundDowloadTaskManager() = default;

  void onEnded(platform::HttpRequest& request);

  const std::string sessionIdentifier_ = kBackgroundSessionIdentifier;
  std::shared_ptr<platform::HttpRequest> backgroundTask_;
};
