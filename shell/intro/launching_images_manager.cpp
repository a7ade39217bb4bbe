/*
 * Keeps a server-sent configuration of launch pictures on disk, decides at launch whether one may
 * be shown, and covers the key window with its picture or with the default one. A check asks the
 * server, takes only a higher version, stores it and starts fetching its pictures; showing never
 * downloads, so a new configuration appears only once all its pictures are cached.
 * LaunchingImagesConfigHelper judges a single configuration and holds no state, while the manager
 * owns the stored dictionary, the request and the view. Changes to the dictionary last only after
 * saveConfig.
 */
#include "shell/intro/launching_images_manager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "net/config/commom_url.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/ui/application.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_delegate.h"

using platform::Rect;
using platform::Value;

namespace {

// Sends one event to three statistics services. The action and the label go only to the tracker;
// the last service may have no instance and is then skipped.
void launchImagesReport(const char* event, const char* action, const char* label) {
  CvnApp::currentApp().logEvent(event);
  kGATracker::sharedTracker().trackEvent("Operation", action, label, 1);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(event);
}

// "k.d" and "d.s" are read as integers: a number (a real by its whole part), a boolean as 0 or 1, or
// a text read from its start as a number. A list or a dictionary has no such reading.
bool launchConfigReadsAsInteger(const Value& value) {
  return value.isInteger() || value.isReal() || value.isBool() || value.isText();
}

}  // namespace

// --- Launch view --------------------------------------------------------------------------------------

void LaunchView::touchesEnded(const platform::TouchSet&, const platform::Event&) {
  CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance();
  // Until the delegate reports its tab bar controller as created, a tap is ignored and the picture
  // stays up.
  if (!delegate || !delegate->isCreateTabbarController()) return;
  removeFromSuperview();
  // Comes last because the manager gives up its reference to the launch view in this call; nothing
  // of this object is used afterwards.
  LaunchingImagesManager::sharedSingleton().closeLaunchingImage();
}

// --- One configuration --------------------------------------------------------------------------------

platform::Array LaunchingImagesConfigHelper::imageUrls(const Value& config) {
  const Value urls = config["p"];
  // A "p" that is missing or is not a list counts as an empty list, so callers can loop without
  // checking.
  return urls.isArray() ? urls.arrayItems() : platform::Array{};
}

// Keeps the order of first appearance and skips entries that are not text: a, b, a gives a, b. The
// first one matters, as shownImage displays it.
std::vector<std::string> LaunchingImagesConfigHelper::distinctImageUrls(const Value& config) {
  std::vector<std::string> urls;
  std::set<std::string> seen;
  for (const Value& url : imageUrls(config)) {
    const std::string* text = url.asText();
    if (!text || !seen.insert(*text).second) continue;
    urls.push_back(*text);
    // Stops at one past the bound. That is enough for callers to tell "too many" from "just
    // enough", and a very long list costs no more than reaching that point.
    if (urls.size() > LaunchingImagesManager::kMostPictures) break;
  }
  return urls;
}

bool LaunchingImagesConfigHelper::namesTooManyPictures(const Value& config) {
  return distinctImageUrls(config).size() > LaunchingImagesManager::kMostPictures;
}

std::shared_ptr<platform::Image> LaunchingImagesConfigHelper::shownImage(const Value& config) {
  // Also guards front() below: a true answer means that the list has at least one address.
  if (!imageIsCanShow(config, false)) return nullptr;
  return platform::ImageCache::shared().readNow(distinctImageUrls(config).front());
}

