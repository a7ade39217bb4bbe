/*
 * Builds the charging score card and fills it from UnChargeState, which supplies the score, the
 * tips and whether a charge record exists. The constructor lays out the flower, labels and
 * buttons, then queues the first refresh, which sets the real values. A tap on the flower or the
 * share button renders the card, cuts out its middle and hands the picture to the delegate.
 * Notifications show and hide the share button from outside, and rateFlower() draws a separate
 * icon from the same score.
 */
#include "battery/charging/charge_comment_view.h"

#include <algorithm>

#include "appearance/skin/skin_manager.h"
#include "battery/charging/charging_statistics.h"
#include "battery/core/un_charge_state.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer_tap.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/snapshot.h"

namespace {

using platform::Rect;

const platform::Color kCommentPanelColor = platform::Color::fromRGB255(47, 50, 57);
// Used twice: as the second tip's first height and as the limit when refresh() fits the label to
// its text.
constexpr double kScoreCardTipHeight = 45;

std::shared_ptr<platform::Label> scoreCardLabel(const Rect& frame, platform::TextAlignment alignment,
                                              const platform::Font& font) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextColor(platform::Color::whiteColor());
  label->setTextAlignment(alignment);
  label->setFont(font);
  return label;
}

// Where the score sits on the flower, by language and system.
Rect scoreCardNumberFrame() {
  const bool chinese = LanguageCheck::isChinese();
  if (common::isIos7()) return chinese ? Rect(19, 21, 45, 45) : Rect(22, 19, 40, 55);
  return chinese ? Rect(18, 21, 40, 55) : Rect(22, 21, 40, 55);
}

}  // namespace

// The order matters: configLabels() adds the score labels to the flower and configShareButton()
// copies the flower's frame, so the flower must exist before both.
ChargeCommentView::ChargeCommentView(const Rect& frame) : platform::View(frame) {
  setBackgroundColor(kCommentPanelColor);
  configFlowerIV();
  configLabels();
  configShareButton();
  updateUI();
  auto& center = platform::NotificationCenter::defaultCenter();
  observations_.push_back(center.observe(kShowShareButtonNotification, nullptr,
                                         [this](const platform::Notification&) { selShowShareButton(); }));
  observations_.push_back(center.observe(kHideShareButtonNotification, nullptr,
                                         [this](const platform::Notification&) { selHideShareButton(); }));
}

ChargeCommentView::~ChargeCommentView() = default;

void ChargeCommentView::configFlowerIV() {
  std::shared_ptr<platform::Image> flower = UIImage_Skin::imageForName(flowerName_);
  // Without a skin image the flower still gets 80 by 80 points, so the share button laid over it
  // keeps an area to tap.
  const platform::Size size = flower ? flower->size() : platform::Size{80, 80};
  ivFlower_ = std::make_shared<platform::ImageView>(flower);
  ivFlower_->setFrame(Rect(15, common::isIphone5orTouch5() ? 45 : 25, size.width, size.height));
  // A view passes touches to its subviews only while it accepts them itself, and the score number
  // inside the flower has a tap recognizer.
  ivFlower_->setUserInteractionEnabled(true);
  addSubview(ivFlower_);
}

void ChargeCommentView::configLabels() {
  const bool fourInch = common::isIphone5orTouch5();
  lblScore_ = scoreCardLabel(Rect(53, 45, 15, 15), platform::TextAlignment::Left, platform::Font::boldSystemFont(13));
  lblScore_->setText(platform::localizedString("point"));
  const bool chinese = LanguageCheck::isChinese();
  // A starting position only: each refresh() sets the frame again from scoreCardNumberFrame() or
  // the no-record frame.
  Rect first = common::isIos7() && chinese ? Rect(19, 21, 45, 45) : Rect(chinese ? 20 : 23, 24, 45, 50);
  lblScoreNum_ = scoreCardLabel(first, platform::TextAlignment::Center, platform::Font::named("Gotham Rounded", 50));
  lblScoreNum_->setUserInteractionEnabled(true);
  platform::addGestureRecognizer(*lblScoreNum_, std::make_shared<platform::TapGestureRecognizer>(
                                                    this, "onShareButtonPressed:",
                                                    [this](platform::GestureRecognizer&) { onShareButtonPressed(); }));
  lblHealthRate_ = scoreCardLabel(Rect(110, fourInch ? 50 : 35, 120, 20), platform::TextAlignment::Left,
                                platform::Font::boldSystemFont(15));
  lblHealthRate_->setText(platform::localizedString("healthy_charge_mark_point"));
  // Score 5 gives the green that matches the initial flower, until the first refresh() brings the
  // real score.
  lblHealthRate_->setTextColor(rateColor(5));
  lblComment1_ = scoreCardLabel(Rect(110, fourInch ? 80 : 60, 195, 16), platform::TextAlignment::Left,
                              platform::Font::boldSystemFont(13));
  // The second tip is a sentence of advice: up to three lines under the first, so that it is read
  // whole rather than cut after a few words.
  lblComment2_ = scoreCardLabel(Rect(110, fourInch ? 105 : 85, 200, kScoreCardTipHeight), platform::TextAlignment::Left,
                                platform::Font::systemFont(12));
  lblComment2_->setNumberOfLines(3);
  // The first tip is one line: a long one shrinks a little before it is cut.
  lblComment1_->setAdjustsFontSizeToFitWidth(true);
  lblComment1_->setMinimumFontSize(10);
  ivFlower_->addSubview(lblScoreNum_);
  ivFlower_->addSubview(lblScore_);
  addSubview(lblHealthRate_);
  addSubview(lblComment1_);
  addSubview(lblComment2_);
}

