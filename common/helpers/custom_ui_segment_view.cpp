/*
 * Draws two tabs as pictures with a label on each and keeps their look in step with the selected
 * index. The constructor builds the views and passes through select, as does every finished touch,
 * so colours and pictures change in one place. The stored action runs after the selection is
 * updated and can therefore read the new index.
 */
#include "common/helpers/custom_ui_segment_view.h"

#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"

namespace {

std::shared_ptr<platform::Label> segmentTabLabel(const char* key, const platform::Color& color) {
  auto label = std::make_shared<platform::Label>(platform::Rect(0, 0, 88, 32));
  label->setText(platform::localizedString(key));
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextColor(color);
  return label;
}

}  // namespace

// The width of 178 is two tabs of 88 with a margin of one point on each side, so the right tab
// starts at 89.
CustomUISegmentView::CustomUISegmentView(platform::Point point)
    : View(platform::Rect(point.x, point.y, 178, 34)),
      selectedColor_(platform::Color::fromWhite(0.953)),
      unSelectedColor_(platform::Color::fromWhite(0.745)) {
  bgView_ = std::make_shared<platform::ImageView>(platform::Rect(0, 0, 178, 34));
  bgView_->setImage(platform::Image::named("detail_info_title_bg.png"));
  leftImage_ = std::make_shared<platform::ImageView>(platform::Rect(1, 1, 88, 32));
  rightImage_ = std::make_shared<platform::ImageView>(platform::Rect(89, 1, 88, 32));
  addSubview(bgView_);
  addSubview(leftImage_);
  addSubview(rightImage_);
  leftLabel_ = segmentTabLabel("detail_device_infomation", selectedColor_);
  rightLabel_ = segmentTabLabel("detail_process_infomation", unSelectedColor_);
  leftImage_->addSubview(leftLabel_);
  rightImage_->addSubview(rightLabel_);
  // Comes last because select uses both labels and both pictures.
  select(0);
}

void CustomUISegmentView::setTaget(const void* target, std::function<void()> action) {
  target_ = target;
  sel_ = std::move(action);
}

void CustomUISegmentView::select(int index) {
  selectedIndex_ = index;
  const bool right = index == 1;
  leftLabel_->setTextColor(right ? unSelectedColor_ : selectedColor_);
  rightLabel_->setTextColor(right ? selectedColor_ : unSelectedColor_);
  leftImage_->setImage(platform::Image::named(right ? "detail_info_title_bg_left_unselected.png"
                                                    : "detail_info_title_bg_left_selected.png"));
  rightImage_->setImage(platform::Image::named(right ? "detail_info_title_bg_right_selected.png"
                                                     : "detail_info_title_bg_right_unselected.png"));
}

void CustomUISegmentView::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
  bool onRight = false;
  if (!touches.empty()) {
    // Measured inside the right tab, edges included: a touch at x = 100 in the header is at 11
    // there and selects it, while x = 50 gives -39 and falls to the left.
    const platform::Point at = touches.front()->locationInView(rightImage_.get());
    const platform::Size size = rightImage_->bounds().size;
    onRight = at.x >= 0 && at.x <= size.width && at.y >= 0 && at.y <= size.height;
  }
  select(onRight ? 1 : 0);
  if (sel_) {
    // The copy keeps the callable alive if the action itself calls setTaget and replaces sel_.
    std::function<void()> action = sel_;
    action();
  }
}
