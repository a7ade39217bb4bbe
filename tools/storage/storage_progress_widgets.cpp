#include "tools/storage/storage_progress_widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/widgets/digit_helper.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "tools/storage/storage_helper.h"

namespace {

constexpr std::uint64_t kStorageGigabyteFigureBytes = 1048576000;
const platform::Color kStorageGrey = platform::Color::fromRGB255(128, 128, 128);

std::shared_ptr<platform::View> storageDigitContainer(platform::View& owner) {
  auto container = std::make_shared<platform::View>(owner.bounds());
  container->setBackgroundColor(platform::Color::clearColor());
  owner.addSubview(container);
  return container;
}

std::shared_ptr<platform::Label> storageCaption(const platform::Rect& frame, const char* key, const platform::Font& font) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(font);
  label->setTextColor(kStorageGrey);
  label->setAdjustsFontSizeToFitWidth(true);
  label->setText(platform::localizedString(key));
  return label;
}

void moveDown(platform::View& view, double dx, double dy) {
  platform::Rect frame = view.frame();
  frame.origin.x += dx;
  frame.origin.y += dy;
  view.setFrame(frame);
}

// How far a figure's digits move down, by screen and system: from iOS 7 on the 4-inch screen's
// figure stays and the shorter screen's rises; earlier systems give each screen its own shift.
struct StorageDigitsShift {
  double tallFromIos7, shortFromIos7, tallBefore, shortBefore;
};

double storageDigitsShift(const StorageDigitsShift& shift) {
  const bool tall = common::isIphone5orTouch5();
  if (common::isIos7Later()) return tall ? shift.tallFromIos7 : shift.shortFromIos7;
  return tall ? shift.tallBefore : shift.shortBefore;
}

constexpr StorageDigitsShift kPercentDigitsShift{0, -17, 7, -8};
constexpr StorageDigitsShift kMegabyteDigitsShift{0, -18, 9, -5};
constexpr StorageDigitsShift kGigabyteDigitsShift{0, -18, -8, -2};

constexpr double kStorageFigureHeight = 141;
constexpr double kStorageFigureUnitGap = 10;
constexpr double kStorageFigureMargin = 10;

// The digit layouts give each character a wide box at a fixed place and draw it centred there, and
// the point a smaller face in a narrow box: in the rounded font's own widths the digits ran into
// each other and into the point, and the point's box cut it. Lays each character of the text
// edge to edge at its own advance from the left, the point in the digits' face so that it stands
// on their baseline, the face made smaller when the figure would be wider than the room; returns
// where the last one ends.
double layoutStorageFigure(platform::View& container, const std::string& text, double fontSize,
                           std::optional<platform::Color> color, double room) {
  platform::Font font = platform::Font::named(DigitHelper::kFontName, fontSize);
  // Each character in its own label: the figure is as wide as their advances together.
  double natural = 0;
  for (char character : text) natural += platform::measureText(std::string(1, character), font).width;
  if (natural > room && natural > 0) font = platform::Font::named(DigitHelper::kFontName, std::floor(fontSize * room / natural));
  double x = 0;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const double width = platform::measureText(text.substr(index, 1), font).width;
    container.addSubview(DigitHelper::getDigitImageView(text, static_cast<int>(index),
                                                        platform::Rect(x, 0, width, kStorageFigureHeight), font, color));
    x += width;
  }
  return x;
}

// The unit beside a figure, as wide as its text, so that its box ends where its text does.
std::shared_ptr<platform::Label> storageUnit(double x, double y, const char* text) {
  auto unit = DigitHelper::getUnitLabel(platform::Rect(x, y, 84, 88), text);
  platform::Rect frame = unit->frame();
  frame.size.width = platform::measureText(text, unit->font()).width;
  unit->setFrame(frame);
  return unit;
}

// The face size the digit layouts give a figure of this many characters.
double storageFigureFontSize(std::size_t length, bool withPoint) {
  if (withPoint) return length <= 3 ? 130 : (length == 4 ? 115 : 100);
  return length <= 2 ? 130 : 115;
}

