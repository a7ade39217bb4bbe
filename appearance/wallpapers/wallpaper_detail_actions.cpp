// The pager's tool-bar actions: back (with the rating prompt's notice), saving to the photo album
// with the rating count, the lock- and home-screen previews, and sharing; and what a memory
// warning releases.

#include <algorithm>
#include <cmath>
#include <limits>

#include "appearance/wallpapers/wallpaper_detail_view_controller.h"
#include "appearance/wallpapers/wallpaper_service.h"
#include "common/widgets/k_app_toast_view.h"
#include "messages/share/cvn_share.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/graphics_context.h"
#include "platform/net/image_cache.h"
#include "platform/services/photo_library.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "shell/context/cvn_app.h"

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kWallpaperShareWidth = 212;
constexpr double kWallpaperShareHeight = 378;
constexpr double kWallpaperShareQuality = 0.3;
constexpr std::uint64_t kWallpaperRatingWindow = 86400;
constexpr const char* kWallpaperProductLink = "http://www.corvane.com/";

void wallpaperToast(const char* key) { kAppToastView::showText(platform::localizedString(key)); }

void trackWallpaperUse(const char* name) {
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name);
}

// The part of the picture within the source rectangle, scaled by the factor.
std::shared_ptr<platform::Image> redrawWallpaper(const platform::Image& image, const platform::Rect& source, double factor) {
  const platform::Size size{std::max(1.0, std::round(source.size.width * factor)), std::max(1.0, std::round(source.size.height * factor))};
  platform::GraphicsContext context(size, 1, true);
  context.drawImage(image, platform::Rect(-source.origin.x * factor, -source.origin.y * factor, image.size().width * factor,
                                          image.size().height * factor));
  return context.makeImage();
}

std::size_t wallpaperJpegSize(const platform::Image& image) {
  std::optional<platform::Data> jpeg = image.jpegData(kWallpaperShareQuality);
  return jpeg ? jpeg->size() : std::numeric_limits<std::size_t>::max();
}

}  // namespace

// --- Back -----------------------------------------------------------------------------------------

void WallpaperDetailViewController::goBack() {
  if (showScoreAlert_) platform::NotificationCenter::defaultCenter().post(kScoreAlertNotification);
  if (auto delegate = wpDelegate_.lock()) delegate->wallpaperDetailScrollToIndex(*this, currentIndex_);
  dismissViewController(true);
}

void WallpaperDetailViewController::changeToolBarHide() {
  if (!theToolBar_) return;
  if (barHided_) {
    lockView_->setHidden(true);
    mainView_->setHidden(true);
    theToolBar_->setHidden(false);
  } else {
    theToolBar_->setHidden(true);
  }
  barHided_ = !barHided_;
}

// --- Saving ---------------------------------------------------------------------------------------

void WallpaperDetailViewController::saveImage() {
  if (!isValidIndex(currentIndex_)) return;
  if (saveImages_.contains(currentIndex_)) {
    wallpaperToast("wp_image_has_saved");
    return;
  }
  const Value item = dataArray_[static_cast<std::size_t>(currentIndex_)];
  const std::optional<platform::Data> bytes = platform::files::readFile(cachePathFor(item), WallpaperURLRequest::kLargestWallpaperBytes);
  if (!bytes || !platform::Image::canDecode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
    wallpaperToast("wp_image_downloading");
    return;
  }
  theToolBar_->setUserInteractionEnabled(false);
  Value context = Value::dictionary({{"wallpaperSaveIndex", currentIndex_}});
  context.set("id", item["id"]);
  std::weak_ptr<WallpaperDetailViewController> weakPager = strongSelf();
  platform::PhotoLibrary::shared().saveImage(*bytes, platform::localizedString("wp_photo_album_name"),
                                             [weakPager, context](const platform::PhotoSaveResult& result) {
                                               if (auto pager = weakPager.lock()) pager->didSave(context, result.errorCode);
                                             });
}