void ChargeCommentView::configShareButton() {
  btnShare_ = std::make_shared<platform::Button>(Rect(272, 18, 32, 32));
  btnShare_->setBackgroundImage(UIImage_Skin::imageForName("charge_share_button.png"), platform::ControlState::kNormal);
  btnShare_->addTarget(this, "onShareButtonPressed:", [this](platform::Control&) { onShareButtonPressed(); },
                       platform::ControlEvent::kTouchUpInside);
  // A button without a picture over the whole flower. Its frame is copied once, so code that moves
  // or resizes the flower must move this button too; refresh() changes only the flower's image.
  btnShareOnFlower_ = std::make_shared<platform::Button>(ivFlower_->frame());
  btnShareOnFlower_->addTarget(this, "onShareButtonPressed:", [this](platform::Control&) { onShareButtonPressed(); },
                               platform::ControlEvent::kTouchUpInside);
  // Both buttons are added after the flower and so lie above it and get the touch first.
  addSubview(btnShare_);
  addSubview(btnShareOnFlower_);
}

// Even with a delay of 0 the refresh runs from the main loop and not inside this call, so labels
// read right afterwards still hold the old values. Call refresh() where the new ones are needed at
// once.
void ChargeCommentView::updateUI() {
  platform::performAfterDelay(weakSelf_.get(), "updateUI", {}, 0, [this] { refresh(); });
}

void ChargeCommentView::refresh() {
  UnChargeState& evaluation = UnChargeState::sharedInstance();
  const int score = evaluation.CaculateResult();
  lblScoreNum_->setText(platform::format("%d", {score}));
  lblScore_->setText(platform::localizedString("point"));
  // Set before the record check on every pass, so a card that showed "!" gets its normal number
  // frame back once a record exists.
  lblScoreNum_->setFrame(scoreCardNumberFrame());
  if (evaluation.bRetIsNull_ChargeRecord()) {
    // Without a record a "!" replaces the number and the unit is emptied. The narrow frame keeps
    // the mark near the flower's middle: its centre is at x 41, against 42 for the usual 40-point
    // frame that starts at 22. Flower and rating colour still follow the score.
    lblScoreNum_->setFrame(Rect(31, 24, 20, 50));
    lblScoreNum_->setText("!");
    lblScore_->setText("");
  }
  flowerName_ = flowerImageName(score);
  ivFlower_->setImage(UIImage_Skin::imageForName(flowerName_));
  lblHealthRate_->setTextColor(rateColor(score));
  lblComment1_->setText(evaluation.setPointTipsString());
  lblComment2_->setText(evaluation.getTipString2());
  // Top-aligned under the first tip: as tall as its lines, at most three.
  Rect second = lblComment2_->frame();
  // A label centres its text vertically, so a one-line tip in a 45-point frame would hang well
  // below the first tip. The measured height keeps it directly underneath.
  second.size.height =
      std::min(kScoreCardTipHeight, platform::measureText(lblComment2_->text(), lblComment2_->font(),
                                                          {second.size.width, kScoreCardTipHeight}).height);
  lblComment2_->setFrame(second);
}

// Up to 2 is orange, 3 and 4 are blue, 5 and above green. rateColor() and shareFlowerImageName()
// use the same limits, so change all three together. The results are string literals, which lets
// flowerName_ keep the bare pointer.
const char* ChargeCommentView::flowerImageName(int score) {
  if (score <= 2) return "charge_flower_orange.png";
  return score <= 4 ? "charge_flower_blue.png" : "charge_flower_green.png";
}

