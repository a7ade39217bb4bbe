/*
 * Fetches, posts and downloads over HTTP for callers that give a target with a success and a
 * failure selector. Each queued request is filed in a map with its helper, and when it ends the
 * helper is taken out and called once. The synchronous calls bypass the queue and the map and
 * return the body directly. Downloads go through a temporary name that a later sweep can
 * recognise, and a downloaded package can be unpacked and its property list moved into place.
 */
#include "net/request/http_quest_hepler.h"

#include <filesystem>

#include "net/package_install.h"
#include "net/request/answer_limits.h"
#include "platform/foundation/singleton.h"
#include "platform/codec/zip_reader.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "platform/foundation/sandbox.h"
#include "platform/net/http_cache.h"

namespace {

// Only 200 to 299 count: a 304 is treated as a failure like a 404.
bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

// "<name>.download", the client's own temporary name, or "<name>_<digits>_tmp", the helper's.
bool isLeftoverDownloadName(std::string_view name) {
  // ".download" is 9 characters long, so a file with just that name is not taken for a leftover.
  if (name.size() > 9 && name.ends_with(".download")) return true;
  if (!name.ends_with("_tmp")) return false;
  name.remove_suffix(4);
  // With "_tmp" cut off, the last character that is not a digit must be an underscore with a name
  // before it and digits after it. "a_12_tmp" leaves "a_12" and matches; "_12_tmp" has no name and
  // "a__tmp" has no digits, so both are left alone.
  const std::size_t underscore = name.find_last_not_of("0123456789");
  return underscore != std::string_view::npos && underscore > 0 && underscore + 1 < name.size() &&
         name[underscore] == '_';
}

// "<path>_<random number below 50000><microseconds since 2001>_tmp": a name of its own for each
// download, which the launch's sweep (removeLeftoverDownloads) knows when a kill left it.
std::string downloadTemporaryName(const std::string& savePath) {
  // The random number and the microseconds run together as one row of digits, the shape
  // isLeftoverDownloadName() looks for: 123 and 7.5 seconds give "<path>_1237500000_tmp".
  const auto micros = static_cast<std::uint64_t>(platform::nowSince2001() * 1e6);
  return platform::format("%@_%d%llu_tmp", {platform::Value(savePath),
                                            platform::Value(platform::random::arc4randomUniform(50000)),
                                            platform::Value(micros)});
}

// The first file of the folder whose extension is "plist"; empty when there is none.
std::string firstPropertyList(const std::string& folder) {
  for (const std::string& name : platform::files::list(folder)) {
    bool isDirectory = false;
    const std::string path = folder + "/" + name;
    // A file named just ".plist" has no extension in std::filesystem and is passed over. The
    // second test leaves out folders whose name ends in ".plist".
    if (std::filesystem::path(name).extension() == ".plist" && platform::files::exists(path, &isDirectory) &&
        !isDirectory) {
      return path;
    }
  }
  return {};
}

}  // namespace

// --- TargetDelegateHelper ---------------------------------------------------------------------------

TargetDelegateHelper::TargetDelegateHelper(std::shared_ptr<void> target, SuccessSelector success, FailedSelector failed)
    : target_(std::move(target)), successSelector_(std::move(success)), failedSelector_(std::move(failed)) {}

// The selector takes no target argument; the target is held so that it stays alive as long as this
// helper, and with it whatever the selector refers to.
void TargetDelegateHelper::TargetDelegateOperationSuccessWithData(platform::HttpRequest& data) {
  if (target_ && successSelector_) successSelector_(data);
}

void TargetDelegateHelper::TargetDelegateOperationFailedWithError() {
  if (target_ && failedSelector_) failedSelector_();
}

// Makes the choice between success and failure itself. The queue's path does not come through
// here: requestDidFinish() chooses by status and calls one of the two methods above.
void TargetDelegateHelper::TargetDelegateOperationFinishedWithData(platform::HttpRequest& data) {
  if (isSuccessResponse(data)) {
    TargetDelegateOperationSuccessWithData(data);
  } else {
    TargetDelegateOperationFailedWithError();
  }
}