void WallpaperDetailViewController::didSave(const Value& context, int errorCode) {
  if (theToolBar_) theToolBar_->setUserInteractionEnabled(true);
  trackWallpaperUse("Wallpaper.saveImage");
  if (errorCode == 0) {
    wallpaperToast("wp_image_save_success");
    wallpaperSaveSuccess();
    saveImages_.insert(static_cast<std::int32_t>(context["wallpaperSaveIndex"].integerValue()));
    if (!context["id"].isNil()) kService::instance().reportWallpaperSave(context["id"]);
  } else if (errorCode == platform::kPhotoErrorAccessUserDenied || errorCode == platform::kPhotoErrorAccessGloballyDenied) {
    auto alert = std::make_shared<platform::AlertView>(platform::localizedString("wp_ignore_access_photo_album"),
                                                       platform::localizedString("wp_ignore_message"), nullptr,
                                                       platform::localizedString("wp_ignore_cancel_button"));
    alert->show();
  } else {
    wallpaperToast("wp_image_save_failed");
  }
}

// The fifth counted save within a day of the first counted one raises the rating prompt.
void WallpaperDetailViewController::wallpaperSaveSuccess() {
  if (showScoreAlert_) return;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const auto now = static_cast<std::uint64_t>(std::max(0.0, std::floor(platform::Clock::current().now())));
  Value stored = defaults.dictionaryForKey(kSaveSuccessKey);
  if (!stored.isDictionary() || stored.count() == 0) {
    defaults.setObject(Value::dictionary({{"wp_score", 0}, {"wp_save_time", Value(Array{Value(now)})}}), kSaveSuccessKey);
    defaults.synchronize();
    return;
  }
  if (stored["wp_score"].integerValue() != 0) return;
  Array times = stored["wp_save_time"].isArray() ? stored["wp_save_time"].arrayItems() : Array{};
  if (times.size() > 3) {
    if (now - static_cast<std::uint64_t>(times.front().integerValue()) <= kWallpaperRatingWindow) {
      showScoreAlert_ = true;
      return;
    }
    std::erase_if(times, [now](const Value& time) { return now - static_cast<std::uint64_t>(time.integerValue()) > kWallpaperRatingWindow; });
  }
  times.push_back(Value(now));
  stored.set("wp_save_time", Value(std::move(times)));
  defaults.setObject(stored, kSaveSuccessKey);
  defaults.synchronize();
}

// --- Preview --------------------------------------------------------------------------------------

void WallpaperDetailViewController::previewWallpaper() {
  previewSheet_ = std::make_shared<platform::ActionSheet>(
      "", std::weak_ptr<platform::ActionSheetDelegate>(strongSelf()), platform::localizedString("wp_preview_cancel"),
      std::nullopt,
      std::vector<std::string>{platform::localizedString("wp_preview_lock_view"), platform::localizedString("wp_preview_main_view")});
  previewSheet_->showInView(*view());
}

void WallpaperDetailViewController::clickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
  const int first = sheet.firstOtherButtonIndex();
  if (index != first && index != first + 1) return;
  const bool lock = index == first;
  barHided_ = true;
  theToolBar_->setHidden(true);
  lockView_->setHidden(!lock);
  mainView_->setHidden(lock);
  if (lock) lockView_->refreshTime();
}

// --- Share ----------------------------------------------------------------------------------------

std::shared_ptr<platform::Image> WallpaperDetailViewController::compressImageTo32k(const platform::Image& image) {
  const double width = image.size().width;
  const double height = image.size().height;
  const double cropWidth = std::min(width, height * kWallpaperShareWidth / kWallpaperShareHeight);
  const platform::Rect crop((width - cropWidth) / 2, 0, cropWidth, height);
  const double factor = std::min({1.0, kWallpaperShareWidth / cropWidth, kWallpaperShareHeight / height});
  std::shared_ptr<platform::Image> result = redrawWallpaper(image, crop, factor);
  std::size_t size = wallpaperJpegSize(*result);
  while (size >= kChatThumbnailLimit && result->size().width > 1) {
    // Another round at quality 0.3 helps only while it shrinks the bytes; after that the picture
    // itself is halved.
    std::shared_ptr<platform::Image> again = platform::Image::fromData(*result->jpegData(kWallpaperShareQuality));
    const std::size_t againSize = again ? wallpaperJpegSize(*again) : size;
    if (again && againSize < size) {
      result = again;
      size = againSize;
      continue;
    }
    result = redrawWallpaper(*result, platform::Rect(0, 0, result->size().width, result->size().height), 0.5);
    size = wallpaperJpegSize(*result);
  }
  return result;
}

