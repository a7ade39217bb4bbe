#pragma once
// The result panel of memory boost and storage cleaning: either the result content (a row of result
// figures over a share row) or the no-need content (no clean is needed). For memory boost it also
// holds the closing buttons: finish and, unless storage cleaning was used already, go to storage
// cleaning. The share row does not share by itself: it posts "shareClearMemory" (memory boost) or
// calls the action its owner added. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/ui/view.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class ShareCompleteView : public platform::View {
 public:
  static constexpr int kShareBoxTag = 111;
  static constexpr int kShareButtonTag = 123;

  explicit ShareCompleteView(const platform::Rect& frame);

  bool isMemoryClean() const { return isMemoryClean_; }
  void setIsMemoryClean(bool memory) { isMemoryClean_ = memory; }
  // Lays the items ({"key_title", "key_number", "key_unit", optional "key_image"}) out in the box,
  // one column each; nothing for none.
  void configViewWithArrayData(const std::vector<platform::Value>& items);
  void showContentView();
  void showNoNeedClearView();
  // Called on a tap of the share row besides the panel's own handling.
  void setShareAction(std::function<void()> action) { shareAction_ = std::move(action); }
  // The closing buttons of the memory boost page.
  void showButton();
  void resetClear();
  void jumpToStorageClean();
  // One of the three memory tips, chosen at random, in a centred white label over the box (lower
  // by 15 points when the tip needs more than two lines' width); nothing adds it now.
  std::shared_ptr<platform::Label> addTipView();

  platform::View& contentView() const { return *contentView_; }
  platform::View& noNeedView() const { return *noNeedView_; }
  platform::ImageView& bgView() const { return *bgView_; }
  // The box's light streak: made hidden, and nothing shows it.
  platform::ImageView& flashImageView() const { return *flashImageView_; }
  const std::vector<std::shared_ptr<platform::Button>>& closingButtons() const { return closingButtons_; }

 private:
  void configContentView();
  void configNoNeedView();
  void addShareRow();
  void shareClearMemory();
  std::shared_ptr<platform::Button> closingButton(const platform::Rect& frame, const char* titleKey, const char* background,
                                                  double fontSize, std::function<void()> action);

  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<platform::View> noNeedView_;
  std::shared_ptr<platform::ImageView> bgView_;
  std::shared_ptr<platform::ImageView> flashImageView_;
  std::vector<std::shared_ptr<platform::View>> itemViews_;
  std::vector<std::shared_ptr<platform::Button>> closingButtons_;
  bool isMemoryClean_ = false;
  std::function<void()> shareAction_;
};
