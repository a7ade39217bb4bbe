#pragma once
// CustomUISegmentView: a fixed two-tab header, device information on the left and process
// information on the right. A touch that ends on the right tab selects it, anywhere else the left
// one; either way the action is then sent, also when nothing changed. Main thread only.

#include <functional>
#include <memory>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

class CustomUISegmentView : public platform::View {
 public:
  explicit CustomUISegmentView(platform::Point point);

  // The target only identifies the action; it is not held.
  void setTaget(const void* target, std::function<void()> action);
  int getSelectedIndex() const { return selectedIndex_; }

  void touchesBegan(const platform::TouchSet&, const platform::Event&) override {}
  void touchesMoved(const platform::TouchSet&, const platform::Event&) override {}
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

  platform::Label& leftLabel() const { return *leftLabel_; }
  platform::Label& rightLabel() const { return *rightLabel_; }
  platform::ImageView& leftImage() const { return *leftImage_; }
  platform::ImageView& rightImage() const { return *rightImage_; }

 private:
  void select(int index);

  std::shared_ptr<platform::ImageView> bgView_;
  std::shared_ptr<platform::ImageView> leftImage_;
  std::shared_ptr<platform::ImageView> rightImage_;
  std::shared_ptr<platform::Label> leftLabel_;
  std::shared_ptr<platform::Label> rightLabel_;
  platform::Color selectedColor_;
  platform::Color unSelectedColor_;
  const void* target_ = nullptr;
  std::function<void()> sel_;
  int selectedIndex_ = 0;
};