// Tells whether every picture is cached at this moment. With autoDownloadImage it also starts
// fetching the missing ones, but the answer is still false for this call; a later call finds them.
// An empty list or one past the bound is never shown and fetches nothing.
bool LaunchingImagesConfigHelper::imageIsCanShow(const Value& config, bool autoDownloadImage) {
  const std::vector<std::string> urls = distinctImageUrls(config);
  if (urls.empty() || urls.size() > LaunchingImagesManager::kMostPictures) return false;
  platform::ImageCache& cache = platform::ImageCache::shared();
  bool all = true;
  for (const std::string& url : urls) {
    // The configuration shows only once every picture is in: kept apart from the cache's trim, so
    // that no other store's pictures push one out to be fetched again at the next launch.
    cache.keep(url);
    if (cache.hasCachedImage(url)) continue;
    all = false;
    // Without downloading, one missing picture settles the answer. With it, the loop goes on so
    // that each missing picture is requested in the same pass.
    if (!autoDownloadImage) break;
    cache.prefetchKept(url);
  }
  return all;
}

// Gives no date when "t" is not text. isExpired then answers true and isInCanLaunchDay false, so
// such a configuration is never shown.
std::optional<platform::Date> LaunchingImagesConfigHelper::launchTime(const Value& config) {
  const Value start = config["t"];
  if (!start.isText()) return std::nullopt;
  return common::dateFromString(start);
}

long long LaunchingImagesConfigHelper::keepDay(const Value& config) { return config["k.d"].integerValue(); }

double LaunchingImagesConfigHelper::delayTime(const Value& config) {
  // Cuts only from above. A negative value passes through and is raised to zero when
  // hideLaunchingImages works out the wait.
  return std::min(static_cast<double>(config["d.s"].integerValue()), LaunchingImagesManager::kMostDisplaySeconds);
}

void LaunchingImagesConfigHelper::clearImageCache(const Value& config) {
  for (const Value& url : imageUrls(config)) platform::ImageCache::shared().removeKept(url.text());
}

// Removes from the cache what only this configuration uses. With a, b here and b, c in the others,
// a goes and b stays.
void LaunchingImagesConfigHelper::clearImagesNamedByNoneOf(const Value& config, const std::vector<Value>& others) {
  std::set<std::string> named;
  for (const Value& other : others) {
    for (const Value& url : imageUrls(other)) named.insert(url.text());
  }
  for (const Value& url : imageUrls(config)) {
    if (!named.contains(url.text())) platform::ImageCache::shared().removeKept(url.text());
  }
}

bool LaunchingImagesConfigHelper::isExpired(const Value& config) {
  const std::optional<platform::Date> start = launchTime(config);
  if (!start) return true;
  const double now = platform::nowSince1970();
  // A start still to come is never expired. Without this line a negative "k.d" could make it so:
  // starting tomorrow with -3 days, the sum below would lie two days back.
  if (start->since1970() > now) return false;
  // The days are counted from the start time and not from midnight: a start on 1 January at
  // 08:00:00 with 3 days adds 259200 s and runs out after 4 January at 08:00:00.
  return start->since1970() + static_cast<double>(keepDay(config)) * 86400 < now;
}

bool LaunchingImagesConfigHelper::isInCanLaunchDay(const Value& config) {
  const std::optional<platform::Date> start = launchTime(config);
  if (!start) return false;
  const double now = platform::nowSince1970();
  // Both ends belong to the period. At its very last moment this is true while isExpired is still
  // false, so the two never contradict each other there.
  return start->since1970() <= now && start->since1970() + static_cast<double>(keepDay(config)) * 86400 >= now;
}

bool LaunchingImagesConfigHelper::canLaunch(const Value& config) {
  // The cache is asked last, because imageIsCanShow also marks pictures as kept; a configuration
  // outside its days does not get that far.
  return isWellFormed(config) && isInCanLaunchDay(config) && imageIsCanShow(config, false);
}

// Checks the kinds of the values and the number of pictures, not their sense: whether the text in
// "t" is a date is decided only by launchTime.
bool LaunchingImagesConfigHelper::isWellFormed(const Value& config) {
  if (!config.isDictionary() || !config["p"].isArray() || !config["t"].isText()) return false;
  for (const Value& url : config["p"].arrayItems()) {
    if (!url.isText()) return false;
  }
  if (namesTooManyPictures(config)) return false;
  return launchConfigReadsAsInteger(config["k.d"]) && launchConfigReadsAsInteger(config["d.s"]);
}

// --- The manager --------------------------------------------------------------------------------------

