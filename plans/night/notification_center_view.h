#pragma once
// The message line of the night screen: the message-center symbol with a badge counting the stored
// messages, and beside it the titles of the first five messages rolling upward one after another
// (the night-screen view rolls it from its 3 s timer). Hidden while there is no message. The badge
// follows the no-interrupt setting. Main thread only.

#include <memory>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

class NotificationCenterView : public platform::View {
 public:
  static constexpr int kMaximumRolledTitles = 5;

  explicit NotificationCenterView(const platform::Rect& frame);
  ~NotificationCenterView() override;

  void refreshSelf();
  void updateCountLabel();
  // Rolls to the next title; always YES.
  bool changeTitleLableFrame();
  void checkColor();

  int showCount() const { return showCount_; }
  int allCount() const { return allCount_; }
  const platform::Label& showLabelFirst() const { return *showLabelFirst_; }
  const platform::Label& showLabelNext() const { return *showLabelNext_; }
  const platform::Label& messageCountLabel() const { return *messageCountLabel_; }
  const platform::View& badgeBackground() const { return *messageBgImageView_; }

 private:
  std::shared_ptr<platform::Label> titleLabel(double y) const;
  std::string titleAt(int index) const;
  void setBadgeVisible(bool visible);

  std::shared_ptr<platform::ImageView> iconImage_;
  std::shared_ptr<platform::Label> showLabelFirst_;
  std::shared_ptr<platform::Label> showLabelNext_;
  std::shared_ptr<platform::ImageView> messageBgImageView_;
  std::shared_ptr<platform::Label> messageCountLabel_;
  double titleWidth_ = 0;
  int showCount_ = 0;
  int allCount_ = 0;
  platform::Array messageArray_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
