#include "net/request/background_download_task_manager.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/net/http_request.h"
#include "platform/net/server_hosts.h"

BackgroundDowloadTaskManager& BackgroundDowloadTaskManager::sharedSingleton() {
  return platform::Singleton<BackgroundDowloadTaskManager>::get("net.BackgroundDowloadTaskManager");
}

BackgroundDowloadTaskManager::~BackgroundDowloadTaskManager() {
  if (backgroundTask_) backgroundTask_->cancel();
}

bool BackgroundDowloadTaskManager::download(std::string_view url) {
  if (backgroundTask_) return false;
  backgroundTask_ = platform::HttpRequest::create(std::string(url));
  backgroundTask_->options().downloadPath = platform::Sandbox::current().tmpPath() + "/" + sessionIdentifier_;
  backgroundTask_->options().allowsResume = false;
  backgroundTask_->options().maxBodyBytes = kMaximumBytes;
  backgroundTask_->onFinished([this](platform::HttpRequest& request) { onEnded(request); });
  backgroundTask_->onFailed([this](platform::HttpRequest& request) { onEnded(request); });
  backgroundTask_->start();
  return true;
}

bool BackgroundDowloadTaskManager::downloadNew() {
  return download(platform::ServerHosts::shared().url(kDownloadHost, "") +
                  "?s=" + std::to_string(platform::nowSince1970Whole()));
}

void BackgroundDowloadTaskManager::onEnded(platform::HttpRequest& request) {
  if (backgroundTask_.get() != &request) return;
  std::shared_ptr<platform::HttpRequest> ended = std::move(backgroundTask_);
  // The file is not kept.
  const std::string& path = request.options().downloadPath;
  if (platform::files::exists(path)) platform::files::remove(path);
}