platform::Color ChargeCommentView::rateColor(int score) {
  if (score <= 2) return platform::Color::fromRGB255(251, 170, 81);
  return score <= 4 ? platform::Color::fromRGB255(63, 176, 223) : platform::Color::fromRGB255(150, 209, 66);
}

const char* ChargeCommentView::shareFlowerImageName(int score) {
  if (score <= 2) return "share_flower_orange.png";
  return score <= 4 ? "share_flower_blue.png" : "share_flower_green.png";
}

void ChargeCommentView::selShowShareButton() { btnShare_->setHidden(false); }

// Hides only the visible button; the one over the flower goes on taking taps.
void ChargeCommentView::selHideShareButton() { btnShare_->setHidden(true); }

void ChargeCommentView::onShareButtonPressed() {
  ChargingStatistics{"Charge.MarkShare", "Operation", "按钮点击", "健康评分分享", "Charge.MarkShare"}.record();
  // Must come before the rendering, or the button would appear in the shared picture.
  btnShare_->setHidden(true);
  std::shared_ptr<platform::Image> card = imageFromView(*this);
  if (!card) return;
  // The card's middle: 15 points off the top and 55 off the bottom, at two pixels a point.
  const double scale = card->scale();
  // The cut is given in pixels: a card of 320 by 200 points at scale 2 gives x 0, y 30, width 640
  // and height 260.
  std::shared_ptr<platform::Image> cut =
      getSubImage(Rect(0, 15 * scale, card->size().width * scale, (card->size().height - 70) * scale), *card);
  if (!cut) return;
  // The cut has scale 1, so its size in points equals its pixels. Half of that brings 640 by 260
  // back to 320 by 130 points, which on a screen of scale 2 is again 640 by 260 pixels.
  std::shared_ptr<platform::Image> half =
      scaleToSize(*cut, {static_cast<double>(cut->pixelWidth()) / 2, static_cast<double>(cut->pixelHeight()) / 2});
  // The delegate may be gone by now, as it is held weakly; the picture is then dropped.
  if (auto delegate = delegate_.lock()) delegate->shareChargeHistory(half);
}

std::shared_ptr<platform::Image> ChargeCommentView::getSubImage(const Rect& pixelRect, const platform::Image& image) {
  return image.cropped(pixelRect, 1);
}

// Stretches the image to the given size without keeping its proportions, so the caller has to pass
// a size of the same shape.
std::shared_ptr<platform::Image> ChargeCommentView::scaleToSize(const platform::Image& image, platform::Size size) {
  platform::GraphicsContext context(size, platform::kMainScreenScale, false);
  context.drawImage(image, Rect(0, 0, size.width, size.height));
  return context.makeImage();
}

std::shared_ptr<platform::Image> ChargeCommentView::imageFromView(platform::View& view) {
  return platform::renderView(view, platform::kMainScreenScale);
}

// Reads the score afresh instead of copying the card's labels, so the icon is right even while a
// refresh is still queued. The views are built for this one picture and never join the card.
std::shared_ptr<platform::Image> ChargeCommentView::rateFlower() const {
  const int score = UnChargeState::sharedInstance().CaculateResult();
  const bool noRecord = UnChargeState::sharedInstance().bRetIsNull_ChargeRecord();
  auto icon = std::make_shared<platform::ImageView>(Rect(0, 0, 130, 130));
  icon->setImage(UIImage_Skin::imageForName(shareFlowerImageName(score)));
  const bool chinese = LanguageCheck::isChinese();
  Rect scoreFrame = chinese ? (common::isIos7() ? Rect(26, 20, 61, 96) : Rect(24, 26, 65, 100)) : Rect(33, 26, 65, 100);
  // Overrides the choice by language and system, because the "!" is placed the same way in all of
  // them.
  if (noRecord) scoreFrame = Rect(22, 26, 60, 100);
  auto number = scoreCardLabel(scoreFrame, platform::TextAlignment::Center, platform::Font::named("Gotham Rounded", 90));
  // The leading space moves the centred mark a little to the right.
  number->setText(noRecord ? " !" : platform::format("%d", {score}));
  auto point = scoreCardLabel(Rect(80, 70, 25, 25), platform::TextAlignment::Left, platform::Font::boldSystemFont(20));
  point->setText(noRecord ? "" : platform::localizedString("point"));
  icon->addSubview(number);
  icon->addSubview(point);
  return imageFromView(*icon);
}
