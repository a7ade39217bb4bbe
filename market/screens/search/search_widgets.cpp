#include "market/screens/search/search_widgets.h"

#include "common/foundation/string_number_texts.h"
#include "market/data/outside/market_reports.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/affine_transform.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/text.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/view_animation.h"

using platform::Color;
using platform::Rect;

namespace {

const Color kHotWordTitleColor = Color::fromRGB255(164, 224, 44);
const Color kSearchPlaceholderColor = Color::fromRGB255(107, 112, 122);

Rect hotWordCell(int index) {
  const int column = index % 3;
  const int row = index / 3;
  return Rect(column * 105 + 2.5, row * 40 + 40, 105, 40);
}

}  // namespace

SearchHotWordView::SearchHotWordView(const Rect& frame) : platform::Control(frame) {}

Color SearchHotWordView::colorFromHex(const std::string& text) {
  std::string digits = text;
  if (!digits.empty() && digits.front() == '#') digits.erase(0, 1);
  const unsigned value = static_cast<unsigned>(NSString_FilePathEx::hexValue(digits));
  return Color::fromRGB255((value >> 16) & 255, (value >> 8) & 255, value & 255);
}

void SearchHotWordView::setHotWordsArray(const platform::Value& words, bool isAnimation) {
  isShowAnimation_ = isAnimation;
  if (!words.isArray() || words.count() <= 8) return;
  const platform::Array& all = words.arrayItems();
  arrHotWordsDataSouce_.assign(all.begin(), all.begin() + kWordCount);
  resetHotWordsView();
}

void SearchHotWordView::resetHotWordsView() {
  if (arrHotWordsDataSouce_.empty()) {
    isEnable_ = false;
    return;
  }
  isEnable_ = true;
  std::vector<std::shared_ptr<platform::View>> old = subviews();
  for (const auto& view : old) view->removeFromSuperview();
  mArrLabels_.clear();
  iSelectedIndex_ = -1;
  setBackgroundColor(Color::clearColor());
  auto title = std::make_shared<platform::Label>(Rect(10, 15, 100, 30));
  title->setText(platform::localizedString("hotword"));
  title->setTextColor(kHotWordTitleColor);
  title->setBackgroundColor(Color::clearColor());
  addSubview(title);
  for (int i = 0; i < static_cast<int>(arrHotWordsDataSouce_.size()); ++i) {
    const platform::Value& word = arrHotWordsDataSouce_[static_cast<std::size_t>(i)];
    auto label = std::make_shared<platform::Label>(hotWordCell(i));
    label->setText(word["kw"].stringValue());
    label->setFont(platform::Font::systemFont(18));
    label->setTextColor(colorFromHex(word["kcl"].stringValue()));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setBackgroundColor(Color::clearColor());
    label->setTag(kLabelTagBase + i);
    label->setAlpha(0);
    addSubview(label);
    mArrLabels_.push_back(label);
    auto button = std::make_shared<platform::Button>(hotWordCell(i));
    button->setTag(kButtonTagBase + i);
    const int tag = kButtonTagBase + i;
    button->addTarget(this, "hotWordButtonClick", [this, tag](platform::Control&) { hotWordButtonClick(tag); },
                      platform::ControlEvent::kTouchUpInside);
    addSubview(button);
  }
  for (std::size_t i = 0; i < mArrLabels_.size(); ++i) {
    std::shared_ptr<platform::Label> label = mArrLabels_[i];
    if (!isShowAnimation_) {
      label->setAlpha(1);
      continue;
    }
    platform::View::animate(0.25, static_cast<double>(i) * 0.08, {.curve = platform::AnimationCurve::EaseOut},
                            [label] { label->setAlpha(1); });
  }
}

void SearchHotWordView::setHidden(bool hidden) {
  platform::Control::setHidden(hidden);
  if (!hidden) resetHotWordsView();
}

