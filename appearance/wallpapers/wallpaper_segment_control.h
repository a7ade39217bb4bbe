#pragma once
// The wallpaper screen's segment bar: one button per title side by side, each with a background
// picture for its normal and its selected state, and a separator picture between them when one is
// given. A tap selects the button and tells the delegate its index; setSelectButtonAtIndex selects
// without telling.
//
// Main thread only; the delegate is held weakly.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"

class WallpaperSegmentControl;

class WallpaperSegmentControlDelegate {
 public:
  virtual ~WallpaperSegmentControlDelegate() = default;
  virtual void segmentControlDidSelectIndex(WallpaperSegmentControl&, int /*index*/) {}
};

class WallpaperSegmentControl : public platform::View {
 public:
  static std::shared_ptr<WallpaperSegmentControl> create(const platform::Rect& frame,
                                                         const std::vector<std::string>& titles,
                                                         std::shared_ptr<const platform::Image> normalImage,
                                                         std::shared_ptr<const platform::Image> selectImage,
                                                         std::shared_ptr<const platform::Image> separateImage);
  explicit WallpaperSegmentControl(const platform::Rect& frame);

  void setSelectButtonAtIndex(int index);
  void buttonClicked(platform::Button& button);
  void changeSelectedButton(platform::Button& button);

  void setDelegate(std::weak_ptr<WallpaperSegmentControlDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::shared_ptr<platform::Button>>& buttons() const { return buttons_; }
  // The index of the selected button; −1 when none is.
  int selectedIndex() const;

 private:
  void build(const std::vector<std::string>& titles, std::shared_ptr<const platform::Image> normalImage,
             std::shared_ptr<const platform::Image> selectImage, std::shared_ptr<const platform::Image> separateImage);

  std::vector<std::shared_ptr<platform::Button>> buttons_;
  std::weak_ptr<WallpaperSegmentControlDelegate> delegate_;
};
