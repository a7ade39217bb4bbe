#include "medals/store/medal_pictures.h"

#include <algorithm>
#include <utility>

#include "platform/crypto/digest.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/net/http_request.h"

namespace {

std::string_view textOf(const platform::Data& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A kept file holds at most one picture's bound; anything larger is not ours.
constexpr std::size_t kMostFileBytes = static_cast<std::size_t>(MedalPictures::kMostPictureBytes);

}  // namespace

struct MedalPictures::Download {
  std::shared_ptr<platform::HttpRequest> request;
  std::vector<std::function<void()>> failed;
};

MedalPictures& MedalPictures::shared() { return platform::Singleton<MedalPictures>::get("medals.MedalPictures"); }

MedalPictures::MedalPictures() { readRefused(); }

MedalPictures::~MedalPictures() { queue_.cancelAll(); }

std::string MedalPictures::folder() const { return platform::Sandbox::current().documentsPath() + "/" + kFolderName; }

std::string MedalPictures::pathFor(const std::string& url) const { return folder() + "/" + platform::crypto::md5Hex(url); }

namespace {
const platform::KeptPlace medalPicturesKept([] {
  return platform::Sandbox::current().documentsPath() + "/" + MedalPictures::kFolderName;
});
}  // namespace

bool MedalPictures::has(const std::string& url) const { return !url.empty() && platform::files::exists(pathFor(url)); }

std::shared_ptr<platform::Image> MedalPictures::image(const std::string& url, platform::PixelSides drawn) {
  if (url.empty()) return nullptr;
  const std::string path = pathFor(url);
  std::optional<platform::Data> bytes = platform::files::readFile(path, kMostFileBytes);
  if (!bytes) return nullptr;
  std::shared_ptr<platform::Image> picture =
      isPicture(*bytes) && refusalOf(*bytes).empty() ? platform::Image::fromData(textOf(*bytes), 1, drawn) : nullptr;
  if (!picture) {
    platform::log("medals", "a kept medal picture that does not decode is removed: " + platform::loggableUrl(url));
    platform::files::remove(path);
  }
  return picture;
}

bool MedalPictures::isRefused(const std::string& url) const {
  return !url.empty() && std::find(refused_.begin(), refused_.end(), url) != refused_.end();
}

void MedalPictures::fetch(const std::vector<std::string>& urls, std::function<void()> failed) {
  BC_DCHECK_MAIN_THREAD();
  auto told = std::make_shared<bool>(false);
  auto tellOnce = [failed = std::move(failed), told] {
    if (*told || !failed) return;
    *told = true;
    failed();
  };
  for (const std::string& url : urls) {
    if (url.empty() || has(url)) continue;
    if (isRefused(url) || failedThisLaunch_.contains(url)) {
      platform::RunLoop::main().post(tellOnce);
      continue;
    }
    if (!inFlight_.contains(url)) start(url);
    inFlight_[url]->failed.push_back(tellOnce);
  }
}

void MedalPictures::start(const std::string& url) {
  auto download = std::make_shared<Download>();
  download->request = platform::HttpRequest::create(url);
  platform::HttpRequestOptions& options = download->request->options();
  options.maxBodyBytes = kMostPictureBytes;
  options.cachePolicy = platform::CachePolicy::ignoreCache;
  std::weak_ptr<Download> weak = download;
  auto done = [this, url, weak](platform::HttpRequest&) {
    if (std::shared_ptr<Download> held = weak.lock()) finished(url, held);
  };
  download->request->onFinished(done);
  download->request->onFailed(done);
  inFlight_[url] = download;
  queue_.add(download->request);
}

void MedalPictures::finished(const std::string& url, const std::shared_ptr<Download>& download) {
  inFlight_.erase(url);
  const platform::HttpResponse& response = download->request->response();
  if (response.bodyTooLarge) {
    refuse(url, "its body passes the " + std::to_string(kMostPictureBytes) + " bytes a medal's picture may have");
  } else if (response.failed() || !response.isSuccessStatus()) {
    fail(url, response.failed() ? response.errorDescription : "the server answered " + std::to_string(response.status));
  } else if (!isPicture(response.body)) {
    fail(url, "bytes that are no picture");
  } else if (const std::string refusal = refusalOf(response.body); !refusal.empty()) {
    refuse(url, refusal);
  } else if (!platform::files::createDirectories(folder()) ||
             !platform::files::writeAtomically(pathFor(url), textOf(response.body), nullptr, 0644,
                                               platform::files::Durability::Replaceable)) {
    fail(url, "it could not be written");
  } else {
    return;
  }
  for (const auto& tell : download->failed) tell();
}

bool MedalPictures::isPicture(const platform::Data& body) {
  const std::string_view bytes = textOf(body);
  return platform::Image::headerSides(bytes) && platform::Image::canDecode(bytes);
}

std::string MedalPictures::refusalOf(const platform::Data& body) {
  std::optional<platform::PixelSides> sides = platform::Image::headerSides(textOf(body));
  if (!sides) return {};
  if (sides->width > kMostPicturePixels / std::max<std::int64_t>(1, sides->height)) {
    return "its " + std::to_string(sides->width) + " x " + std::to_string(sides->height) + " pixels pass the " +
           std::to_string(kMostPicturePixels) + " a medal's picture may have";
  }
  return {};
}

void MedalPictures::refuse(const std::string& url, const std::string& reason) {
  platform::log("medals", "a medal picture is refused, " + reason + ": " + platform::loggableUrl(url));
  refused_.push_back(url);
  while (refused_.size() > kMostRefusedAddresses) refused_.pop_front();
  writeRefused();
}

void MedalPictures::fail(const std::string& url, const std::string& reason) {
  platform::log("medals", "a medal picture did not arrive (" + reason + "); not asked again in this launch: " +
                              platform::loggableUrl(url));
  failedThisLaunch_.insert(url);
}

void MedalPictures::keepOnly(const std::set<std::string>& named) {
  std::set<std::string> kept;
  for (const std::string& url : named) kept.insert(platform::crypto::md5Hex(url));
  for (const std::string& name : platform::files::list(folder())) {
    if (name == kRefusedFileName || kept.contains(name)) continue;
    platform::files::remove(folder() + "/" + name);
  }
}

void MedalPictures::readRefused() {
  constexpr std::size_t kMostFileLength = kMostRefusedAddresses * 4096;
  std::optional<std::string> text = platform::files::readText(folder() + "/" + kRefusedFileName, kMostFileLength);
  if (!text) return;
  std::size_t start = 0;
  while (start < text->size() && refused_.size() < kMostRefusedAddresses) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    if (end > start) refused_.push_back(text->substr(start, end - start));
    start = end + 1;
  }
}

void MedalPictures::writeRefused() const {
  std::string text;
  for (const std::string& url : refused_) {
    // One address a line: one that holds a line break is remembered for this launch only.
    if (url.find('\n') == std::string::npos) text += url + "\n";
  }
  platform::files::createDirectories(folder());
  platform::files::writeAtomically(folder() + "/" + kRefusedFileName, text, nullptr, 0644,
                                   platform::files::Durability::Replaceable);
}
