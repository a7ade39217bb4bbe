/*
 * Lays words out as a cloud and passes the tapped one on. New words pass from setHotWordsArray
 * into resetHotWordsView, which clears the last layout, ranks the slots by distance, places the
 * words one by one and schedules their reveal. Order matters there, since a word is fitted only
 * around the frames already stored in arrUsedRect_. A tap locks the cloud through isEnable_,
 * starts the leave animations and reaches the delegate when the zoom stops. layout_ ties that
 * delayed step to the layout that was tapped.
 */
#include "market/screens/search/search_english_hot_word.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "market/data/outside/market_reports.h"
#include "market/screens/search/search_widgets.h"
#include "platform/foundation/random.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/affine_transform.h"
#include "platform/graphics/text.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/view_animation.h"

using platform::Rect;

namespace {

// Every slot is 130 by 38; only its origin places a word.
constexpr std::array<platform::Point, SearchEnglishHotWord::kSlotCount> kEnglishCloudSlots{{
    {20, 192}, {143, 199}, {53, 229}, {171, 233}, {50, 302}, {161, 301}, {68, 69},
    {130, 79}, {74, 120}, {178, 116}, {60, 164}, {174, 161}, {75, 270}, {167, 271},
}};

constexpr platform::Point kEnglishCloudCentre{120, 150};

// Room kept between two words, so that each reads as a word of its own.
constexpr double kEnglishCloudWordGap = 6;
// Room kept to the cloud's sides: a word moved right ends 20 points from the right side (at x 300),
// and one moved left begins as far from the left side.
constexpr double kEnglishCloudSide = 20;

// The distance is cut to a whole number, so close slots can tie: (143, 199) is 54.1 away and (74,
// 120) is 54.9, and both count as 54.
int englishCloudDistance(platform::Point origin) {
  const double dx = origin.x - kEnglishCloudCentre.x;
  const double dy = origin.y - kEnglishCloudCentre.y;
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// The remainder turns a raw 32-bit draw into one of three cases: 7 leaves 1 and centres the text.
platform::TextAlignment englishCloudAlignment(std::uint32_t draw) {
  switch (draw % 3) {
    case 0:
      return platform::TextAlignment::Left;
    case 1:
      return platform::TextAlignment::Center;
    default:
      return platform::TextAlignment::Right;
  }
}

}  // namespace

SearchEnglishHotWord::SearchEnglishHotWord(const Rect& frame) : platform::Control(frame) {
  // Distances depend only on the fixed slots, so they are worked out once here; clearData resets
  // nInUse and leaves them alone.
  for (int slot = 0; slot < kSlotCount; ++slot) slotStates_[slot].nCircleId = englishCloudDistance(kEnglishCloudSlots[slot]);
}

// Reveals still waiting are registered under this object and are dropped with it.
SearchEnglishHotWord::~SearchEnglishHotWord() { platform::cancelPerformRequests(this); }

// A slot outside 0 to 13 throws std::out_of_range; -1, the "none free" answer of
// findMostValueablePoint, becomes a huge index and throws too.
platform::Point SearchEnglishHotWord::slotOrigin(int slot) { return kEnglishCloudSlots.at(static_cast<std::size_t>(slot)); }

double SearchEnglishHotWord::fontSizeOf(const platform::Value& word) {
  const double size = word["ksi"].doubleValue();
  // std::clamp would hand a NaN straight through to the text measuring. Infinity also ends up at
  // the smallest size here, while a finite 55 is clamped to 40.
  if (!std::isfinite(size)) return kSmallestFontSize;
  return std::clamp(size, kSmallestFontSize, kLargestFontSize);
}

void SearchEnglishHotWord::setHotWordsArray(const platform::Value& words) {
  if (!words.isArray()) return;
  const platform::Array& all = words.arrayItems();
  // The cut keeps every word index inside the arrays of kSlotCount entries: of 20 words, the first
  // 14 stay. An empty array is accepted and leaves an empty, disabled cloud.
  arrHotWordsDataSouce_.assign(all.begin(), all.begin() + static_cast<long>(std::min<std::size_t>(all.size(), kSlotCount)));
  resetHotWordsView();
}

void SearchEnglishHotWord::clearData() {
  // Works on a copy of the list, because each removal changes the view's own list of subviews.
  std::vector<std::shared_ptr<platform::View>> old = subviews();
  for (const auto& view : old) view->removeFromSuperview();
  platform::cancelPerformRequests(this);
  iSelectedIndex_ = -1;
  for (RectFlagEnglish& state : slotStates_) state.nInUse = -1;
  mArrLabels_.clear();
  usedSlots_.clear();
}

// The strict comparison lets the lower slot win a tie: slots 1 and 8 are both at distance 54, so
// slot 1 is returned first and slot 8 by the next call.
int SearchEnglishHotWord::findMostValueablePoint() {
  int nearest = -1;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (slotStates_[slot].nInUse != -1) continue;
    if (nearest < 0 || slotStates_[slot].nCircleId < slotStates_[nearest].nCircleId) nearest = slot;
  }
  if (nearest >= 0) slotStates_[nearest].nInUse = 1;
  return nearest;
}