// --- HttpQuestHepler --------------------------------------------------------------------------------

HttpQuestHepler& HttpQuestHepler::Instance() { return platform::Singleton<HttpQuestHepler>::get("net.HttpQuestHepler"); }

// The queue is set to cancel its requests when one fails, so requests added here are not
// independent of each other. The cache switch acts on the shared cache, which is why the
// destructor turns it back.
HttpQuestHepler::HttpQuestHepler() : asiNetworkQueue_(1) {
  asiNetworkQueue_.setCancelsAllOnFailure(true);
  platform::HttpCache::shared().setUsedByDefault(true);
}

HttpQuestHepler::~HttpQuestHepler() {
  // The callbacks of queued requests hold a bare pointer to this object, so they are cancelled
  // before it goes.
  asiNetworkQueue_.cancelAll();
  platform::HttpCache::shared().setUsedByDefault(false);
}

// Blocks the calling thread until the answer is there. A body comes back only for a 2xx status;
// both out parameters may be null.
std::optional<platform::Data> HttpQuestHepler::SynHttpGetQuest3(const std::string& url, Error* error,
                                                                const platform::Dictionary* header, int* statusCode) {
  auto request = platform::HttpRequest::create(url);
  request->options().timeoutSeconds = kDefaultTimeoutSeconds;
  request->options().maxBodyBytes = answer_limits::kServerAnswerBytes;
  if (header) {
    for (const auto& [name, value] : *header) request->options().headers.set(name, value.stringValue());
  }
  platform::HttpResponse response = request->sendSynchronously();
  // Written before the outcome is judged, so the caller gets the status of an error answer too.
  if (statusCode) *statusCode = response.status;
  if (response.failed() || !isSuccessStatus(response.status)) {
    // A connection failure keeps its own error class. An error status arrives as class "other"
    // with its number in the text, for example "HTTP status 404".
    if (error) {
      *error = response.failed()
                   ? Error{response.errorClass, response.errorDescription}
                   : Error{platform::HttpErrorClass::other, "HTTP status " + std::to_string(response.status)};
    }
    return std::nullopt;
  }
  // Clears what an earlier call may have left, so one Error can be used for several calls.
  if (error) *error = {};
  return response.body;
}

std::optional<std::string> HttpQuestHepler::SynHttpGetQuest2(const std::string& url, Error* error,
                                                             const platform::Dictionary* header, int* statusCode) {
  std::optional<platform::Data> body = SynHttpGetQuest3(url, error, header, statusCode);
  if (!body) return std::nullopt;
  // The bytes are taken as they are, without checking their encoding. An empty body gives an empty
  // string, which differs from the nullopt of a failure.
  return std::string(body->begin(), body->end());
}

std::optional<std::string> HttpQuestHepler::SynHttpGetQuest(const std::string& url, Error* error, int* statusCode) {
  return SynHttpGetQuest2(url, error, nullptr, statusCode);
}

std::shared_ptr<TargetDelegateHelper> HttpQuestHepler::makeHelper(std::shared_ptr<void> target,
                                                                  TargetDelegateHelper::SuccessSelector success,
                                                                  TargetDelegateHelper::FailedSelector failed) {
  // A helper needs the target and both selectors. If one is missing there is no helper at all: the
  // request is still sent, but nobody is told how it ended.
  if (!target || !success || !failed) return nullptr;
  return std::make_shared<TargetDelegateHelper>(std::move(target), std::move(success), std::move(failed));
}

void HttpQuestHepler::Get_HttpRequest(const std::string& url, std::shared_ptr<void> target,
                                      TargetDelegateHelper::SuccessSelector success,
                                      TargetDelegateHelper::FailedSelector failed) {
  Get_HttpRequest(url, makeHelper(std::move(target), std::move(success), std::move(failed)));
}

void HttpQuestHepler::Get_HttpRequest(const std::string& url, std::shared_ptr<TargetDelegateHelper> targetDelegate) {
  auto request = platform::HttpRequest::create(url);
  request->options().timeoutSeconds = kDefaultTimeoutSeconds;
  request->options().maxBodyBytes = answer_limits::kServerAnswerBytes;
  addNetworkOperation(std::move(request), std::move(targetDelegate));
}

