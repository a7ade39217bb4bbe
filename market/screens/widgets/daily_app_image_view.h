#pragma once
// A picture view that loads its picture through a list-loading image operation on the queue it is
// given: a spinner while loading, the picture faded in (turned by 270 degrees when its orientation
// differs from the view's), and after a failure a label and a tap area that load it again. Main
// thread; the queue must outlive the loads started on it.

#include <memory>
#include <string>

#include "market/data/older/market_list_operations.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"

namespace platform {
class OperationQueue;
}

class kDailyAppImageView : public platform::ImageView, public kDailyAppGetImageOperationDelegate {
 public:
  static constexpr int kFailedLabelTag = 983;
  static constexpr int kReloadButtonTag = 984;

  // Made with its spinner stopped and hidden.
  static std::shared_ptr<kDailyAppImageView> create(const platform::Rect& frame);
  // Made, then loading the picture at `url` on the queue.
  static std::shared_ptr<kDailyAppImageView> create(const std::string& url, const platform::Rect& frame,
                                                    platform::OperationQueue& queue,
                                                    platform::ActivityIndicatorStyle style = platform::ActivityIndicatorStyle::Gray);
  explicit kDailyAppImageView(const platform::Rect& frame);

  void loadImageUrl(const std::string& url, platform::OperationQueue& queue,
                    platform::ActivityIndicatorStyle style = platform::ActivityIndicatorStyle::Gray);
  void imageLoaded(const platform::Value& info, const std::shared_ptr<platform::Image>& image) override;
  void loadFaild() override;
  // From the reload area; without a sender it acts only while the failure is shown.
  void reloadButtonDidClicked(bool fromButton);
  platform::ActivityIndicatorView* activityIndicatorView() const { return activityIndicatorView_.get(); }

 private:
  void addSpinner(platform::ActivityIndicatorStyle style);
  void showSpinner(platform::ActivityIndicatorStyle style);

  std::shared_ptr<platform::ActivityIndicatorView> activityIndicatorView_;
  std::string imageUrl_;
  platform::OperationQueue* queue_ = nullptr;
  platform::ActivityIndicatorStyle style_ = platform::ActivityIndicatorStyle::Gray;
};