LaunchingImagesManager& LaunchingImagesManager::sharedSingleton() {
  return platform::Singleton<LaunchingImagesManager>::get("intro.LaunchingImagesManager");
}

// The stored configuration is read when the singleton is first made, so later questions are
// answered from memory.
LaunchingImagesManager::LaunchingImagesManager() { loadConfig(); }

LaunchingImagesManager::~LaunchingImagesManager() {
  // The request refers to this object as its delegate, and must not call it once it is destroyed.
  if (request_) request_->setDelegate(nullptr);
}

// Worked out on each call from the current sandbox, not remembered.
std::string LaunchingImagesManager::configPath() const {
  return platform::Sandbox::current().documentsPath() + "/" + kConfigFileName;
}

namespace {
// Names the same file as configPath(), so a change of folder or file name has to be made in both
// places.
const platform::KeptPlace launchingConfigKept([] {
  return platform::Sandbox::current().documentsPath() + "/" + LaunchingImagesManager::kConfigFileName;
});
}  // namespace

void LaunchingImagesManager::loadConfig() {
  const Value stored = platform::readPropertyList(configPath(), platform::PropertyListRoot::Dictionary);
  // A missing file or one without a dictionary starts an empty state, which means version 0 and no
  // configuration.
  config_ = stored.isDictionary() ? stored.dictionaryItems() : platform::Dictionary{};
  const bool dropped = dropOversizedConfig("c.c");
  // The call stands before the "or" and the first result is kept in a variable, so that both keys
  // are examined even when the first was dropped. One write then covers both.
  if (dropOversizedConfig("o.c") || dropped) saveConfig();
}

// Taken by an earlier version, before the bound: every launch would look for, and every check
// download, all of its pictures. Its files in the cache go with the cache's disk clean.
bool LaunchingImagesManager::dropOversizedConfig(const char* key) {
  auto found = config_.find(key);
  if (found == config_.end() || !LaunchingImagesConfigHelper::namesTooManyPictures(found->second)) return false;
  platform::log("intro", std::string("stored launch configuration \"") + key + "\" dropped: it names more than " +
                             std::to_string(kMostPictures) + " pictures");
  // Only this key goes. The stored "v" remains, so the server's answer with the same version is
  // not taken again.
  config_.erase(found);
  return true;
}

// Writes the whole dictionary, so a version and a configuration changed together reach the file
// together.
void LaunchingImagesManager::saveConfig() { platform::writePropertyList(Value(config_), configPath()); }

Value LaunchingImagesManager::currentLaunchConfig() const {
  auto found = config_.find("c.c");
  return found == config_.end() ? Value() : found->second;
}

// Changes only the dictionary in memory; the file keeps the entry until saveConfig runs.
void LaunchingImagesManager::removeCurrentLaunchConfig() { config_.erase("c.c"); }

Value LaunchingImagesManager::oldLaunchConfig() const {
  auto found = config_.find("o.c");
  return found == config_.end() ? Value() : found->second;
}

void LaunchingImagesManager::removeOldLaunchConfig() { config_.erase("o.c"); }

long long LaunchingImagesManager::LaunchingConfigVersion() const {
  auto found = config_.find("v");
  // With nothing stored the version is 0, so the first answer to be taken must carry at least 1.
  return found == config_.end() ? 0 : found->second.integerValue();
}

void LaunchingImagesManager::setLaunchingConfigVersion(long long version) { config_["v"] = Value(version); }

// The current configuration goes before the old one, which serves while the current one is outside
// its days or still lacks a picture. Nil means that the default picture is to be shown.
Value LaunchingImagesManager::findCanUseConfig() const {
  if (LaunchingImagesConfigHelper::canLaunch(currentLaunchConfig())) return currentLaunchConfig();
  if (LaunchingImagesConfigHelper::canLaunch(oldLaunchConfig())) return oldLaunchConfig();
  return {};
}

// --- Showing and hiding -------------------------------------------------------------------------------