// Fills arrNeededRect_ with the nearest slots in rising distance, as many as there are words. Each
// call marks its slot taken, which is what makes the next call move on; three words give slots 1,
// 8 and 11.
void SearchEnglishHotWord::prepareRect() {
  const auto count = static_cast<int>(arrHotWordsDataSouce_.size());
  for (int index = 0; index < count; ++index) arrNeededRect_[index] = findMostValueablePoint();
  // The marks served only the ranking. They are released so that takeSlotForWord can use the same
  // flags for the slots really given out.
  for (RectFlagEnglish& state : slotStates_) state.nInUse = -1;
}

void SearchEnglishHotWord::resetHotWordsView() {
  // Raised before the old views go, so that a zoom which stops because of their removal already
  // carries an outdated number.
  ++layout_;
  clearData();
  if (arrHotWordsDataSouce_.empty()) {
    isEnable_ = false;
    return;
  }
  isEnable_ = true;
  prepareRect();
  // Frames of the previous layout would otherwise count as obstacles for the new words.
  arrUsedRect_.fill(Rect());
  for (int index = 0; index < static_cast<int>(arrHotWordsDataSouce_.size()); ++index) layWord(index);
  startShowLabelAnimation();
}

// The first four words draw among the nearest slots at random; the rest take the nearest left.
int SearchEnglishHotWord::takeSlotForWord(int index, int wordCount) {
  int slot = -1;
  if (index < 4) {
    do {
      // The loop ends because word number index finds only index slots taken out of wordCount,
      // which is larger. In the tightest case, the last of four words, one slot in four is free,
      // so about four draws are needed on average.
      slot = arrNeededRect_[platform::random::arc4randomUniform(static_cast<std::uint32_t>(wordCount))];
    } while (slotStates_[slot].nInUse != -1);
  } else {
    for (int candidate = 0; candidate < wordCount && slot < 0; ++candidate) {
      if (slotStates_[arrNeededRect_[candidate]].nInUse == -1) slot = arrNeededRect_[candidate];
    }
  }
  slotStates_[slot].nInUse = 1;
  return slot;
}

// Only x is changed in this pass, and the moved frame is what the following words are compared
// with. Two words with the same x are not moved here; the final check sends them to
// nearestFreeFrame.
Rect SearchEnglishHotWord::reCalcRectFrame(int slot, const std::string& text, double fontSize) const {
  const platform::Size size = text.empty() ? platform::Size() : platform::measureText(text, platform::Font::systemFont(fontSize));
  const platform::Point origin = slotOrigin(slot);
  Rect frame(origin.x, origin.y, size.width, size.height);
  for (const Rect& used : arrUsedRect_) {
    // A word that took no room is no obstacle, and later words are still compared.
    if (used.size.width <= 0 || !used.intersects(frame)) continue;
    if (frame.origin.x > used.origin.x) {
      frame.origin.x = 300 - frame.size.width;
    } else if (frame.origin.x < used.origin.x) {
      // Take an earlier word at x 174 and a new one at x 60. At width 130 it fits, since 168 >=
      // 150, and goes to x 20. At width 150 it does not, since 168 < 170; with an earlier word 60
      // wide it goes to 285 - 60 - 150 = 75, still covers that word and is left to
      // nearestFreeFrame.
      const bool roomOnTheLeft = used.origin.x - kEnglishCloudWordGap >= kEnglishCloudSide + frame.size.width;
      frame.origin.x = roomOnTheLeft ? kEnglishCloudSide : 285 - used.size.width - frame.size.width;
    }
  }
  // A move aside can land on a word compared before it, or past the cloud's edge.
  return isFreeFrame(frame) ? frame : nearestFreeFrame(frame.size, origin);
}

