#pragma once
// The two mock-ups the pager lays over a wallpaper: the lock screen (status bar, clock, date and
// the slide bar) and the home screen (status bar with rows of icons, and the dock). They take no
// touches, so a tap reaches the page beneath and closes the preview. The lock screen's date keeps
// its Chinese wording in every language, as the wallpapers are offered to Chinese interfaces.
//
// WallpaperProgressView is a bar drawn from a background picture and a fill picture.
//
// Main thread only.

#include <memory>
#include <string>

#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class WallpaperPreviewLock : public platform::View {
 public:
  static std::shared_ptr<WallpaperPreviewLock> create(const platform::Rect& frame);
  explicit WallpaperPreviewLock(const platform::Rect& frame);

  // The clock "HH:mm" and the date "%2d月%2d日 星期%@", now.
  void refreshTime();
  // The date text for a month, day and weekday (1 Sunday ... 7 Saturday).
  static std::string dateText(int month, int day, int weekday);

  platform::Label& time() const { return *time_; }
  platform::Label& date() const { return *date_; }

 private:
  void build();

  std::shared_ptr<platform::ImageView> top_;
  std::shared_ptr<platform::Label> time_;
  std::shared_ptr<platform::Label> date_;
  std::shared_ptr<platform::ImageView> bottom_;
};

class WallpaperPreviewMain : public platform::View {
 public:
  static std::shared_ptr<WallpaperPreviewMain> create(const platform::Rect& frame);
  explicit WallpaperPreviewMain(const platform::Rect& frame);

 private:
  void build();

  std::shared_ptr<platform::ImageView> top_;
  std::shared_ptr<platform::ImageView> bottom_;
};

class WallpaperProgressView : public platform::View {
 public:
  explicit WallpaperProgressView(const platform::Rect& frame);

  void setBackgroundImage(std::shared_ptr<const platform::Image> image);
  void setFillImage(std::shared_ptr<const platform::Image> image);
  void setFillInsets(const platform::EdgeInsets& insets);
  double progress() const { return progress_; }
  void setProgress(double progress);
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

 private:
  std::shared_ptr<const platform::Image> backgroundImage_;
  std::shared_ptr<const platform::Image> fillImage_;
  platform::EdgeInsets fillInsets_{};
  double progress_ = 0;
};
