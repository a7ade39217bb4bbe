#pragma once
// Two small share components no screen opens yet: PlvPreview, a full-screen picture preview that
// grows out of a rectangle of the screen and shrinks back into it (one reused instance; the status
// bar hides while it is full screen and comes back as it starts to shrink), and PlvShareSheet, a
// two-target sheet that announces the pressed button by "plavenda_sheet_notification".
// Main thread only.

#include <memory>

#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/scroll_view.h"

namespace platform {
class Image;
class ImageView;
}  // namespace platform

inline constexpr const char* kPlvTextViewFocusNotification = "plavenda_share_page_textview_get_focus";
inline constexpr const char* kPlvSheetNotification = "plavenda_sheet_notification";

class PlvPreview : public platform::ScrollView, public platform::ScrollViewDelegate {
 public:
  static std::shared_ptr<PlvPreview> sharedInstance();
  static void showPreview(std::shared_ptr<const platform::Image> image, const platform::Rect& fromPosition);
  void hidePreview();

  const std::shared_ptr<platform::ImageView>& imageView() const { return imageViewToDisplay_; }
  static platform::Rect rememberedRect();

  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  // Its own delegate, offering the picture as the view to zoom.
  std::shared_ptr<platform::View> viewForZoomingInScrollView(platform::ScrollView&) override;

  explicit PlvPreview(const platform::Rect& frame);

 private:
  std::shared_ptr<platform::ImageView> imageViewToDisplay_;
};

// The sheet as a value of a notice's userInfo ("plavenda_sheet_press_action_sheet"): a listener
// compares it with the sheet it holds.
class PlvSheetValue final : public platform::ValueObject {
 public:
  explicit PlvSheetValue(std::shared_ptr<platform::ActionSheet> sheet) : sheet_(std::move(sheet)) {}
  const std::shared_ptr<platform::ActionSheet>& sheet() const { return sheet_; }
  bool isEqual(const platform::ValueObject& other) const override;

 private:
  std::shared_ptr<platform::ActionSheet> sheet_;
};

class PlvShareSheet : public platform::ActionSheetDelegate {
 public:
  static PlvShareSheet& sharedInstance();
  const std::shared_ptr<platform::ActionSheet>& sheet();
  const void* notifyTarget() const { return notifyTarget_; }
  void setNotifyTarget(const void* target) { notifyTarget_ = target; }

  void clickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;

 private:
  std::shared_ptr<platform::ActionSheet> sheet_;
  const void* notifyTarget_ = nullptr;  // compared only, as a notification's object
};