Rect SearchEnglishHotWord::wordArea() const { return bounds().insetBy(kEnglishCloudSide, 0); }

// Stricter than the test in reCalcRectFrame, as earlier words are grown by the gap on all sides: a
// word 3 points from another passes there and fails here. nearestFreeFrame proposes places exactly
// one gap away, so touching edges must not count as intersecting.
bool SearchEnglishHotWord::isFreeFrame(const Rect& frame) const {
  if (!wordArea().contains(frame)) return false;
  return std::none_of(arrUsedRect_.begin(), arrUsedRect_.end(), [&](const Rect& used) {
    return used.size.width > 0 && used.insetBy(-kEnglishCloudWordGap, -kEnglishCloudWordGap).intersects(frame);
  });
}

// A free place has its edges against the cloud's or, a gap away, against an earlier word's; the
// nearest one to the slot wins, the first found on a tie, so that a layout repeats for its draws.
Rect SearchEnglishHotWord::nearestFreeFrame(platform::Size size, platform::Point slot) const {
  const Rect area = wordArea();
  // The slot's own coordinates come first, so its x and y are also tried in combination with the
  // edges of other words.
  std::vector<double> xs{slot.x, area.minX(), area.maxX() - size.width};
  std::vector<double> ys{slot.y, area.minY(), area.maxY() - size.height};
  for (const Rect& used : arrUsedRect_) {
    if (used.size.width <= 0) continue;
    xs.insert(xs.end(), {used.maxX() + kEnglishCloudWordGap, used.minX() - kEnglishCloudWordGap - size.width});
    ys.insert(ys.end(), {used.maxY() + kEnglishCloudWordGap, used.minY() - kEnglishCloudWordGap - size.height});
  }
  std::optional<Rect> nearest;
  double nearestDistance = 0;
  for (double y : ys) {
    for (double x : xs) {
      const Rect candidate(x, y, size.width, size.height);
      const double distance = std::hypot(x - slot.x, y - slot.y);
      // The cheap distance test runs first and spares the comparison with all earlier words for
      // places that could not win. With 13 earlier words there are 29 x values and 29 y values,
      // 841 places in all.
      if ((!nearest || distance < nearestDistance) && isFreeFrame(candidate)) {
        nearest = candidate;
        nearestDistance = distance;
      }
    }
  }
  if (nearest) return *nearest;
  // No place is free: the word stays at its slot, kept inside the cloud as far as it fits.
  const double x = std::clamp(slot.x, area.minX(), std::max(area.minX(), area.maxX() - size.width));
  // The inner max keeps the upper bound from dropping below the lower one, where std::clamp is
  // undefined. A word larger than the area therefore starts at its near edge and runs over the far
  // one.
  const double y = std::clamp(slot.y, area.minY(), std::max(area.minY(), area.maxY() - size.height));
  return Rect(x, y, size.width, size.height);
}

// A word without text still gets a slot, a label and a button, so that one index fits the words,
// labels, frames and tags alike.
void SearchEnglishHotWord::layWord(int index) {
  const platform::Value& word = arrHotWordsDataSouce_[static_cast<std::size_t>(index)];
  const int slot = takeSlotForWord(index, static_cast<int>(arrHotWordsDataSouce_.size()));
  usedSlots_.push_back(slot);
  const double fontSize = fontSizeOf(word);
  const std::string text = word["kw"].isText() ? word["kw"].text() : std::string();
  const Rect frame = reCalcRectFrame(slot, text, fontSize);
  // Stored before the next word is laid, which has to keep clear of it.
  arrUsedRect_[static_cast<std::size_t>(index)] = frame;
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(platform::Font::systemFont(fontSize));
  label->setText(text);
  label->setTextColor(SearchHotWordView::colorFromHex(word["kcl"].stringValue()));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextAlignment(englishCloudAlignment(platform::random::arc4random()));
  label->setAlpha(0);
  label->setTag(kLabelTagBase + index);
  addSubview(label);
  mArrLabels_.push_back(label);
  // The button has the label's frame and is added after it, so it lies on top and receives the
  // tap.
  auto button = std::make_shared<platform::Button>(frame);
  button->setTag(kButtonTagBase + index);
  const int tag = kButtonTagBase + index;
  // The cloud holds the button as a subview, so a strong reference in the handler would keep both
  // alive. It also means the cloud must be owned by a shared_ptr when words are laid, or taps find
  // nothing to call.
  std::weak_ptr<platform::View> weak = weak_from_this();
  button->addTarget(this, "hotWordButtonClick:", [weak, tag](platform::Control&) {
    if (auto cloud = std::static_pointer_cast<SearchEnglishHotWord>(weak.lock())) cloud->hotWordButtonClick(tag);
  }, platform::ControlEvent::kTouchUpInside);
  addSubview(button);
}

