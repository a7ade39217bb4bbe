#include "appearance/wallpapers/wallpaper_download_views.h"

#include <algorithm>
#include <cmath>

#include "common/helpers/web_image_views.h"
#include "platform/graphics/graphics_context.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_tap.h"

using platform::Rect;

namespace {

constexpr unsigned kWallpaperFillsParent = platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight;
constexpr double kDegreesToRadians = 0.0174532925;

template <class ViewType>
void addWallpaperTap(ViewType& view) {
  view.setUserInteractionEnabled(true);
  std::weak_ptr<platform::View> weakView = view.weak_from_this();
  auto tap = std::make_shared<platform::TapGestureRecognizer>();
  tap->addTarget(&view, "tapOne:", [weakView](platform::GestureRecognizer&) {
    if (auto alive = weakView.lock()) std::static_pointer_cast<ViewType>(alive)->tapped();
  });
  platform::addGestureRecognizer(view, tap);
}

std::shared_ptr<platform::Button> wallpaperRetryButton(const Rect& frame) {
  auto button = std::make_shared<platform::Button>(frame);
  button->setBackgroundColor(platform::Color::clearColor());
  button->setBackgroundImage(platform::Image::named(WallpaperDownloadView::kRetryImage), platform::ControlState::kNormal);
  button->setHidden(true);
  return button;
}

}  // namespace

// --- WallpaperDetailView ---------------------------------------------------------------------------

std::shared_ptr<WallpaperDetailView> WallpaperDetailView::create(const Rect& frame, std::shared_ptr<const platform::Image> image) {
  auto view = std::make_shared<WallpaperDetailView>(frame);
  view->setImage(std::move(image));
  addWallpaperTap(*view);
  return view;
}

WallpaperDetailView::WallpaperDetailView(const Rect& frame) : platform::ImageView(frame) {
  setAutoresizingMask(kWallpaperFillsParent);
  setContentMode(platform::ContentMode::ScaleAspectFill);
  setClipsToBounds(true);
}

void WallpaperDetailView::tapped() {
  if (auto delegate = delegate_.lock()) delegate->detailViewClick(*this);
}

// --- WallpaperCircleProgress -----------------------------------------------------------------------

WallpaperCircleProgress::WallpaperCircleProgress(const Rect& frame, platform::Color backColor,
                                                 platform::Color progressColor, double lineWidth)
    : platform::View(frame), backColor_(backColor), progressColor_(progressColor), lineWidth_(lineWidth) {
  setBackgroundColor(platform::Color::clearColor());
}

void WallpaperCircleProgress::setProgress(double progress) {
  progress_ = progress;
  setNeedsDisplay();
}