void HttpQuestHepler::Post_HttpRequest(const std::string& url, const platform::Dictionary& param,
                                       std::shared_ptr<void> target, TargetDelegateHelper::SuccessSelector success,
                                       TargetDelegateHelper::FailedSelector failed) {
  Post_HttpRequest(url, param, makeHelper(std::move(target), std::move(success), std::move(failed)));
}

void HttpQuestHepler::Post_HttpRequest(const std::string& url, const platform::Dictionary& param,
                                       std::shared_ptr<TargetDelegateHelper> targetDelegate) {
  // Without a URL or parameters nothing is sent, and neither selector is called.
  if (url.empty() || param.empty()) return;
  auto request = platform::HttpRequest::create(url);
  platform::HttpRequestOptions& options = request->options();
  options.method = "POST";
  for (const auto& [key, value] : param) options.addFormField(key, value.stringValue());
  options.timeoutSeconds = kPostTimeoutSeconds;
  options.maxBodyBytes = answer_limits::kServerAnswerBytes;
  options.textEncoding = "UTF-8";
  // Lets the receiver see what was asked. "reqDate" holds the posted parameters, not a date.
  request->setUserInfo({{"reqDate", platform::Value(param)}, {"url", platform::Value(url)}});
  addNetworkOperation(std::move(request), std::move(targetDelegate));
}

// Saves the answer at savePath by way of a temporary file beside it. An answer longer than
// maxBytes fails with a reason of its own, so that the caller can tell it from other failures.
void HttpQuestHepler::HttpDownloadFile(const std::string& url, const std::string& savePath, std::int64_t maxBytes,
                                       std::shared_ptr<void> target, TargetDelegateHelper::SuccessSelector success,
                                       DownloadFailedSelector failed) {
  auto request = platform::HttpRequest::create(url);
  platform::HttpRequestOptions& options = request->options();
  options.timeoutSeconds = kDefaultTimeoutSeconds;
  options.downloadPath = savePath;
  options.downloadTemporaryPath = downloadTemporaryName(savePath);
  // Each download gets a new temporary name, so there is never an earlier part to continue.
  options.allowsResume = false;
  platform::files::remove(options.downloadTemporaryPath);
  options.maxBodyBytes = maxBytes;
  request->setUserInfo({{"localpath", platform::Value(savePath)}});
  // Stays empty when the caller gave no failure selector. makeHelper() then returns null, and the
  // success selector is not called either.
  TargetDelegateHelper::FailedSelector failedWithReason;
  if (failed) {
    // The pointer is weak so that the helper, which waits in the map, does not keep its own
    // request alive. If the request is already gone, the reason falls back to "other".
    failedWithReason = [failed = std::move(failed), weakRequest = std::weak_ptr<platform::HttpRequest>(request)] {
      const auto ended = weakRequest.lock();
      failed(ended && ended->response().bodyTooLarge ? DownloadFailure::answerTooLarge : DownloadFailure::other);
    };
  }
  addNetworkOperation(std::move(request),
                      makeHelper(std::move(target), std::move(success), std::move(failedWithReason)));
}

// Deletes by name alone and cannot tell an unfinished download of an earlier run from one still
// running, so it belongs before the first download of a launch. Returns the number of files
// removed.
std::size_t HttpQuestHepler::removeLeftoverDownloads(const std::string& folder) {
  namespace fs = std::filesystem;
  std::size_t removed = 0;
  std::error_code error;
  // A folder that cannot be opened sets the error, and the loop ends before its first step.
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    // Entries directly in the folder have depth 0, so their subfolders are entered, but nothing
    // below those: "folder/a/x.download" is found, "folder/a/b/x.download" is not.
    if (it.depth() > 0) it.disable_recursion_pending();
    std::error_code statusError;
    const std::string name = it->path().filename().string();
    // symlink_status() looks at the link itself, so a link with a matching name is not a regular
    // file and stays.
    if (!isLeftoverDownloadName(name) || !fs::is_regular_file(it->symlink_status(statusError))) continue;
    // The separate error code keeps one file that cannot be removed from ending the sweep, since
    // the loop stops on the iterator's own error.
    if (fs::remove(it->path(), statusError)) ++removed;
  }
  if (removed > 0) platform::log("net", "removed " + std::to_string(removed) + " unfinished downloads of earlier runs");
  return removed;
}

