#pragma once
// The 30-point header of a market section. The first form (market root) shows the title and a
// "more" button that tells the delegate the section's list type, or its custom list number; the
// second form (must-have and hot recommendation lists) shows the title and the number of apps.
// The delegate is held weakly. Main thread.

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class AppSectionHeaderDelegate {
 public:
  virtual ~AppSectionHeaderDelegate() = default;
  virtual void onShowMorePressedOnType(int /*type*/) {}
  virtual void onCustomShowMorePressedForIndex(int /*number*/) {}
};

class AppFreeSectionHeaderView : public platform::View {
 public:
  static constexpr double kHeight = 30;

  static std::shared_ptr<AppFreeSectionHeaderView> initWithTitle(const std::string& title, int type);
  // A custom list's header; number counted from 1.
  static std::shared_ptr<AppFreeSectionHeaderView> initWithCustomTitle(const std::string& title, int number);
  static std::shared_ptr<AppFreeSectionHeaderView> initWithTitleAppCount(const std::string& title, int count);

  explicit AppFreeSectionHeaderView(const platform::Rect& frame);

  void onShowMorePressed();
  std::shared_ptr<AppSectionHeaderDelegate> delegate1() const { return delegate1_.lock(); }
  void setDelegate1(std::weak_ptr<AppSectionHeaderDelegate> delegate) { delegate1_ = std::move(delegate); }

  platform::Label* titleLabel() const { return lblTitle_.get(); }
  platform::Button* showMoreButton() const { return btnShowMore_.get(); }
  platform::Label* countLabel() const { return lblShowMore_.get(); }

 private:
  void initTitleLabelWithStr(const std::string& title);
  void initShowMoreBtn();

  std::shared_ptr<platform::Label> lblTitle_;
  std::shared_ptr<platform::Button> btnShowMore_;
  std::shared_ptr<platform::Label> lblShowMore_;
  int type_ = 0;
  int customIndex_ = 0;
  std::weak_ptr<AppSectionHeaderDelegate> delegate1_;
};
