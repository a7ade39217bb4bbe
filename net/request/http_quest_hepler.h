#pragma once
// The older request layer beside the request wrapper: synchronous GETs that return the body,
// asynchronous GETs, form POSTs and file downloads that report to a target through two callbacks,
// and the unpacking of a downloaded package that holds one property list.
//
// Its queue runs one request at a time, and one failed request cancels every other request in it;
// each of those reports its failure too. An answer with an error status is a failure as well: the
// synchronous calls return nothing for it (the status still comes back), the asynchronous ones
// call the failure callback, and a download leaves the destination alone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codec/zip_reader.h"
#include "platform/foundation/value.h"
#include "platform/net/http_queue.h"
#include "platform/net/http_request.h"

namespace platform {
template <class T>
class Singleton;
}  // namespace platform

// The target of one request and what to call on it. The target is kept alive until the call.
class TargetDelegateHelper {
 public:
  // Called with the finished request, from which the target reads body, status and user info.
  using SuccessSelector = std::function<void(platform::HttpRequest& request)>;
  using FailedSelector = std::function<void()>;

  TargetDelegateHelper(std::shared_ptr<void> target, SuccessSelector success, FailedSelector failed);
  virtual ~TargetDelegateHelper() = default;

  void TargetDelegateOperationSuccessWithData(platform::HttpRequest& data);
  void TargetDelegateOperationFailedWithError();
  // Asks isSuccessResponse and calls one of the two above.
  void TargetDelegateOperationFinishedWithData(platform::HttpRequest& data);
  // Subclasses may refuse an answer; this class takes every one.
  virtual bool isSuccessResponse(platform::HttpRequest&) { return true; }

 private:
  std::shared_ptr<void> target_;
  SuccessSelector successSelector_;
  FailedSelector failedSelector_;
};

class HttpQuestHepler {
 public:
  static constexpr double kDefaultTimeoutSeconds = 10;
  static constexpr double kPostTimeoutSeconds = 30;

  struct Error {
    platform::HttpErrorClass errorClass = platform::HttpErrorClass::none;
    std::string description;
  };

  static HttpQuestHepler& Instance();
  ~HttpQuestHepler();

  // Synchronous GETs on the calling thread, each header of the dictionary added to the request.
  // Nothing (with the reason in error) for a failure, an error status or an unusable URL.
  std::optional<platform::Data> SynHttpGetQuest3(const std::string& url, Error* error,
                                                 const platform::Dictionary* header, int* statusCode = nullptr);
  std::optional<std::string> SynHttpGetQuest2(const std::string& url, Error* error, const platform::Dictionary* header,
                                              int* statusCode = nullptr);
  std::optional<std::string> SynHttpGetQuest(const std::string& url, Error* error, int* statusCode = nullptr);

  // Asynchronous GET on the helper's queue. Without a target or either callback it runs and tells
  // nobody.
  void Get_HttpRequest(const std::string& url, std::shared_ptr<void> target,
                       TargetDelegateHelper::SuccessSelector success, TargetDelegateHelper::FailedSelector failed);
  void Get_HttpRequest(const std::string& url, std::shared_ptr<TargetDelegateHelper> targetDelegate);

  // A form of the parameters; nothing is sent without a URL or parameters. The request's user info
  // holds "reqDate" (the parameters) and "url".
  void Post_HttpRequest(const std::string& url, const platform::Dictionary& param, std::shared_ptr<void> target,
                        TargetDelegateHelper::SuccessSelector success, TargetDelegateHelper::FailedSelector failed);
  void Post_HttpRequest(const std::string& url, const platform::Dictionary& param,
                        std::shared_ptr<TargetDelegateHelper> targetDelegate);

  // Why a file download failed: its answer passed the download's size limit, or anything else.
  enum class DownloadFailure { answerTooLarge, other };
  using DownloadFailedSelector = std::function<void(DownloadFailure)>;

  // Downloads at most maxBytes to the path through a temporary file of its own beside it,
  // "<path>_<random number><microseconds since 2001>_tmp", which a download that fails or is
  // cancelled leaves behind no more than one that finishes. The user info holds "localpath".
  void HttpDownloadFile(const std::string& url, const std::string& savePath, std::int64_t maxBytes,
                        std::shared_ptr<void> target, TargetDelegateHelper::SuccessSelector success,
                        DownloadFailedSelector failed);
  // What the file downloads of earlier runs left in the folder and the folders right inside it:
  // the "<name>_<digits>_tmp" files of this helper and the "<name>.download" files of the client's
  // other downloads. Only plain files go; a link of such a name is neither removed nor followed.
  // Answers how many went.
  static std::size_t removeLeftoverDownloads(const std::string& folder);

  void addNetworkOperation(std::shared_ptr<platform::HttpRequest> request,
                           std::shared_ptr<TargetDelegateHelper> targetDelegate);

  // "<path>_<seconds since 1970>_<process id>_<random number>".
  static std::string tempName(std::string_view path);
  // Unpacks a zip package holding one property list, in a working folder of the temporary folder,
  // and puts that file at localPath, replacing what was there only once the new file is ready. YES
  // on success; on failure the earlier file stays. The working folder stays with the package's
  // other entries, for the launch to sweep.
  static bool extractPkg(const std::string& pkgPath, const std::string& localPath);
  // A package of one property list unpacks to no more than the list packages of the installed-apps
  // layer (the URL-scheme library, the blacklist), which download at most 8 MiB and unpack at most
  // 16 MiB through their own installers; a few entries beside the list are allowed.
  static constexpr platform::codec::UnzipLimits kPackageUnzipLimits{.maximumTotalSize = std::uint64_t{16} << 20,
                                                                    .maximumEntries = 16};

 private:
  friend class platform::Singleton<HttpQuestHepler>;
  HttpQuestHepler();

  static std::shared_ptr<TargetDelegateHelper> makeHelper(std::shared_ptr<void> target,
                                                          TargetDelegateHelper::SuccessSelector success,
                                                          TargetDelegateHelper::FailedSelector failed);
  void requestDidFinish(platform::HttpRequest& request);
  void requestDidFail(platform::HttpRequest& request);
  std::shared_ptr<TargetDelegateHelper> takeHelper(platform::HttpRequest& request);

  platform::HttpQueue asiNetworkQueue_;
  std::mutex mutex_;
  std::map<const platform::HttpRequest*, std::shared_ptr<TargetDelegateHelper>> dictRequestToDelegate_;
};