// Where a label's text is drawn across it, in the figure's coordinates.
void widenByDrawnText(const platform::Label& label, const platform::View& figure, double& left, double& right) {
  if (label.text().empty() || label.isHidden()) return;
  const double box = label.bounds().size.width;
  const double width = std::min(platform::measureText(label.text(), label.fontForDrawing()).width, box);
  double x = 0;
  if (label.textAlignment() == platform::TextAlignment::Center) x = (box - width) / 2;
  if (label.textAlignment() == platform::TextAlignment::Right) x = box - width;
  const platform::Rect drawn = label.convertRectToView(platform::Rect(x, 0, width, 1), &figure);
  left = std::min(left, drawn.minX());
  right = std::max(right, drawn.maxX());
}

// The digit layouts place each digit in a wide box at fixed places; with the rounded font's own
// glyph widths the figure, its unit and caption as a whole sit off the middle. Moves the figure's
// parts together so that what is drawn is centred across the view.
void centreDrawnFigure(platform::View& figure) {
  double left = std::numeric_limits<double>::max();
  double right = std::numeric_limits<double>::lowest();
  for (const auto& part : figure.subviews()) {
    if (const auto* label = dynamic_cast<const platform::Label*>(part.get())) widenByDrawnText(*label, figure, left, right);
    for (const auto& digit : part->subviews()) {
      if (const auto* label = dynamic_cast<const platform::Label*>(digit.get())) widenByDrawnText(*label, figure, left, right);
    }
  }
  if (right <= left) return;
  const double shift = (figure.bounds().size.width - (right - left)) / 2 - left;
  for (const auto& part : figure.subviews()) moveDown(*part, shift, 0);
}

// Whether a shown label can take a fresh one's look: what a figure's parts set once is the same.
bool sameLabelKind(const platform::Label& shown, const platform::Label& fresh) {
  return shown.textAlignment() == fresh.textAlignment() &&
         shown.adjustsFontSizeToFitWidth() == fresh.adjustsFontSizeToFitWidth() &&
         shown.backgroundColor() == fresh.backgroundColor();
}

// Whether the shown views are the fresh ones' kinds in the same order, down through their parts.
bool sameFigureShape(const platform::View& shown, const platform::View& fresh) {
  const auto& shownParts = shown.subviews();
  const auto& freshParts = fresh.subviews();
  if (shownParts.size() != freshParts.size()) return false;
  for (std::size_t index = 0; index < shownParts.size(); ++index) {
    const auto* shownLabel = dynamic_cast<const platform::Label*>(shownParts[index].get());
    const auto* freshLabel = dynamic_cast<const platform::Label*>(freshParts[index].get());
    if ((shownLabel == nullptr) != (freshLabel == nullptr)) return false;
    const bool same = shownLabel ? sameLabelKind(*shownLabel, *freshLabel)
                                 : sameFigureShape(*shownParts[index], *freshParts[index]);
    if (!same) return false;
  }
  return true;
}

// Gives the shown views the fresh ones' texts, faces, colours, places and opacity, setting only what
// differs, so that a label left as it was keeps its drawing.
void takeFigureLook(platform::View& shown, const platform::View& fresh) {
  if (shown.frame() != fresh.frame()) shown.setFrame(fresh.frame());
  if (shown.alpha() != fresh.alpha()) shown.setAlpha(fresh.alpha());
  if (auto* label = dynamic_cast<platform::Label*>(&shown)) {
    const auto& freshLabel = static_cast<const platform::Label&>(fresh);
    label->setText(freshLabel.text());
    if (!(label->font() == freshLabel.font())) label->setFont(freshLabel.font());
    if (!(label->textColor() == freshLabel.textColor())) label->setTextColor(freshLabel.textColor());
  }
  for (std::size_t index = 0; index < shown.subviews().size(); ++index) {
    takeFigureLook(*shown.subviews()[index], *fresh.subviews()[index]);
  }
}

// Shows the figure laid out on a detached view of the owner's bounds. A count beats up to a hundred
// times a second and most beats change one digit: the shown labels take the fresh figure's look
// where its parts match, since each new label would be drawn whole anew; otherwise the fresh
// parts replace the shown ones.
void showFigure(platform::View& owner, platform::View& fresh) {
  if (sameFigureShape(owner, fresh)) {
    for (std::size_t index = 0; index < owner.subviews().size(); ++index) {
      takeFigureLook(*owner.subviews()[index], *fresh.subviews()[index]);
    }
    return;
  }
  DigitHelper::resetDigits(owner);
  const std::vector<std::shared_ptr<platform::View>> parts = fresh.subviews();
  for (const auto& part : parts) owner.addSubview(part);
}

}  // namespace