int LaunchingImagesManager::showLaunchingImages() {
  // Held through the call, so that the picture found here is the one shown, decoded once.
  const std::shared_ptr<platform::Image> tall =
      common::screenHeight() == 568 ? UIImage_Skin::imageForName("Default-568h@2x.png") : nullptr;
  return showLaunchingImages(tall ? "Default-568h@2x.png" : "Default.png");
}

// Returns 0 when a picture is up, -2 when there is no picture at all and -1 when there is no key
// window. On both failures no launch view is set, so isShowing() stays false.
int LaunchingImagesManager::showLaunchingImages(const std::string& defaultImageName) {
  // Takes down an earlier view first; otherwise it would stay in the window with nothing here
  // referring to it. It also zeroes the display time, which is why that is set only further down.
  forceHideLaunchingImages();
  const Value usable = findCanUseConfig();
  // Only the picture shown is decoded. When it does not decode after all, the start picture shows,
  // for no longer than the launch takes.
  std::shared_ptr<platform::Image> shown = usable.isNil() ? nullptr : LaunchingImagesConfigHelper::shownImage(usable);
  isImageDefault_ = !shown;
  if (!shown) shown = platform::Image::named(defaultImageName);
  if (!shown) return -2;
  std::shared_ptr<platform::Window> window = platform::Window::keyWindow();
  if (!window) return -1;
  // The default picture has no minimum time, so hideLaunchingImages may take it away without
  // waiting.
  imagesDelayTime_ = isImageDefault_ ? 0 : LaunchingImagesConfigHelper::delayTime(usable);
  showLaunchingImageViewTime_ = platform::nowSince1970();
  launchingImageView_ = std::make_shared<LaunchView>(Rect(platform::Point(), window->bounds().size));
  launchingImageView_->setBackgroundColor(platform::Color::clearColor());
  auto picture = std::make_shared<platform::ImageView>(shown);
  if (isImageDefault_) {
    picture->setFrame(launchingImageView_->bounds());
  } else {
    // One observation is enough: a second show while it is still held must not report the same
    // move to the background twice.
    if (!backgroundObservation_) {
      backgroundObservation_ = platform::NotificationCenter::defaultCenter().observe(
          platform::kApplicationDidEnterBackgroundNotification, nullptr,
          [this](const platform::Notification&) { enterToBackground(); });
    }
    launchImagesReport("LaunchingImages.showLaunchingImage", "展示了节假日启动页", "节假日启动页.展示");
    // The size in pixels. Halved below, it becomes points at two pixels each: a picture of 640 by
    // 1136 pixels is laid out as 320 by 568.
    const platform::Size size{shown->size().width * shown->scale(), shown->size().height * shown->scale()};
    const platform::Size bounds = launchingImageView_->bounds().size;
    // Centred without scaling, so a picture larger than the window overlaps evenly: 568 points in
    // a window 480 high start at -44.
    picture->setFrame(Rect((bounds.width - size.width / 2) / 2, (bounds.height - size.height / 2) / 2, size.width / 2,
                           size.height / 2));
  }
  launchingImageView_->addSubview(picture);
  window->addSubview(launchingImageView_);
  return 0;
}

// A view faded to zero counts as hidden even while it is still held.
bool LaunchingImagesManager::isShowing() const { return launchingImageView_ && launchingImageView_->alpha() != 0; }

void LaunchingImagesManager::forceHideLaunchingImages() {
  imagesDelayTime_ = 0;
  doHideLaunchingImages(false);
}

// Waits for what is left of the display time, counted from the moment of showing: with 3 s asked
// for and 1 s gone, it hides after 2 s; with 5 s gone, the wait is 0.
void LaunchingImagesManager::hideLaunchingImages(bool animated) {
  const double elapsed = showLaunchingImageViewTime_ ? platform::nowSince1970() - *showLaunchingImageViewTime_ : 0;
  const double wait = std::max(0.0, imagesDelayTime_ - elapsed);
  platform::performAfterDelay(weakSelf_.get(), "doHideLaunchingImages:", Value(animated), wait,
                              [this, animated] { doHideLaunchingImages(animated); });
}