void WallpaperCircleProgress::drawRect(platform::GraphicsContext& g, const Rect& rect) {
  const platform::Point center{rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
  const double radius = std::min(rect.size.width, rect.size.height) / 2;
  if (progress_ == 0) {
    g.setStrokeColor(backColor_);
    g.setLineWidth(lineWidth_);
    g.beginPath();
    g.addArc(center, (rect.size.width - lineWidth_) / 2, -M_PI / 2, 3 * M_PI / 2, false);
    g.strokePath();
    return;
  }
  g.setFillColor(backColor_);
  g.fillEllipse(Rect(center.x - radius, center.y - radius, radius * 2, radius * 2));
  const double angle = (progress_ * 359.9 - 90) * kDegreesToRadians;
  g.setFillColor(progressColor_);
  g.beginPath();
  g.moveTo(center);
  g.addArc(center, radius, -M_PI / 2, angle, false);
  g.closePath();
  g.fillPath();
  // Rounded ends: one at 12 o'clock, one where the sector ends, on the middle of the ring.
  const double cap = lineWidth_;
  g.fillEllipse(Rect(center.x - cap / 2, rect.origin.y, cap, cap));
  const platform::Point end{rect.origin.x + radius * (1 + 0.85 * std::cos(angle)),
                            rect.origin.y + radius * (1 + 0.85 * std::sin(angle))};
  g.fillEllipse(Rect(end.x - cap / 2, end.y - cap / 2, cap, cap));
  g.setBlendMode(platform::BlendMode::Clear);
  const double inner = radius - lineWidth_;
  g.fillEllipse(Rect(center.x - inner, center.y - inner, inner * 2, inner * 2));
  g.setBlendMode(platform::BlendMode::Normal);
}

// --- WallpaperDownloadView -------------------------------------------------------------------------

std::shared_ptr<WallpaperDownloadView> WallpaperDownloadView::create(const Rect& frame,
                                                                     const std::optional<std::string>& smallPicUrl) {
  auto view = std::make_shared<WallpaperDownloadView>(frame);
  view->build(smallPicUrl);
  return view;
}

WallpaperDownloadView::WallpaperDownloadView(const Rect& frame) : platform::View(frame) {
  setAutoresizingMask(kWallpaperFillsParent);
}

void WallpaperDownloadView::build(const std::optional<std::string>& smallPicUrl) {
  picView_ = std::make_shared<platform::ImageView>(bounds());
  picView_->setAutoresizingMask(platform::Autoresizing::kFlexibleHeight);
  picView_->setContentMode(platform::ContentMode::ScaleAspectFill);
  picView_->setClipsToBounds(true);
  picView_->setBackgroundColor(platform::Color::clearColor());
  addSubview(picView_);
  UIImageView_MyWebCache::setImageWithURL(picView_, smallPicUrl);
  progress_ = std::make_shared<WallpaperCircleProgress>(Rect(140, 222, 40, 40), platform::Color::fromWhite(0, 0.3),
                                                        platform::Color::whiteColor(), 6);
  addSubview(progress_);
  progressLabel_ = std::make_shared<platform::Label>(Rect(140, 232, 40, 20));
  progressLabel_->setTextAlignment(platform::TextAlignment::Center);
  progressLabel_->setBackgroundColor(platform::Color::clearColor());
  progressLabel_->setFont(platform::Font::boldSystemFont(12));
  progressLabel_->setTextColor(platform::Color::whiteColor());
  addSubview(progressLabel_);
  setProgressLabelText(0, 1);
  retryButton_ = wallpaperRetryButton(Rect(148, 222, 24, 26));
  std::weak_ptr<platform::View> weakView = weak_from_this();
  retryButton_->addTarget(this, "retryDownload", [weakView](platform::Control&) {
    if (auto view = weakView.lock()) std::static_pointer_cast<WallpaperDownloadView>(view)->retryDownload();
  }, platform::ControlEvent::kTouchUpInside);
  addSubview(retryButton_);
  addWallpaperTap(*this);
}

void WallpaperDownloadView::setProgressLabelText(std::int64_t received, std::int64_t total) {
  // Without a known length the share is unknown: the ring stays empty until the end.
  const double share = total > 0 ? std::clamp(static_cast<double>(received) / static_cast<double>(total), 0.0, 1.0) : 0.0;
  progress_->setProgress(share);
  progressLabel_->setText(std::to_string(static_cast<int>(share * 100)) + "%");
}

void WallpaperDownloadView::setProgressShown(bool shown) {
  progress_->setHidden(!shown);
  progressLabel_->setHidden(!shown);
}

void WallpaperDownloadView::downloadFailed() {
  retryButton_->setHidden(false);
  setProgressShown(false);
  setProgressLabelText(0, 1);
  hasLoad_ = false;
}

void WallpaperDownloadView::retryDownload() {
  retryButton_->setHidden(true);
  setProgressShown(true);
  if (auto delegate = delegate_.lock()) delegate->downloadRetryButtonClick(*this);
}

void WallpaperDownloadView::tapped() {
  if (auto delegate = delegate_.lock()) delegate->downloadViewClick(*this);
}

// --- WallpaperLastView -----------------------------------------------------------------------------

std::shared_ptr<WallpaperLastView> WallpaperLastView::create(const Rect& frame) {
  auto view = std::make_shared<WallpaperLastView>(frame);
  view->build();
  return view;
}

WallpaperLastView::WallpaperLastView(const Rect& frame) : platform::View(frame) {
  setAutoresizingMask(kWallpaperFillsParent);
  setBackgroundColor(platform::Color::clearColor());
}

void WallpaperLastView::build() {
  const Rect area = bounds();
  activityView_ = std::make_shared<platform::ActivityIndicatorView>(
      Rect(area.size.width / 2 - 20, area.size.height / 2 - 20, 40, 40), platform::ActivityIndicatorStyle::White);
  activityView_->setBackgroundColor(platform::Color::clearColor());
  addSubview(activityView_);
  retryButton_ = wallpaperRetryButton(Rect(area.size.width / 2 - 12, area.size.height / 2 - 13, 24, 26));
  std::weak_ptr<platform::View> weakView = weak_from_this();
  retryButton_->addTarget(this, "retryFetchMore", [weakView](platform::Control&) {
    if (auto view = weakView.lock()) std::static_pointer_cast<WallpaperLastView>(view)->retryFetchMore();
  }, platform::ControlEvent::kTouchUpInside);
  addSubview(retryButton_);
  addWallpaperTap(*this);
}

void WallpaperLastView::start() { activityView_->startAnimating(); }

void WallpaperLastView::stop() { activityView_->stopAnimating(); }

void WallpaperLastView::fetchFailed() {
  activityView_->stopAnimating();
  activityView_->setHidden(true);
  retryButton_->setHidden(false);
  isFailed_ = true;
}

void WallpaperLastView::retryFetchMore() {
  retryButton_->setHidden(true);
  activityView_->setHidden(false);
  activityView_->startAnimating();
  isFailed_ = false;
  if (auto delegate = delegate_.lock()) delegate->lastViewRetryButtonClick(*this);
}

void WallpaperLastView::tapped() {
  if (auto delegate = delegate_.lock()) delegate->lastViewClick(*this);
}
