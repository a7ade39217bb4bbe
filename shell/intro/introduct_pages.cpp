#include "shell/intro/introduct_pages.h"

#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/widgets/orbix_circular_progress_view.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr double kIntroRowWidth = 223;
constexpr double kIntroRowHeight = 46;
constexpr double kIntroRowLeft = 48;
constexpr double kIntroRowTops[3] = {210, 255, 300};
// The rows grow from the page's centre, each starting this long after the one before.
constexpr double kIntroRowGrowth = 0.6;
constexpr double kIntroRowStagger = 0.2;
// The charge page's phone stands at a fixed place, so that the plug rises into its foot.
constexpr double kPhoneTop = 100;
constexpr double kPlugStartY = 430;
constexpr double kPlugEndY = 303;

std::shared_ptr<platform::ImageView> introPicture(const char* name, const Rect& frame, bool direct = false) {
  auto view =
      std::make_shared<platform::ImageView>(direct ? platform::Image::named(name) : UIImage_Skin::imageForName(name));
  view->setFrame(frame);
  return view;
}

}  // namespace

IntroductBaseView::IntroductBaseView(const Rect& frame, const char* captionKey, bool hasStartButton)
    : platform::View(frame) {
  keyWordLabel_ = std::make_shared<platform::Label>(Rect());
  keyWordLabel_->setTextColor(Color::whiteColor());
  keyWordLabel_->setTextAlignment(platform::TextAlignment::Center);
  keyWordLabel_->setNumberOfLines(2);
  keyWordLabel_->setFont(platform::Font::systemFont(16));
  keyWordLabel_->setBackgroundColor(Color::clearColor());
  keyWordLabel_->setAlpha(0);
  keyWordLabel_->setText(platform::localizedString(captionKey));
  placeCaption(hasStartButton);
  addSubview(keyWordLabel_);
  if (hasStartButton) addStartButton();
}

void IntroductBaseView::placeCaption(bool hasStartButton) {
  // At the same place on every screen, above the state page's rows and the charge page's phone,
  // which stand at fixed places; a page with a start button has it a little higher.
  const double top = 40 - (hasStartButton ? 10 : 0);
  keyWordLabel_->setFrame(Rect(20, top, kPageWidth - 40, 44));
}

void IntroductBaseView::addStartButton() {
  const bool tall = common::isIphone5orTouch5();
  setStartButton(std::make_shared<platform::Button>(tall ? Rect(40, 450, 240, 43) : Rect(40, 410, 240, 40),
                                                   platform::ButtonType::Custom));
  startButton_->setTitle(platform::localizedString("introduct_medal_startRightNow"), platform::ControlState::kNormal);
  startButton_->titleLabel().setFont(platform::Font::systemFont(16));
  startButton_->setTitleColor(Color::whiteColor(), platform::ControlState::kNormal);
  if (auto image = platform::Image::named("introduct_medal_start")) {
    startButton_->setBackgroundImage(image->stretchable(70, 20), platform::ControlState::kNormal);
  }
  startButton_->addTarget(
      this, "startNow", [this](platform::Control&) { startNow(); }, platform::ControlEvent::kTouchUpInside);
  addSubview(startButton_);
}

void IntroductBaseView::showUI() {
  if (isAppeared_) return;
  showKeyWord();
  isAppeared_ = true;
  playSequence();
}

void IntroductBaseView::showKeyWord() {
  std::shared_ptr<platform::Label> caption = keyWordLabel_;
  platform::View::animate(1.0, [caption] { caption->setAlpha(1); });
}

// --- State page ---------------------------------------------------------------------------------------