void HttpQuestHepler::addNetworkOperation(std::shared_ptr<platform::HttpRequest> request,
                                          std::shared_ptr<TargetDelegateHelper> targetDelegate) {
  // The helper is filed before the request is queued; otherwise an early answer could find no
  // entry and go unreported. The lock is released before the queue is called.
  if (targetDelegate) {
    std::lock_guard lock(mutex_);
    dictRequestToDelegate_[request.get()] = std::move(targetDelegate);
  }
  request->onFinished([this](platform::HttpRequest& finished) { requestDidFinish(finished); });
  request->onFailed([this](platform::HttpRequest& failed) { requestDidFail(failed); });
  asiNetworkQueue_.add(std::move(request));
}

// Takes the helper out of the map in one locked step, so it is called at most once. The key is the
// request's address, which a later request may get again, so the entry must not stay behind. Null
// means that nobody asked to be told.
std::shared_ptr<TargetDelegateHelper> HttpQuestHepler::takeHelper(platform::HttpRequest& request) {
  std::lock_guard lock(mutex_);
  auto it = dictRequestToDelegate_.find(&request);
  if (it == dictRequestToDelegate_.end()) return nullptr;
  std::shared_ptr<TargetDelegateHelper> helper = std::move(it->second);
  dictRequestToDelegate_.erase(it);
  return helper;
}

void HttpQuestHepler::requestDidFinish(platform::HttpRequest& request) {
  std::shared_ptr<TargetDelegateHelper> helper = takeHelper(request);
  if (!helper) return;
  // The request finished as a transfer, but the server may still have answered with an error page,
  // so the status decides. The helper runs without the map's lock, which lets a selector start the
  // next request.
  if (isSuccessStatus(request.response().status)) {
    helper->TargetDelegateOperationSuccessWithData(request);
  } else {
    helper->TargetDelegateOperationFailedWithError();
  }
}

void HttpQuestHepler::requestDidFail(platform::HttpRequest& request) {
  if (std::shared_ptr<TargetDelegateHelper> helper = takeHelper(request))
    helper->TargetDelegateOperationFailedWithError();
}

std::string HttpQuestHepler::tempName(std::string_view path) { return package_install::tempName(path); }

// Unpacks the package into a working folder and moves the first property list found there to
// localPath. The file at localPath is not touched until the unpacking has succeeded and a list has
// been found. False means the package was refused, held no list or could not be put in place.
bool HttpQuestHepler::extractPkg(const std::string& pkgPath, const std::string& localPath) {
  // The working folder stays with the package's other entries; the launch's sweep of the
  // temporary folder (LightUpdate::removeLeftoversOfEarlierRuns) knows its name.
  const std::string workFolder = tempName(platform::Sandbox::current().tmpPath() + "/lupkg");
  const std::string backup = tempName(localPath);
  // The limits bound what a package may unpack to; one that breaks them is refused and logged like
  // a damaged one.
  platform::codec::UnzipResult unzipped = platform::codec::extractZip(pkgPath, workFolder, kPackageUnzipLimits);
  if (!unzipped.ok()) {
    platform::log("net", "package " + pkgPath + " refused: " + unzipped.error);
    return false;
  }
  const std::string unpacked = firstPropertyList(workFolder);
  if (unpacked.empty()) return false;
  // The backup name is handed over for the file that is being replaced.
  const bool installed = package_install::moveIntoPlace(unpacked, localPath, backup);
  // The list is still here if the move did not take it away, and it is then removed whatever the
  // result was.
  if (platform::files::exists(unpacked)) platform::files::remove(unpacked);
  return installed;
}
