#pragma once
// A web picture with a spinner while it loads and a tap-to-reload area after a failure. In
// traffic-saving mode it takes its picture only from the image cache, never from the network. A
// picture whose orientation (landscape or portrait) differs from the view's is turned by 270
// degrees. The picture is decoded no larger than the view draws it, either way round. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/image_view.h"

namespace platform {
class ActivityIndicatorView;
class Image;
}  // namespace platform

class MarketLoadingImageView : public platform::ImageView {
 public:
  static constexpr int kLabelTag = 983;
  static constexpr int kReloadButtonTag = 984;
  static constexpr int kMaskTag = 985;

  // Builds the view and starts loading the URL (the placeholder "albumCoverFailed.png" meanwhile).
  static std::shared_ptr<MarketLoadingImageView> create(const std::string& url, const platform::Rect& frame,
                                                        bool saveNetWorkTraffic);
  explicit MarketLoadingImageView(const platform::Rect& frame);
  ~MarketLoadingImageView() override;

  void setImageWithURL(const std::optional<std::string>& url, std::shared_ptr<const platform::Image> placeholder);
  void setCachedImageWithURL(const std::optional<std::string>& url, std::shared_ptr<const platform::Image> placeholder);
  void setImageWithURL(const std::optional<std::string>& url, std::shared_ptr<const platform::Image> placeholder,
                       bool saveNetWorkTraffic);
  void cancelCurrentImageLoad();

  void startLoading();
  void loadingFailed();
  void loadingSuccess();
  void reloadButtonDidClicked();

  // The picture as shown in a view of that size: turned when exactly one of them is landscape.
  static std::shared_ptr<const platform::Image> orientedFor(std::shared_ptr<const platform::Image> image,
                                                            platform::Size viewSize);
  // What a picture that may be shown turned (orientedFor) is asked for: the view's longer side both
  // ways, in pixels.
  static platform::PixelSides pixelsShownEitherWay(const platform::View& view);
  platform::ActivityIndicatorView& activityIndicatorView() const { return *activityIndicatorView_; }
  bool isFailedShown() const;

 private:
  void build();
  void showDownloaded(const std::shared_ptr<const platform::Image>& image);

  std::shared_ptr<platform::ActivityIndicatorView> activityIndicatorView_;
  std::string imageUrl_;
  bool saveNetWorkTraffic_ = false;
};