// Each word shows at once, 80 ms after the one before it.
void SearchEnglishHotWord::startShowLabelAnimation() {
  for (std::size_t index = 0; index < mArrLabels_.size(); ++index) {
    std::weak_ptr<platform::Label> label = mArrLabels_[index];
    // The first word has no delay and the fourteenth waits 13 * 0.08 = 1.04 seconds. The requests
    // are made in the cloud's name, which lets clearData cancel those of an abandoned layout.
    platform::performAfterDelay(weak_from_this(), "showAnimationWithLabel:", platform::Value(static_cast<std::int64_t>(index)),
                                static_cast<double>(index) * kShowStepSeconds, [label] {
                                  if (auto shown = label.lock()) shown->setAlpha(1);
                                });
  }
}

void SearchEnglishHotWord::hotWordButtonClick(int tag) {
  const int index = tag - kButtonTagBase;
  if (!isEnable_ || index < 0 || index >= static_cast<int>(mArrLabels_.size())) return;
  // Further taps are ignored from here on; only resetHotWordsView with at least one word enables
  // the cloud again.
  isEnable_ = false;
  iSelectedIndex_ = index;
  const platform::Value& word = arrHotWordsDataSouce_[static_cast<std::size_t>(index)];
  // Kept in a member because the delegate is told only after the animation, whereas the click
  // report goes out at once.
  strUserSelectedText_ = word["kw"].stringValue();
  startHiddenAnimation();
  ReportManager::sharedSingleton().addClickHotWordReportItem(word["id"].stringValue());
}

void SearchEnglishHotWord::startHiddenAnimation() {
  const std::shared_ptr<platform::Label> selected = mArrLabels_[static_cast<std::size_t>(iSelectedIndex_)];
  for (const auto& label : mArrLabels_) {
    if (label == selected) hiddenSelectedAnimationWithLabel(*label);
    // There is no else: the tapped label fades as well while it grows.
    hiddenUnselectedAnimationWithLabel(label);
  }
}

// The tapped word grows fourfold; when the growth stops the word goes to the delegate.
void SearchEnglishHotWord::hiddenSelectedAnimationWithLabel(platform::Label& label) {
  auto zoom = platform::KeyframeAnimation::make("transform");
  zoom->keyTimes = {0, 0.25, 0.5, 0.75, 1};
  // The first two values are both normal size, so the word holds still for the first quarter,
  // about 0.06 seconds, before it reaches double size at the halfway point.
  zoom->values = {platform::AffineTransform(), platform::AffineTransform::scale(1, 1), platform::AffineTransform::scale(2, 2),
                  platform::AffineTransform::scale(3, 3), platform::AffineTransform::scale(4, 4)};
  zoom->duration = kLeaveSeconds;
  zoom->repeatCount = 1;
  std::weak_ptr<platform::View> weak = weak_from_this();
  const int layout = layout_;
  // The flag passed in is ignored, so an interrupted zoom hands over too, provided its layout is
  // still the current one.
  zoom->onStop = [weak, layout](bool) {
    if (auto cloud = std::static_pointer_cast<SearchEnglishHotWord>(weak.lock())) cloud->handOver(layout);
  };
  label.layer().addAnimation(*zoom);
}

void SearchEnglishHotWord::hiddenUnselectedAnimationWithLabel(const std::shared_ptr<platform::Label>& label) {
  std::weak_ptr<platform::Label> fading = label;
  platform::View::animate(kLeaveSeconds, 0, {.curve = platform::AnimationCurve::EaseIn}, [fading] {
    if (auto shown = fading.lock()) shown->setAlpha(0);
  });
}

// Only the layout the tap belonged to hands its word over, and only once.
void SearchEnglishHotWord::handOver(int layout) {
  if (layout != layout_) return;
  // Raised before the call, so the delegate may set new words from inside it and a second stop of
  // the same zoom finds a stale number.
  ++layout_;
  if (auto listener = delegate_.lock()) listener->userSelectedHotword(strUserSelectedText_);
}
