#pragma once
// One row of the message center: the message's icon on the row's vertical line, its title with the
// time on the same line, and its content text below, of any number of lines. The row's height
// follows the content. A push message's icon is loaded from its address through the image cache,
// the type's own icon standing in until it arrives.
//
// The delete animation sweeps a slate cover over the row while the icon slides to the row's end
// (past it from system 7 on), then flies a copy of the icon along a curve to the top right of the
// window, shrinking, and says "notification_animationFinished" when it is done. Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/value.h"
#include "platform/ui/table_view_cell.h"

namespace platform {
class ImageView;
class Label;
class View;
}  // namespace platform

class MessageItemCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "MessageItemCell";
  static constexpr double kTitleFontSize = 15;
  static constexpr double kContentFontSize = 12;
  static constexpr double kContentWidth = 256;
  static constexpr double kIconSide = 44;
  static constexpr double kIconCenterX = 27;
  static constexpr double kTextLeft = 50;
  static constexpr double kContentTop = 26;
  static constexpr double kHeightBesideContent = 34;
  static constexpr double kSweepSeconds = 0.5;
  static constexpr double kFlightSeconds = 0.5;
  static constexpr double kFinishAfterTakeOffSeconds = 1.8;
  static constexpr double kIconTargetX = 290;
  static constexpr double kIconTargetY = 50;

  MessageItemCell();
  ~MessageItemCell() override;

  const platform::Value& message() const { return message_; }
  void setMessage(platform::Value message) { message_ = std::move(message); }

  void configCellWithMessageItem(const platform::Value& message);
  // The row's time text for a message date: the clock time for today (the local day), the number
  // of days (rounded up) before that, the date for one in the future.
  static std::string timeToString(const platform::Value& date);
  // The content text's size at the content label's width.
  platform::Size caleMessageSize(const platform::Value& message) const;
  double caleCellHeight(const platform::Value& message) const;
  void resizeUi(const platform::Value& message);
  void setEditing(bool editing, bool animated) override;
  void restoreNormalState();
  void showBubbleAndTextAnimated(double seconds);
  void deleteCellWithNextAnimationDelay(double delay);
  void prepareForReuse() override;

  platform::Label& titleLabel() const { return *titleLabel_; }
  platform::Label& messageLabel() const { return *messageLabel_; }
  platform::Label& messageTimeLabel() const { return *messageTimeLabel_; }
  platform::ImageView& messageIcon() const { return *messageIcon_; }
  platform::View& deleteShaddowView() const { return *deleteShaddowView_; }

 private:
  double contentWidth() const;
  void flyIcon();
  void flyAlongCurve(platform::View& flying, platform::Point from);
  void loadPushIcon(const platform::Value& message);

  platform::Value message_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> messageLabel_;
  std::shared_ptr<platform::Label> messageTimeLabel_;
  std::shared_ptr<platform::ImageView> messageIcon_;
  std::shared_ptr<platform::View> deleteShaddowView_;
  std::shared_ptr<platform::ImageView> line_;
};