// Decoding the wallpaper whole (a file of up to 16 MiB at the image cache's limit) and drawing its
// thumbnail held the main thread as the share was tapped, and again as a download came in under an
// open panel. A target chosen before the picture is filled in is told to wait, as during a download.
void WallpaperDetailViewController::fillShareImage(const std::string& path) {
  std::weak_ptr<WallpaperDetailViewController> weakPager = strongSelf();
  std::weak_ptr<CvnShareData> weakData = shareData_;
  shareDecodes_.ask(
      path,
      [path]() -> SharePicture {
        std::optional<platform::Data> bytes = platform::files::readFile(path, WallpaperURLRequest::kLargestWallpaperBytes);
        std::shared_ptr<platform::Image> image = bytes ? platform::ImageCache::decodeWithinLimit(*bytes) : nullptr;
        if (!image) return {};
        std::shared_ptr<platform::Image> thumbnail = compressImageTo32k(*image);
        return SharePicture{std::move(image), std::move(thumbnail), std::move(*bytes)};
      },
      [weakPager, weakData](const SharePicture& picture) {
        auto pager = weakPager.lock();
        std::shared_ptr<CvnShareData> data = weakData.lock();
        if (!pager || !data || pager->shareData_ != data || !picture.image) return;
        data->thumbImage = picture.thumbnail;
        data->image = picture.image;
        data->imageData = picture.bytes;
      });
}

// The panel shares this data; a picture downloaded while it is open is filled into it.
void WallpaperDetailViewController::shareWallpaper() {
  if (!isValidIndex(currentIndex_)) return;
  trackWallpaperUse("Wallpaper.share");
  const Value item = dataArray_[static_cast<std::size_t>(currentIndex_)];
  auto data = CvnShareData::dataWithBody(platform::localizedString("wp_share_text") + "\u200B" + kWallpaperProductLink);
  data->title = platform::localizedString("wp_share_title");
  data->titleFont = platform::Font::boldSystemFont(20);
  data->siteName = platform::localizedString("qqspace_site_name");
  data->siteFromUrl = platform::localizedString("qqspace_site_from_url");
  data->isWallpaper = true;
  data->imageUrl = item["bu"].isText() ? item["bu"].text() : std::string();
  data->url = "https://itunes.apple.com/app/id" + std::to_string(CvnApp::currentApp().appId()) + "?mt=8";
  shareData_ = data;
  if (platform::files::exists(cachePathFor(item))) fillShareImage(cachePathFor(item));
  // The panel's last row lies where the tool bar is; the bar comes back when the share ends.
  if (theToolBar_) theToolBar_->setHidden(true);
  std::weak_ptr<WallpaperDetailViewController> weakPager = strongSelf();
  CvnShareShowArgs args{view()->window(), strongSelf()};
  CvnShare::createDefault()->showWithData(
      std::move(data), std::move(args),
      [weakPager](const CvnShareResult& result) {
        if (auto pager = weakPager.lock()) pager->shareEnded(result.statusCode());
      },
      0);
}

// The kit leaves its own notices to its callers on this path: the picture still downloading and
// the missing network are told here.
void WallpaperDetailViewController::shareEnded(int statusCode) {
  if (statusCode == share_status::kWallpaperWithoutImageData) wallpaperToast("wp_wait_download");
  if (statusCode == share_status::kNoNetwork) wallpaperToast("share_net_work_tip");
  shareData_.reset();
  if (theToolBar_) theToolBar_->setHidden(barHided_);
}

// --- Memory ---------------------------------------------------------------------------------------

void WallpaperDetailViewController::didReceiveMemoryWarning() {
  if (isViewLoaded() && !viewIfLoaded()->window()) {
    platform::Application::shared().setStatusBarHidden(false);
    releaseViews();
  }
  platform::ViewController::didReceiveMemoryWarning();
}

void WallpaperDetailViewController::releaseViews() {
  for (const auto& request : requestArray_) {
    request->setDelegate({});
    request->stopLoading();
  }
  requestArray_.clear();
  for (const auto& page : photoViews_) {
    if (auto detail = std::dynamic_pointer_cast<WallpaperDetailView>(page)) detail->setDelegate({});
    if (auto download = std::dynamic_pointer_cast<WallpaperDownloadView>(page)) download->setDelegate({});
  }
  photoViews_.clear();
  if (lastView_) lastView_->setDelegate({});
  lastView_.reset();
  theScrollView_.reset();
  theToolBar_.reset();
  toolBarMask_.reset();
  backButton_.reset();
  saveButton_.reset();
  previewButton_.reset();
  shareButton_.reset();
  lockView_.reset();
  mainView_.reset();
}