StateIntroductView::StateIntroductView(const Rect& frame, bool hasStartButton)
    : IntroductBaseView(frame, "introduct_keyword_state", hasStartButton) {
  addSubview(introPicture("introduct_state_top.png", Rect(60, keyWordLabel()->frame().maxY() + 4, 200, 120)));
  std::shared_ptr<const RemoteSwitchConfig> switches = RemoteSwitchConfigManager::sharedSingleton().config();
  const bool market = switches && switches->isShowAppMarketModule();
  const char* const withMarket[3] = {"introduct_state_image1.png", "introduct_state_image2.png",
                                     "introduct_state_image3.png"};
  const char* const withoutMarket[3] = {"introduct_state_image3.png", "introduct_state_image4.png", nullptr};
  for (int row = 0; row < 3; ++row) {
    const char* name = market ? withMarket[row] : withoutMarket[row];
    rows_[row] = std::make_shared<platform::ImageView>(name ? UIImage_Skin::imageForName(name) : nullptr);
    rows_[row]->setFrame(Rect(kPageWidth / 2, kIntroRowTops[row], 0, kIntroRowHeight));
    rows_[row]->setClipsToBounds(true);
    addSubview(rows_[row]);
  }
}

void StateIntroductView::playSequence() {
  for (int row = 0; row < 3; ++row) {
    std::shared_ptr<platform::ImageView> view = rows_[row];
    const double top = view->frame().origin.y;
    platform::View::animate(kIntroRowGrowth, kIntroRowStagger * row, {}, [view, top] {
      view->setFrame(Rect(kIntroRowLeft, top, kIntroRowWidth, kIntroRowHeight));
    });
  }
}

void StateIntroductView::showImageView1() { stageRow(0, kIntroRowWidth, &StateIntroductView::showImageView2); }
void StateIntroductView::showImageView2() { stageRow(1, kIntroRowWidth / 2, &StateIntroductView::showImageView3); }
void StateIntroductView::showImageView3() { stageRow(2, kIntroRowWidth / 2, &StateIntroductView::showImageView2_two); }
void StateIntroductView::showImageView2_two() { stageRow(1, kIntroRowWidth, &StateIntroductView::showImageView3_two); }
void StateIntroductView::showImageView3_two() { stageRow(2, kIntroRowWidth, nullptr); }

void StateIntroductView::stageRow(int row, double width, void (StateIntroductView::*next)()) {
  std::shared_ptr<platform::ImageView> view = rows_[row];
  const double top = view->frame().origin.y;
  const double left = kIntroRowLeft;
  std::weak_ptr<StateIntroductView> weak = std::static_pointer_cast<StateIntroductView>(shared_from_this());
  platform::View::animate(
      kStageDuration, [view, left, top, width] { view->setFrame(Rect(left, top, width, kIntroRowHeight)); },
      [weak, next](bool) {
        auto self = weak.lock();
        if (self && next) ((*self).*next)();
      });
}

void StateIntroductView::startNow() {
  if (delegate_) delegate_->stateIntroductViewWillDismiss();
}

// --- Charge page --------------------------------------------------------------------------------------

ChargeIntroductView::ChargeIntroductView(const Rect& frame)
    : IntroductBaseView(frame, "introduct_keyword_charging", false) {
  // The plug, behind the phone, rises into the phone's foot from under the screen's middle.
  plugImageView_ = introPicture("introduct_charge_plug", Rect(140, kPlugStartY, 40, 110));
  plugImageView_->setAlpha(0);
  addSubview(plugImageView_);
  stateImageView_ = introPicture("introduct_charge_normal", Rect(90, kPhoneTop, 140, 250));
  addSubview(stateImageView_);
  // As far right as the circle stands inside the phone: the design's x 170 lies outside it.
  buttonImageView_ = introPicture("introduct_charge_circle", Rect(stateImageView_->frame().size.width - 20, 200, 20, 20));
  stateImageView_->addSubview(buttonImageView_);
  chargeImageView_ = introPicture("introduct_charge_charge", Rect(10, 30, 120, 190));
  chargeImageView_->setAlpha(0);
  stateImageView_->addSubview(chargeImageView_);
}

void ChargeIntroductView::playSequence() {
  auto plug = plugImageView_, circle = buttonImageView_, screen = chargeImageView_;
  platform::View::animate(
      0.5,
      [plug] {
        plug->setAlpha(1);
        plug->setFrame(Rect(140, kPlugEndY, 40, 110));
      },
      [circle, screen](bool) {
        platform::View::animate(
            0.5, [circle] { circle->setFrame(Rect(90, 70, 20, 20)); },
            [screen](bool) { platform::View::animate(0.5, [screen] { screen->setAlpha(1); }); });
      });
}

