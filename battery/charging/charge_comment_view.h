#pragma once
// The lower panel of the charging tab while the phone is unplugged (and always while the cleaning
// modules are switched off remotely): the charging-habit score (0 to 5) on a flower whose colour
// follows it, the rating title and two tip lines. Tapping the flower or the share button renders
// the card to a picture and hands it to the delegate (the charging tab), which shares it; the
// share button stays hidden until the share panel closes ("showChargeShareButton").
//
// Main thread only. The delegate is held weakly.

#include <memory>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/graphics/color.h"
#include "platform/ui/view.h"

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace platform

class ShareChargeHistoryDelegate {
 public:
  virtual ~ShareChargeHistoryDelegate() = default;
  virtual void shareChargeHistory(std::shared_ptr<const platform::Image> image) = 0;
  virtual void onInAnimationFlagChange(bool /*flag*/) {}
  virtual bool isInWeixinSharePage() { return false; }
};

class ChargeCommentView final : public platform::View {
 public:
  static constexpr const char* kShowShareButtonNotification = "showChargeShareButton";
  static constexpr const char* kHideShareButtonNotification = "hideChargeShareButton";

  explicit ChargeCommentView(const platform::Rect& frame);
  ~ChargeCommentView() override;

  // Refreshes the card on a later turn of the main loop.
  void updateUI();
  // The refresh itself.
  void refresh();
  void selShowShareButton();
  void selHideShareButton();
  void onShareButtonPressed();

  // The part of the bitmap inside the pixel rectangle.
  static std::shared_ptr<platform::Image> getSubImage(const platform::Rect& pixelRect, const platform::Image& image);
  // The image drawn into a new image of that size (points, screen scale, not opaque).
  static std::shared_ptr<platform::Image> scaleToSize(const platform::Image& image, platform::Size size);
  static std::shared_ptr<platform::Image> imageFromView(platform::View& view);
  // The share icon: the score on the share flower.
  std::shared_ptr<platform::Image> rateFlower() const;

  // The flower, the rating colour and the share icon's flower by score.
  static const char* flowerImageName(int score);
  static platform::Color rateColor(int score);
  static const char* shareFlowerImageName(int score);

  void setDelegate(std::weak_ptr<ShareChargeHistoryDelegate> delegate) { delegate_ = std::move(delegate); }

  platform::ImageView& flowerView() const { return *ivFlower_; }
  platform::Button& shareButton() const { return *btnShare_; }
  platform::Button& shareOnFlowerButton() const { return *btnShareOnFlower_; }
  platform::Label& scoreLabel() const { return *lblScore_; }
  platform::Label& scoreNumberLabel() const { return *lblScoreNum_; }
  platform::Label& healthRateLabel() const { return *lblHealthRate_; }
  platform::Label& comment1Label() const { return *lblComment1_; }
  platform::Label& comment2Label() const { return *lblComment2_; }
  const char* flowerName() const { return flowerName_; }

 private:
  void configFlowerIV();
  void configLabels();
  void configShareButton();

  std::shared_ptr<platform::ImageView> ivFlower_;
  std::shared_ptr<platform::Button> btnShare_;
  std::shared_ptr<platform::Button> btnShareOnFlower_;
  std::shared_ptr<platform::Label> lblScore_;
  std::shared_ptr<platform::Label> lblScoreNum_;
  std::shared_ptr<platform::Label> lblHealthRate_;
  std::shared_ptr<platform::Label> lblComment1_;
  std::shared_ptr<platform::Label> lblComment2_;
  const char* flowerName_ = "charge_flower_green.png";
  std::weak_ptr<ShareChargeHistoryDelegate> delegate_;
  platform::WeakSelf weakSelf_{this};  // owner of the deferred refresh
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