// --- Free space --------------------------------------------------------------------------------------

void FreeSpaceView::updateDisplayingValue(std::uint64_t bytes) {
  DigitHelper::resetDigits(*this);
  const bool tall = common::isIphone5orTouch5();
  const bool ios7 = common::isIos7Later();
  const double mby = ios7 ? (tall ? 6 : 24) : (tall ? -1 : 13);
  const double ay = ios7 ? (tall ? 71 : 89) : (tall ? 64 : 78);
  const bool megabytes = bytes < kStorageGigabyteFigureBytes;
  shownText_ = megabytes ? platform::format("%d", {static_cast<int>(bytes >> 20)})
                         : platform::format("%.1f", {static_cast<double>(StorageHelper::getSpaceInGB(bytes))});
  // Where the unit and the caption stand, and the caption's width, by the figure's length.
  struct Layout {
    double unitY, captionY, captionWidth;
  };
  Layout layout{};
  const std::size_t length = shownText_.size();
  if (megabytes && length == 1) {
    layout = {mby - 5, ay, 125};
  } else if (megabytes && length == 2) {
    layout = {mby - 5, ay, 110};
  } else if (megabytes && length == 3) {
    layout = {mby - 3, ay - 3, 60};
  } else if (!megabytes && length == 3) {
    layout = {mby, ay, 70};
  } else if (!megabytes && length == 4) {
    layout = {mby - 5, ay - 5, 70};
  } else if (!megabytes && length == 5) {
    layout = {mby, ay - 5, 55};
  } else {
    return;
  }
  auto container = storageDigitContainer(*this);
  auto unit = storageUnit(0, layout.unitY, megabytes ? "MB" : "GB");
  const double room = bounds().width() - 2 * kStorageFigureMargin - kStorageFigureUnitGap -
                      std::max(unit->frame().width(), layout.captionWidth);
  const double unitX =
      layoutStorageFigure(*container, shownText_, storageFigureFontSize(length, !megabytes), std::nullopt, room) +
      kStorageFigureUnitGap;
  moveDown(*unit, unitX, 0);
  addSubview(unit);
  addSubview(storageCaption(platform::Rect(unitX, layout.captionY, layout.captionWidth, 23), "storageClean_canUse",
                            platform::Font::named("Helvetica-Light", 19)));
  centreDrawnFigure(*this);
}

// --- Detecting bar -------------------------------------------------------------------------------------

DetectingBarView::DetectingBarView(const platform::Rect& frame) : View(frame) {
  iconView_ = std::make_shared<platform::ImageView>(platform::Rect(0, 0, kIconSide, kIconSide));
  addSubview(iconView_);
  textLabel_ = std::make_shared<platform::Label>(platform::Rect(5, 1, 150, 18));
  textLabel_->setFont(platform::Font::systemFont(16));
  textLabel_->setTextColor(kStorageGrey);
  textLabel_->setTextAlignment(platform::TextAlignment::Center);
  textLabel_->setBackgroundColor(platform::Color::clearColor());
  addSubview(textLabel_);
}

void DetectingBarView::updateLabel(const std::string& text) {
  textLabel_->setText(text);
  const double width = textLabel_->sizeThatFits({1000, 18}).width;
  const double iconX = (bounds().size.width - (kIconSide + width + kIconGap)) / 2;
  iconView_->setFrame(platform::Rect(iconX, iconView_->frame().origin.y, kIconSide, kIconSide));
  textLabel_->setFrame(platform::Rect(iconX + kIconSide + kIconGap, 1, width, 18));
  setHidden(false);
}

void DetectingBarView::fireAnimatingBar() {
  if (timer_.isRunning()) return;
  timer_.start(kToggleSeconds, true, [this](platform::Timer&) { toggleDetectingBarView(); });
}

void DetectingBarView::toggleDetectingBarView() {
  iconView_->setImage(UIImage_Skin::imageForName(barImageFlag_ ? "detectingBar2.png" : "detectingBar1.png"));
  barImageFlag_ = !barImageFlag_;
}

void DetectingBarView::showDetectingState() {
  updateLabel(platform::localizedString("storageClean_isChecking"));
  fireAnimatingBar();
}