void LaunchingImagesManager::doHideLaunchingImages(bool animated) {
  if (!launchingImageView_) return;
  // The local reference keeps the view alive for the fade and the delayed removal, since
  // dropLaunchView clears the member before either has finished.
  std::shared_ptr<LaunchView> view = launchingImageView_;
  if (!animated) {
    view->setAlpha(0);
    platform::NotificationCenter::defaultCenter().post(kWillHide);
    view->removeFromSuperview();
  } else {
    platform::View::animate(kFadeDuration, [view] { view->setAlpha(0); });
    // Posted when the fade begins, not when it ends, so listeners act while the picture is still
    // partly visible.
    platform::NotificationCenter::defaultCenter().post(kWillHide);
    platform::performAfterDelay(weakSelf_.get(), "removeLaunchView", Value(), kFadeDuration,
                                [view] { view->removeFromSuperview(); });
  }
  // From here on isShowing() is false, and a second hide returns at its first line instead of
  // posting again.
  dropLaunchView();
  platform::performAfterDelay(weakSelf_.get(), "removeNotification", Value(), 0.6, [this] { removeNotification(); });
}

void LaunchingImagesManager::dropLaunchView() {
  launchingImageView_.reset();
  showLaunchingImageViewTime_.reset();
}

// The way out for a tap. It does not wait for the display time, and a hide already scheduled then
// finds no view and does nothing.
void LaunchingImagesManager::closeLaunchingImage() {
  launchImagesReport("LaunchingImages.closedButtonClick", "按钮点击", "节假日启动页.关闭按钮点击");
  if (launchingImageView_) launchingImageView_->setAlpha(0);
  dropLaunchView();
  platform::NotificationCenter::defaultCenter().post(kWillHide);
  platform::performAfterDelay(weakSelf_.get(), "removeNotification", Value(), 0, [this] { removeNotification(); });
}

void LaunchingImagesManager::enterToBackground() {
  launchImagesReport("LaunchingImages.enterBackground", "点击了home键", "节假日启动页.点击了home键退出");
}

void LaunchingImagesManager::removeNotification() {
  // The default picture registers no observation, so there is none to drop.
  if (isImageDefault_) return;
  backgroundObservation_.reset();
}

// --- New configurations -------------------------------------------------------------------------------

void LaunchingImagesManager::checkUpdateNewLaunchingImages() {
  // One check at a time. The flag is cleared in requestFailed, which every end of a request has to
  // reach, or no further check would start.
  if (isCheckUpdateIng_) return;
  isCheckUpdateIng_ = true;
  const std::string url = CommomURL::appendOlderRequestArgs(CommomURL::sharedMyURL().get_URL_AppItem_Launching());
  std::shared_ptr<httpRequestWithASI> request = httpRequestWithASI::create();
  request->setURL(url);
  request->setTag(kConfigRequestTag);
  request->setDelegate(this);
  // Stored before the start, so that requestFailed can recognise the request even if it ends at
  // once.
  request_ = request;
  request->start();
}

void LaunchingImagesManager::requestFinished(kHttpRequest& request) {
  const int status = request.responseStatusCode();
  if (request.tag() == kConfigRequestTag && (status < 200 || status >= 300)) {
    platform::log("intro", "launch configuration: the server answered status " + std::to_string(status) + "; ignored");
  } else if (request.tag() == kConfigRequestTag) {
    const Value answer = platform::parseJSON(request.responseStringWithUtf8().value_or(""));
    // Anything but a dictionary is ignored and leaves the stored version as it was, so the next
    // check may try again.
    if (answer.isDictionary()) doUpdateWithUpdateInfo(answer);
  }
  // Success ends here too: requestFailed holds the clean-up common to both outcomes.
  requestFailed(request);
}

void LaunchingImagesManager::requestFailed(kHttpRequest& request) {
  isCheckUpdateIng_ = false;
  request.setUserInfo(Value());
  // Comes last, since it may release the final reference to the request. The comparison keeps
  // another request from being dropped by mistake.
  if (request_.get() == &request) request_.reset();
}

