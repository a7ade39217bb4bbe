#pragma once
// The views the wallpaper pager places on its pages: the page of a downloaded wallpaper
// (WallpaperDetailView); the page that stands in while the full picture downloads, showing the
// thumbnail under a progress ring and a percentage, or a retry button once the download failed, and
// the thumbnail alone while a wallpaper seen before is decoded from its file (WallpaperDownloadView
// with WallpaperCircleProgress); and the page after the last wallpaper that loads more
// (WallpaperLastView). A tap on any of them tells its delegate, which toggles the tool bar.
// Positions are for a 320-point-wide page.
//
// Main thread only; delegates are held weakly.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class WallpaperDetailView;
class WallpaperDownloadView;
class WallpaperLastView;

class WallpaperDetailViewDelegate {
 public:
  virtual ~WallpaperDetailViewDelegate() = default;
  virtual void detailViewClick(WallpaperDetailView&) {}
};

class WallpaperDownloadViewDelegate {
 public:
  virtual ~WallpaperDownloadViewDelegate() = default;
  virtual void downloadViewClick(WallpaperDownloadView&) {}
  virtual void downloadRetryButtonClick(WallpaperDownloadView&) {}
};

class WallpaperLastViewDelegate {
 public:
  virtual ~WallpaperLastViewDelegate() = default;
  virtual void lastViewClick(WallpaperLastView&) {}
  virtual void lastViewRetryButtonClick(WallpaperLastView&) {}
};

// A downloaded wallpaper filling its page (aspect fill, clipped).
class WallpaperDetailView : public platform::ImageView {
 public:
  static std::shared_ptr<WallpaperDetailView> create(const platform::Rect& frame, std::shared_ptr<const platform::Image> image);
  explicit WallpaperDetailView(const platform::Rect& frame);
  void setDelegate(std::weak_ptr<WallpaperDetailViewDelegate> delegate) { delegate_ = std::move(delegate); }
  void tapped();

 private:
  std::weak_ptr<WallpaperDetailViewDelegate> delegate_;
};

// A ring drawn from 12 o'clock clockwise, with rounded ends; empty at 0.
class WallpaperCircleProgress : public platform::View {
 public:
  WallpaperCircleProgress(const platform::Rect& frame, platform::Color backColor, platform::Color progressColor,
                          double lineWidth);
  double progress() const { return progress_; }
  void setProgress(double progress);
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

 private:
  platform::Color backColor_;
  platform::Color progressColor_;
  double lineWidth_;
  double progress_ = 0;
};

class WallpaperDownloadView : public platform::View {
 public:
  static constexpr const char* kRetryImage = "wp_refresh.png";

  static std::shared_ptr<WallpaperDownloadView> create(const platform::Rect& frame, const std::optional<std::string>& smallPicUrl);
  explicit WallpaperDownloadView(const platform::Rect& frame);

  // The ring at received ÷ total and "N%" with its whole percent. A total the server did not give
  // (−1) or 0 leaves the ring empty and the label at "0%".
  void setProgressLabelText(std::int64_t received, std::int64_t total);
  // Shows or hides the ring and the percentage: hidden while the page waits for a picture that is
  // not downloading (its cached file being decoded).
  void setProgressShown(bool shown);
  void downloadFailed();
  void retryDownload();
  void tapped();

  bool hasLoad() const { return hasLoad_; }
  void setHasLoad(bool loading) { hasLoad_ = loading; }
  void setDelegate(std::weak_ptr<WallpaperDownloadViewDelegate> delegate) { delegate_ = std::move(delegate); }
  WallpaperCircleProgress& progress() const { return *progress_; }
  platform::Label& progressLabel() const { return *progressLabel_; }
  platform::Button& retryButton() const { return *retryButton_; }
  platform::ImageView& picView() const { return *picView_; }

 private:
  void build(const std::optional<std::string>& smallPicUrl);

  std::shared_ptr<WallpaperCircleProgress> progress_;
  std::shared_ptr<platform::ImageView> picView_;
  std::shared_ptr<platform::Label> progressLabel_;
  std::shared_ptr<platform::Button> retryButton_;
  bool hasLoad_ = false;
  std::weak_ptr<WallpaperDownloadViewDelegate> delegate_;
};

// The page after the last wallpaper: a spinner while the next page loads, a retry button after a
// failure.
class WallpaperLastView : public platform::View {
 public:
  static std::shared_ptr<WallpaperLastView> create(const platform::Rect& frame);
  explicit WallpaperLastView(const platform::Rect& frame);

  void start();
  void stop();
  void fetchFailed();
  void retryFetchMore();
  void tapped();

  bool isFailed() const { return isFailed_; }
  void setIsFailed(bool failed) { isFailed_ = failed; }
  void setDelegate(std::weak_ptr<WallpaperLastViewDelegate> delegate) { delegate_ = std::move(delegate); }
  platform::ActivityIndicatorView& activityView() const { return *activityView_; }
  platform::Button& retryButton() const { return *retryButton_; }

 private:
  void build();

  std::shared_ptr<platform::ActivityIndicatorView> activityView_;
  std::shared_ptr<platform::Button> retryButton_;
  bool isFailed_ = false;
  std::weak_ptr<WallpaperLastViewDelegate> delegate_;
};