void DetectingBarView::showDetectedState() {
  updateLabel(platform::localizedString("storageClean_checkComplete"));
  releaseTimer();
}

void DetectingBarView::showLongAnimatingText(const std::string& text) {
  updateLabel(text);
  fireAnimatingBar();
}

void DetectingBarView::showCleaningState() { showLongAnimatingText(platform::localizedString("storageClean_wasScaningRubishFile")); }
void DetectingBarView::showDeletingState() { showLongAnimatingText(platform::localizedString("storageClean_wasDeleteRubishFile")); }

void DetectingBarView::hideAndStop() {
  releaseTimer();
  setHidden(true);
}

// --- Percentage run -----------------------------------------------------------------------------------

void ScanningPercentageView::runTo(int percent, double duration, std::function<void(bool)> completion) {
  countingPercent_ = 0;
  expectedPercent_ = std::max(1, percent);
  duration_ = duration;
  completion_ = std::move(completion);
  startTimer();
}

void ScanningPercentageView::resume() {
  if (!isComplete_ && expectedPercent_ > 0) startTimer();
}

void ScanningPercentageView::startTimer() {
  timer_.start(duration_ / expectedPercent_, true, [this](platform::Timer&) { updateValue(); });
}

void ScanningPercentageView::updateValue() {
  displayPercent(countingPercent_);
  if (countingPercent_ < expectedPercent_) {
    ++countingPercent_;
    return;
  }
  timer_.stop();
  if (isComplete_) return;
  isComplete_ = true;
  platform::performAfterDelay(weak_from_this(), "triggerCompletion", {}, 0, [this] {
    if (completion_) completion_(true);
  });
}

void ScanningPercentageView::displayPercent(int percent) {
  DigitHelper::resetDigits(*this);
  if (percent < 0 || percent > 100) return;
  auto container = storageDigitContainer(*this);
  const std::string text = platform::format("%d", {percent});
  auto unit = storageUnit(0, percent == 100 ? 32 : 35, "%");
  const double unitWidth = unit->frame().width();
  const double room = bounds().width() - 2 * kStorageFigureMargin - kStorageFigureUnitGap - unitWidth;
  const double figureWidth =
      layoutStorageFigure(*container, text, storageFigureFontSize(text.size(), false), std::nullopt, room);
  moveDown(*unit, figureWidth + kStorageFigureUnitGap, 0);
  container->addSubview(unit);
  // The figure and its sign together in the middle.
  moveDown(*container, (bounds().width() - (figureWidth + kStorageFigureUnitGap + unitWidth)) / 2,
           storageDigitsShift(kPercentDigitsShift));
}

// --- Count-down ---------------------------------------------------------------------------------------

std::optional<platform::Color> SpaceCountDownView::startingColor(int megabytes) {
  if (megabytes >= 51) return platform::Color::fromRGB255(211, 48, 45);
  if (megabytes >= 21) return platform::Color::fromRGB255(241, 122, 17);
  return std::nullopt;
}

void SpaceCountDownView::updateInitialDisplay(std::uint64_t bytes) {
  if (bytes >= kStorageGigabyteFigureBytes) {
    DigitHelper::resetDigits(*this);
    displayGB(*this, StorageHelper::getSpaceInGB(bytes));
    return;
  }
  const int megabytes = StorageHelper::getSpaceCleanedInMB(bytes);
  originColor_ = startingColor(megabytes);
  if (!originColor_) DigitHelper::resetDigits(*this);
  displayMB(*this, megabytes, originColor_);
}

void SpaceCountDownView::countDownMBFrom(int megabytes, std::function<void(bool)> completion) {
  countingMB_ = std::max(1, megabytes);
  showMBFlag_ = true;
  completion_ = std::move(completion);
  speed_ = static_cast<float>(3.0f / static_cast<float>(countingMB_));
  startTimer(1.0);
}

void SpaceCountDownView::countDownGBFrom(float gigabytes, std::function<void(bool)> completion) {
  countingGB_ = gigabytes;
  showMBFlag_ = false;
  completion_ = std::move(completion);
  speed_ = 3.0 / std::max(1.0, std::floor(static_cast<double>(gigabytes) * 10));
  startTimer(1.0);
}

