#pragma once
// The header of the earlier memory-cleaning page: the free memory counting in large figures under
// its title, the line of apps being cleaned and the amount released so far, and, once the clean
// is over, a finished line with the released total and a word on the phone's state. No screen
// creates it now; the tools gallery pictures it.
//
// Main thread only.

#include <memory>
#include <string>

#include "platform/graphics/font.h"
#include "platform/ui/view.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class NumberLabel;

class ClearHeaderView : public platform::View {
 public:
  static constexpr double kHeight = 130;

  explicit ClearHeaderView(const platform::Rect& frame);

  // The cleaning lines: "clear_progress_clear" with the app count and "clear_progress_release"
  // with the MiB; the finished view is hidden and its amount follows.
  void setAppNumber(int apps, int releasedMB);
  // The finished line: its title, "<MiB> MB" and the phone's word side by side, the title first
  // in a Chinese interface, the amount first otherwise.
  void setMemoryRelease(int releasedMB);
  // The finished view, or the two cleaning lines.
  void showFinishedView(bool finished);
  void setMemoryText(int mb);
  // Shows the number at once or counts to it (in the font given); the figure ends against "MB",
  // so the two stay side by side as the count changes width.
  void setNumber(int mb, bool animated);
  void setNumber(int mb, bool animated, const platform::Font& font);
  void cancelAnimationing();

  NumberLabel& numberLabel() const { return *numberLabel_; }
  platform::Label& unitLabel() const { return *unitLabel_; }
  platform::Label& appCountLabel() const { return *appCountLabel_; }
  platform::Label& releasedLabel() const { return *releasedLabel_; }
  platform::View& finishedView() const { return *finishedView_; }
  platform::Label& finishedTitle() const { return *finishedTitle_; }
  platform::Label& finishedAmount() const { return *finishedAmount_; }
  platform::Label& phoneLabel() const { return *phoneLabel_; }

 private:
  void addLabel(std::shared_ptr<platform::Label>& label, platform::View& parent, const platform::Font& font);
  void layoutFinishedLine();

  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<NumberLabel> numberLabel_;
  std::shared_ptr<platform::Label> unitLabel_;
  std::shared_ptr<platform::Label> appCountLabel_;
  std::shared_ptr<platform::Label> releasedLabel_;
  std::shared_ptr<platform::View> finishedView_;
  std::shared_ptr<platform::Label> finishedTitle_;
  std::shared_ptr<platform::Label> finishedAmount_;
  std::shared_ptr<platform::Label> phoneLabel_;
  std::shared_ptr<platform::ImageView> lineImage_;
};
