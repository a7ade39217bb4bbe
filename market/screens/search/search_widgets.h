#pragma once
// The market search screens' widgets: the hot-word panel (a title and nine words in a three-column
// grid, each in its own colour, faded in one after another; a touch zooms the word away, sends the
// click report and then names the word to search; one touch per rebuild) and the search bar's text
// field (grey placeholder, a small clear button at its right edge). The delegate is held weakly.
// Main thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/graphics/color.h"
#include "platform/ui/control.h"
#include "platform/ui/text_field.h"

namespace platform {
class Label;
}

class SearchHotWordViewDelegate {
 public:
  virtual ~SearchHotWordViewDelegate() = default;
  virtual void showActivityWhenSearch() = 0;
  virtual void userSelectedHotword(const std::string& word) = 0;
};

class SearchHotWordView : public platform::Control {
 public:
  static constexpr int kWordCount = 9;
  static constexpr int kLabelTagBase = 100000;
  static constexpr int kButtonTagBase = 200000;

  explicit SearchHotWordView(const platform::Rect& frame);

  // Only an array of more than 8 words replaces the words (by its first nine) and rebuilds.
  void setHotWordsArray(const platform::Value& words, bool isAnimation);
  void resetHotWordsView();
  void setHidden(bool hidden) override;
  void hotWordButtonClick(int tag);
  void setDelegate(std::weak_ptr<SearchHotWordViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // Where a text of that font size placed at the rectangle's origin goes so as to leave the word
  // cells of the last rebuild: moved aside for each cell it meets on the way. Nothing asks yet.
  platform::Rect reCalcRectFrame(const platform::Rect& place, const std::string& text, double fontSize) const;

  // "kcl" as a colour: six hexadecimal digits, a leading "#" dropped; black when unreadable.
  static platform::Color colorFromHex(const std::string& text);
  const std::vector<std::shared_ptr<platform::Label>>& labels() const { return mArrLabels_; }
  int selectedIndex() const { return iSelectedIndex_; }
  bool isEnable() const { return isEnable_; }

 private:
  platform::Array arrHotWordsDataSouce_;
  std::vector<std::shared_ptr<platform::Label>> mArrLabels_;
  int iSelectedIndex_ = -1;
  std::string strUserSelectedText_;
  bool isEnable_ = false;
  bool isShowAnimation_ = true;
  std::weak_ptr<SearchHotWordViewDelegate> delegate_;
};

class CustomTextField : public platform::TextField {
 public:
  static constexpr double kRightViewSide = 15;
  explicit CustomTextField(const platform::Rect& frame);
  // The placeholder this field draws itself, in its own grey.
  void setGreyPlaceholder(std::string text);
  const std::string& greyPlaceholder() const { return greyPlaceholder_; }
  platform::Rect rightViewRectForBounds(const platform::Rect& bounds) const override;
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

 private:
  std::string greyPlaceholder_;
};