Rect SearchHotWordView::reCalcRectFrame(const Rect& place, const std::string& text, double fontSize) const {
  const platform::Size size = text.empty() ? platform::Size() : platform::measureText(text, platform::Font::systemFont(fontSize));
  Rect frame(place.origin.x, place.origin.y, size.width, size.height);
  for (std::size_t index = 0; index < mArrLabels_.size() && index < kWordCount; ++index) {
    const Rect cell = hotWordCell(static_cast<int>(index));
    if (!cell.intersects(frame)) continue;
    if (frame.origin.x > cell.origin.x) {
      frame.origin.x = 300 - size.width;
    } else if (frame.origin.x < cell.origin.x && cell.origin.x > size.width) {
      frame.origin.x = 0;
    } else {
      frame.origin.x = 320 - cell.size.width - 35 - size.width;
    }
  }
  return frame;
}

void SearchHotWordView::hotWordButtonClick(int tag) {
  const int index = tag - kButtonTagBase;
  if (!isEnable_ || index < 0 || index >= static_cast<int>(mArrLabels_.size())) return;
  isEnable_ = false;
  if (auto listener = delegate_.lock()) listener->showActivityWhenSearch();
  iSelectedIndex_ = index;
  std::shared_ptr<platform::Label> touched = mArrLabels_[static_cast<std::size_t>(index)];
  std::vector<std::shared_ptr<platform::Label>> labels = mArrLabels_;
  const platform::Value& word = arrHotWordsDataSouce_[static_cast<std::size_t>(index)];
  strUserSelectedText_ = word["kw"].stringValue();
  ReportManager::sharedSingleton().addClickHotWordReportItem(word["id"].stringValue());
  // Every word fades; the tapped one also grows fourfold, and the search starts when it has grown.
  platform::View::animate(0.25, 0, {.curve = platform::AnimationCurve::EaseIn}, [labels] {
    for (const auto& label : labels) label->setAlpha(0);
  });
  auto zoom = platform::KeyframeAnimation::make("transform");
  zoom->keyTimes = {0, 0.25, 0.5, 0.75, 1};
  zoom->values = {platform::AffineTransform(), platform::AffineTransform::scale(1, 1), platform::AffineTransform::scale(2, 2),
                  platform::AffineTransform::scale(3, 3), platform::AffineTransform::scale(4, 4)};
  zoom->duration = 0.25;
  zoom->repeatCount = 1;
  std::weak_ptr<platform::View> weakSelf = weak_from_this();
  zoom->onStop = [weakSelf](bool) {
    auto self = std::static_pointer_cast<SearchHotWordView>(weakSelf.lock());
    if (!self) return;
    if (auto listener = self->delegate_.lock()) listener->userSelectedHotword(self->strUserSelectedText_);
  };
  touched->layer().addAnimation(*zoom);
}

CustomTextField::CustomTextField(const Rect& frame) : platform::TextField(frame) {}

void CustomTextField::setGreyPlaceholder(std::string text) {
  greyPlaceholder_ = std::move(text);
  setNeedsDisplay();
}

Rect CustomTextField::rightViewRectForBounds(const Rect& bounds) const {
  return Rect(bounds.size.width - kRightViewSide, (bounds.size.height - kRightViewSide) / 2, kRightViewSide,
              kRightViewSide);
}

void CustomTextField::drawRect(platform::GraphicsContext& context, const Rect& rect) {
  platform::TextField::drawRect(context, rect);
  if (hasText() || greyPlaceholder_.empty()) return;
  context.setFillColor(kSearchPlaceholderColor);
  const platform::Font font = platform::Font::systemFont(17);
  const Rect area = placeholderRectForBounds(bounds());
  const double lineHeight = font.lineHeight();
  context.drawText(greyPlaceholder_,
                   Rect(area.origin.x, area.origin.y + (area.size.height - lineHeight) / 2, area.size.width, lineHeight),
                   font);
}
