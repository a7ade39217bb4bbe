#pragma once
// One app tile of the newer market's icon rows: icon with its rounded frame, "new" mark, corner
// badge, short name and, in root rows, a download button. On a reusable row tile a dark mask shows
// while a finger is on the tile; a lifted finger on any tile reports the tile's index to its delegate (held weakly). The waiting
// tile of a row is a tile showing only a spinner. Every tile hides its "new" mark when the market
// root leaves the screen ("FreeRootRemoveNew"). Main thread.

#include <memory>
#include <string>

#include "market/data/newer/app_item_wrapper.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/view.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

class AppIconPressedDelegate {
 public:
  virtual ~AppIconPressedDelegate() = default;
  virtual void AppIconDidPressedForIndex(int index) = 0;
  virtual void AppIconDownloadDidPressedForIndex(int index) = 0;
};

class AppIconView : public platform::View {
 public:
  static constexpr double kTileWidth = 86;
  static constexpr double kTileHeight = 131;
  static constexpr double kNoButtonTileHeight = 106;
  static constexpr double kSearchTileWidth = 80;
  static constexpr const char* kRemoveNewNotification = "FreeRootRemoveNew";

  // A reusable row tile (86 × 131 with the button, 86 × 61 without), configured with the item.
  static std::shared_ptr<AppIconView> initWithAppDic(const platform::Value& item, bool showDownloadBtn);
  // A tile placed at 86 k in a directly built row, with (131 high) or without (106) the button, and
  // without the dark mask.
  static std::shared_ptr<AppIconView> initWithIndex(int index);
  static std::shared_ptr<AppIconView> initWithNoDownloadStyleIndex(int index);
  // A search-row tile, 80 wide at 80 k: a 57-point rounded icon and the name.
  static std::shared_ptr<AppIconView> initWithAppDic(const platform::Value& item, int index);

  explicit AppIconView(const platform::Rect& frame);
  ~AppIconView() override;

  void configWithAppDic(const platform::Value& item);
  void configRecommendIconWithFlag(int flag);
  void resetWithAppItemWrapper(const AppItemWrapper& wrapper);
  void showIndicator(bool show);
  void removeNew();
  void onIconPressed();
  void onDownloadPressed();

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }
  int appId() const { return appId_; }
  std::shared_ptr<AppIconPressedDelegate> delegate1() const { return delegate1_.lock(); }
  void setDelegate1(std::weak_ptr<AppIconPressedDelegate> delegate) { delegate1_ = std::move(delegate); }

  // The parts, for the rows and their tests (null until made).
  platform::ImageView* iconView() const { return ivIcon_.get(); }
  platform::ImageView* newMark() const { return ivNew_.get(); }
  platform::ImageView* iconMask() const { return ivIconMask_.get(); }
  platform::ImageView* badge() const { return ivRecommend_.get(); }
  platform::Label* nameLabel() const { return lblName_.get(); }
  platform::Button* downloadButton() const { return btnDownload_.get(); }
  platform::ActivityIndicatorView* waitIndicator() const { return aivWait_.get(); }
  bool isWaiting() const { return aivWait_ != nullptr; }

 private:
  // Only the reusable row tile has the dark mask a finger shows.
  void buildTileParts(bool downloadButton, bool darkMask);
  void observeRemoveNew();
  void initIconIv();
  void initNewIv();
  void initIconMaskIv();
  void initIconRoundedMaskIv();
  void initRecommendIv();
  void initNameLbl();
  void initDownloadBtn();
  void loadIcon(const std::optional<std::string>& url);
  void setPartsHidden(bool hidden);

  int index_ = 0;
  int appId_ = 0;
  std::shared_ptr<platform::ImageView> ivIcon_;
  std::shared_ptr<platform::ImageView> ivIconMask_;
  std::shared_ptr<platform::ImageView> ivIconRoundedMask_;
  std::shared_ptr<platform::ImageView> ivNew_;
  std::shared_ptr<platform::ImageView> ivRecommend_;
  std::shared_ptr<platform::ImageView> ivIconBackground_;
  std::shared_ptr<platform::Label> lblName_;
  std::shared_ptr<platform::Button> btnDownload_;
  std::shared_ptr<platform::ActivityIndicatorView> aivWait_;
  std::weak_ptr<AppIconPressedDelegate> delegate1_;
  platform::ScopedObservation removeNewObservation_;
};