// The timer is made at once and held back from the loop for the delay: it first fires when the delay
// is over, or one interval on when that is later. Being the running timer from the start, a stop
// within the delay holds the count before its first beat.
void SpaceCountDownView::startTimer(double delay) {
  timer_.start(speed_, true, [this](platform::Timer&) { showMBFlag_ ? updateMBValue() : updateGBValue(); });
  if (delay > 0) timer_->setFireDate(std::max(timer_->fireDate(), platform::nowSince1970() + delay));
}

void SpaceCountDownView::resume() { startTimer(0); }

void SpaceCountDownView::updateMBValue() {
  ++countDownTime_;
  auto fresh = std::make_shared<platform::View>(bounds());
  displayMB(*fresh, countingMB_, std::nullopt);
  const std::shared_ptr<platform::View> copy = originColor_ ? displayMB(*fresh, countingMB_, originColor_) : nullptr;
  const auto copyIndex = static_cast<std::size_t>(
      std::find(fresh->subviews().begin(), fresh->subviews().end(), copy) - fresh->subviews().begin());
  showFigure(*this, *fresh);
  if (copy) {
    std::shared_ptr<platform::View> shownCopy = subviews()[copyIndex];
    const double alpha = 1 - speed_ * countDownTime_ / 3;
    if (speed_ > 0.3) {
      platform::View::animate(speed_, [shownCopy, alpha] { shownCopy->setAlpha(alpha); });
    } else {
      shownCopy->setAlpha(alpha);
    }
  }
  if (countingMB_ <= 0) {
    countingMB_ = 0;
    countDownTime_ = 0;
    originColor_.reset();
    finish();
    return;
  }
  --countingMB_;
}

void SpaceCountDownView::updateGBValue() {
  auto fresh = std::make_shared<platform::View>(bounds());
  displayGB(*fresh, countingGB_);
  showFigure(*this, *fresh);
  if (std::fabs(countingGB_) < 0.00001f || countingGB_ < 0) {
    countingGB_ = 0;
    finish();
    return;
  }
  countingGB_ = platform::Value(platform::format("%.1f", {static_cast<double>(countingGB_) - 0.1})).floatValue();
}

void SpaceCountDownView::finish() {
  timer_.stop();
  platform::performAfterDelay(weak_from_this(), "triggerCompletion", {}, 0.5, [this] {
    if (completion_) completion_(true);
  });
}

std::shared_ptr<platform::View> SpaceCountDownView::displayMB(platform::View& target, int megabytes,
                                                              std::optional<platform::Color> color) {
  if (megabytes < 0 || megabytes > 999) return nullptr;
  auto container = storageDigitContainer(target);
  shownText_ = platform::format("%d", {megabytes});
  const bool threeDigits = megabytes >= 100;
  const double unitX = threeDigits ? 231 : 222;
  // The figure ends a gap before the unit.
  const double width = layoutStorageFigure(*container, shownText_, storageFigureFontSize(shownText_.size(), false), color,
                                           unitX - kStorageFigureUnitGap - kStorageFigureMargin);
  moveDown(*container, unitX - kStorageFigureUnitGap - width, storageDigitsShift(kMegabyteDigitsShift));
  target.addSubview(storageUnit(unitX, 10, "MB"));
  const double captionWidth = std::min(threeDigits ? 70.0 : 100.0, target.bounds().width() - unitX);
  target.addSubview(storageCaption(platform::Rect(unitX, threeDigits ? 70 : 75, captionWidth, 23), "storageClean_rubbish",
                            platform::Font::systemFont(17)));
  return container;
}

void SpaceCountDownView::displayGB(platform::View& target, float gigabytes) {
  auto container = storageDigitContainer(target);
  target.addSubview(storageCaption(platform::Rect(235, 78, 80, 23), "storageClean_rubbish", platform::Font::systemFont(17)));
  target.addSubview(storageUnit(235, 13, "GB"));
  const bool zero = std::fabs(gigabytes) < 0.00001f;
  shownText_ = zero ? "0" : platform::format("%.1f", {static_cast<double>(gigabytes)});
  if (shownText_.size() > 5) return;
  // The figure ends a gap before the unit.
  const double width = layoutStorageFigure(*container, shownText_, storageFigureFontSize(shownText_.size(), !zero),
                                           std::nullopt, 235 - kStorageFigureUnitGap - kStorageFigureMargin);
  moveDown(*container, 235 - kStorageFigureUnitGap - width, storageDigitsShift(kGigabyteDigitsShift));
}