std::optional<long long> LaunchingImagesManager::configVersionOf(const Value& info) {
  const Value version = info["v"];
  // "v" is read as an integer: a number (a real by its whole part), a boolean as 0 or 1, or a text
  // of digits; anything else is not an answer of ours. A version past kMostConfigVersion would
  // saturate and, stored, shut every later answer out.
  const bool versionReadable =
      version.isInteger() || version.isReal() || version.isBool() ||
      (version.isText() && !version.text().empty() &&
       version.text().find_first_not_of("0123456789") == std::string::npos);
  if (!versionReadable) return std::nullopt;
  // The length is tested before the value is read, so a long run of digits is refused without
  // being converted. The integer -3 is refused here by its range; the text "-3" already failed
  // above, because the minus sign is not a digit.
  if (version.text().size() > kMostConfigVersionDigits || version.integerValue() < 0 ||
      version.integerValue() > kMostConfigVersion) {
    platform::log("intro", "launch configuration refused: its version is out of range");
    return std::nullopt;
  }
  return version.integerValue();
}

void LaunchingImagesManager::doUpdateWithUpdateInfo(const Value& info) {
  const std::optional<long long> version = configVersionOf(info);
  // Only a strictly higher version counts: with 4 stored, another 4 is ignored and 5 is taken.
  if (!version || *version <= LaunchingConfigVersion()) return;
  const Value next = info["c.c"];
  // Leaves without storing the version, so the same version can still be taken later when it
  // arrives with a configuration.
  if (next.isNil()) return;
  if (LaunchingImagesConfigHelper::isWellFormed(next)) {
    onHasNewLaunchingImagesConfig(next);
    // Has to follow the line above, because it reads the current configuration back from the
    // dictionary. If the new one had already expired, this looks after the one still in place.
    checkDownloadLaunchingImages();
  } else if (LaunchingImagesConfigHelper::namesTooManyPictures(next)) {
    platform::log("intro", "launch configuration refused: it names more than " + std::to_string(kMostPictures) +
                               " pictures");
  } else {
    platform::log("intro", "launch configuration refused: a key is missing or of the wrong kind");
  }
  // Stored for a refused or expired configuration as well, so the same answer is not examined
  // again until the server raises its version.
  setLaunchingConfigVersion(*version);
  saveConfig();
}

void LaunchingImagesManager::onHasNewLaunchingImagesConfig(const Value& next) {
  // A configuration that is already over must not push out one that may still be shown.
  if (LaunchingImagesConfigHelper::isExpired(next)) return;
  const Value old = oldLaunchConfig();
  if (!old.isNil() && LaunchingImagesConfigHelper::isExpired(old)) {
    LaunchingImagesConfigHelper::clearImageCache(old);
    removeOldLaunchConfig();
  }
  const Value current = currentLaunchConfig();
  if (!current.isNil() && LaunchingImagesConfigHelper::isExpired(current)) {
    LaunchingImagesConfigHelper::clearImageCache(current);
  } else if (!current.isNil()) {
    // Once replaced, the configuration is forgotten, and nothing would ever take its pictures out
    // of the cache: a server raising its version at every launch added its 16 pictures each time.
    LaunchingImagesConfigHelper::clearImagesNamedByNoneOf(current, {next, oldLaunchConfig()});
  }
  // Written last, because the pictures of the configuration it replaces had to be compared with
  // the new one first.
  config_["c.c"] = next;
}

void LaunchingImagesManager::checkDownloadLaunchingImages() {
  const Value current = currentLaunchConfig();
  // Called for the downloads it starts; the answer is not needed here. The dates are not looked
  // at, so pictures can arrive before the first day of showing.
  if (!current.isNil()) LaunchingImagesConfigHelper::imageIsCanShow(current, true);
}

// Asks the server for no configuration. It gives pictures that did not arrive earlier another try.
void LaunchingImagesManager::checkUpdateCurrentLaunchConfigImages() { checkDownloadLaunchingImages(); }
