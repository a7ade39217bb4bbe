/*
 * Holds the message list and shows it as a badge count and two labels that take turns in a clipped
 * box. The constructor builds the views and subscribes to notifications but loads nothing;
 * refreshSelf fetches the list, restarts the roll and sets texts and colours. Each
 * changeTitleLableFrame call then advances showCount_ and slides one label in while the other
 * leaves. The badge has two switches: its alpha stays 0 until the first refresh that finds
 * messages, and its hidden flag follows the no-interrupt setting.
 */
#include "plans/night/notification_center_view.h"

#include <algorithm>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "plans/night/night_messages_port.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/screen_saver_mode.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/font.h"
#include "platform/ui/application.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "shell/settings/c_app_setting.h"

namespace {

constexpr double kTickerTitleWidth = 260;
constexpr double kTickerTitleHeight = 19;
// Far enough to hide a 19-point label in the 20-point box: at 27 it starts 7 points under the
// bottom, at -27 it ends 8 points above the top.
constexpr double kTickerBelow = 27;

}  // namespace

NotificationCenterView::NotificationCenterView(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  iconImage_ = std::make_shared<platform::ImageView>(platform::Rect(1, 6, 28, 28));
  addSubview(iconImage_);
  const bool ios7 = common::isIos7();
  messageBgImageView_ = std::make_shared<platform::ImageView>(ios7 ? platform::Rect(16.25, -3, 15, 15)
                                                                   : platform::Rect(16.5, -2.5, 15, 15));
  messageBgImageView_->setImage(UIImage_Skin::imageForName("newMessageBg.png"));
  messageBgImageView_->setAlpha(0);
  messageCountLabel_ = std::make_shared<platform::Label>(platform::Rect(16.5, -3.5, 15, 15));
  messageCountLabel_->setFont(platform::Font::boldSystemFont(10));
  messageCountLabel_->setTextColor(platform::Color::whiteColor());
  messageCountLabel_->setTextAlignment(platform::TextAlignment::Center);
  messageCountLabel_->setBackgroundColor(platform::Color::clearColor());
  messageCountLabel_->setAlpha(0);
  iconImage_->addSubview(messageBgImageView_);
  iconImage_->addSubview(messageCountLabel_);
  // The titles stop at the line's own right edge, so that they end with an ellipsis on screen.
  titleWidth_ = std::min(kTickerTitleWidth, frame.size.width - 44);
  auto box = std::make_shared<platform::View>(platform::Rect(44, 11, titleWidth_, 20));
  box->setClipsToBounds(true);
  box->setBackgroundColor(platform::Color::clearColor());
  // titleLabel reads titleWidth_, so the width must be set first: 260 for a 320-point frame, 236
  // for a 280-point one.
  showLabelFirst_ = titleLabel(0);
  showLabelNext_ = titleLabel(kTickerBelow);
  box->addSubview(showLabelFirst_);
  box->addSubview(showLabelNext_);
  addSubview(box);
  auto& center = platform::NotificationCenter::defaultCenter();
  // The callbacks hold a bare this. observations_ is the last member declared, so it is destroyed
  // first, while the labels they use still exist.
  observations_.push_back(center.observe(NightMessagesPort::kMessagesCountChangeNotification, nullptr,
                                         [this](const platform::Notification&) { updateCountLabel(); }));
  for (const char* name : {platform::kApplicationDidBecomeActiveNotification, ScreenSaverDataSource::kShowNotification}) {
    observations_.push_back(center.observe(name, nullptr, [this](const platform::Notification&) { refreshSelf(); }));
  }
}

NotificationCenterView::~NotificationCenterView() = default;

std::shared_ptr<platform::Label> NotificationCenterView::titleLabel(double y) const {
  auto label = std::make_shared<platform::Label>(platform::Rect(0, y, titleWidth_, kTickerTitleHeight));
  label->setFont(platform::Font::systemFont(16));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setShadowColor(platform::Color::fromWhite(0, 0.09));
  label->setShadowOffset({1, 1});
  return label;
}

// Gives an empty string both for an index outside the list and for a message without a title.
std::string NotificationCenterView::titleAt(int index) const {
  if (index < 0 || index >= static_cast<int>(messageArray_.size())) return {};
  return nightMessagesPort().get()->messageTitle(messageArray_[static_cast<std::size_t>(index)]).value_or("");
}

void NotificationCenterView::setBadgeVisible(bool visible) {
  messageBgImageView_->setHidden(!visible);
  messageCountLabel_->setHidden(!visible);
}

void NotificationCenterView::refreshSelf() {
  messageArray_ = nightMessagesPort().get()->messagesWithTitle();
  allCount_ = std::min(static_cast<int>(messageArray_.size()), kMaximumRolledTitles);
  showCount_ = 0;
  if (messageArray_.empty()) {
    setHidden(true);
    return;
  }
  setHidden(false);
  // The badge counts the whole list, not just the rolled part: with 8 messages it reads 8 while
  // allCount_ is 5.
  messageCountLabel_->setText(platform::format("%d", {platform::Value(static_cast<std::int64_t>(messageArray_.size()))}));
  messageBgImageView_->setAlpha(1);
  messageCountLabel_->setAlpha(1);
  setBadgeVisible(!CAppSetting::sharedInstance().bNoInterrupt());
  checkColor();
  // Before the first roll the second label is empty and the first is on screen, so the first title
  // goes there directly. Once the second has text, titles change only by rolling.
  if (showLabelNext_->text().empty()) showLabelFirst_->setText(titleAt(0));
}

void NotificationCenterView::updateCountLabel() { setBadgeVisible(!CAppSetting::sharedInstance().bNoInterrupt()); }

bool NotificationCenterView::changeTitleLableFrame() {
  // Wraps at allCount_: three messages give 0, 1, 2, 0. With none it stays 0, and the size check
  // below leaves the label's text alone.
  showCount_ = showCount_ + 1 >= allCount_ ? 0 : showCount_ + 1;
  // A label at rest on screen has a y of exactly 0, set from a literal, so comparing doubles works
  // here. The two labels swap roles at each roll.
  const bool firstHidden = showLabelFirst_->frame().origin.y != 0;
  const std::shared_ptr<platform::Label>& arriving = firstHidden ? showLabelFirst_ : showLabelNext_;
  const std::shared_ptr<platform::Label>& leaving = firstHidden ? showLabelNext_ : showLabelFirst_;
  // The label that left in the previous roll sits above the box; it must go back below before the
  // animation, or it would enter downward.
  arriving->setFrame(platform::Rect(0, kTickerBelow, titleWidth_, kTickerTitleHeight));
  if (showCount_ < static_cast<int>(messageArray_.size())) arriving->setText(titleAt(showCount_));
  platform::View::animate(0.5, [&] {
    arriving->setFrame(platform::Rect(0, 0, titleWidth_, kTickerTitleHeight));
    leaving->setFrame(platform::Rect(0, -kTickerBelow, titleWidth_, kTickerTitleHeight));
  });
  return true;
}

void NotificationCenterView::checkColor() {
  const platform::Color color = ScreenSaverMode::lookColor();
  showLabelFirst_->setTextColor(color);
  showLabelNext_->setTextColor(color);
  iconImage_->setImage(UIImage_Skin::imageForName(ScreenSaverMode::isCurrentDay() ? "messageCenter.png"
                                                                                  : "messageCenter_d.png"));
}