// --- Clear page ---------------------------------------------------------------------------------------

ClearIntroductView::ClearIntroductView(const Rect& frame) : IntroductBaseView(frame, "introduct_keyword_clear", false) {
  const double top = keyWordLabel()->frame().maxY() + 20;
  addSubview(introPicture("introduct_clear_back", Rect(40, top, 240, 240)));
  addSubview(introPicture("introduct_clear_shadow", Rect(55, top + 15, 210, 210)));
  largestProgressView_ = std::make_shared<OrbixCircularProgressView>(Rect(60, top + 20, 200, 200));
  largestProgressView_->setStartAngle(static_cast<float>(M_PI / 2));
  largestProgressView_->setClockwise(false);
  largestProgressView_->setRoundedCorners(1);
  largestProgressView_->setThicknessRatio(0.28f);
  largestProgressView_->setTrackTintColor(Color::clearColor());
  largestProgressView_->setProgressTintColor(Color::clearColor());
  largestProgressView_->setProgressTintImage(platform::Image::named("introduct_clear_color"));
  addSubview(largestProgressView_);
  progressLabel_ = std::make_shared<platform::Label>(Rect(60, top + 95, 200, 40));
  progressLabel_->setText("80%");
  progressLabel_->setFont(platform::Font::systemFont(30));
  memoryLabel_ = std::make_shared<platform::Label>(Rect(20, top + 250, 280, 20));
  memoryLabel_->setText(platform::localizedString("introduct_clear_memory"));
  memoryLabel_->setFont(platform::Font::systemFont(13));
  for (const auto& label : {progressLabel_, memoryLabel_}) {
    label->setTextColor(Color::whiteColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setBackgroundColor(Color::clearColor());
    label->setAlpha(0);
    addSubview(label);
  }
}

void ClearIntroductView::playSequence() {
  OrbixCircularProgressView& ring = *largestProgressView_;
  ring.setProgress(ringValue(0), false);
  if (ring.animationDuration() != 0) ring.setAnimationDuration(ring.animationDuration() * 1.19f);
  ring.setProgress(ringValue(0.8f), true);
  auto progress = progressLabel_, memory = memoryLabel_;
  platform::View::animate(0.5, 0.5, {}, [progress, memory] {
    progress->setAlpha(1);
    memory->setAlpha(1);
  });
}

// --- New-clear page -----------------------------------------------------------------------------------

NewClearIntroductView::NewClearIntroductView(const Rect& frame, bool hasStartButton)
    : IntroductBaseView(frame, "introduct_kewword_new_clear", hasStartButton) {
  addSubview(introPicture("introduct_new_clear.png", Rect(50, keyWordLabel()->frame().maxY() + 30, 220, 220), true));
}

void NewClearIntroductView::startNow() {
  if (delegate_) delegate_->newClearIntroductViewWillDismiss();
}

// --- Medal page ---------------------------------------------------------------------------------------

MedalIntroductView::MedalIntroductView(const Rect& frame, bool hasStartButton)
    : IntroductBaseView(frame, "introduct_keyword_medal", hasStartButton) {
  const double top = keyWordLabel()->frame().maxY() + 20;
  lightImageView_ = introPicture("share_light_bg", Rect(40, top, 240, 240));
  addSubview(lightImageView_);
  addSubview(introPicture("introduct_state_medal", Rect(80, top + 40, 160, 160)));
  if (startButton()) {
    if (auto image = UIImage_Skin::imageForName("introduct_medal_start")) {
      startButton()->setBackgroundImage(image->stretchable(70, 20), platform::ControlState::kNormal);
    }
  }
  // The timer holds `this` only as long as the page lives: the member stops it on release.
  timer_.start(kTurnInterval, true, [this](platform::Timer&) { turnLight(); });
}

void MedalIntroductView::turnLight() {
  lightAngle_ = std::remainder(lightAngle_ + M_PI / 180, 2 * M_PI);
  lightImageView_->setTransform(platform::AffineTransform::rotation(lightAngle_));
}

void MedalIntroductView::startRightNow() {
  if (delegate_) delegate_->startRightNowInMedalView();
}
