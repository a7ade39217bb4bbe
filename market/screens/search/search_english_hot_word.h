#pragma once
// The older market search screen's cloud of hot words: up to fourteen words as coloured labels of
// their own sizes over a fixed field of fourteen slots, the nearest slots to the point (120, 150)
// first, faded in one after another 80 ms apart. A tap plays the leave animation (every word fades,
// the tapped one grows four times over), sends the hot word's click report and then names the word
// to the delegate, once per layout.
//
// Words come from the market's server: the size ("ksi") is kept between 10 and 40 points before it
// is measured, a word without "kw" takes no room and does not end the overlap checks of later
// words, and more than fourteen words are cut to fourteen. Whatever the random draws, no word
// covers another or leaves the cloud: a word its move aside cannot clear goes to the free place
// nearest its slot. The delegate is held weakly. Main thread.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/control.h"

namespace platform {
class Label;
}

class SearchEnglishHotWordViewDelegate {
 public:
  virtual ~SearchEnglishHotWordViewDelegate() = default;
  virtual void userSelectedHotword(const std::string& word) = 0;
};

class SearchEnglishHotWord : public platform::Control {
 public:
  static constexpr int kSlotCount = 14;
  static constexpr int kLabelTagBase = 100000;
  static constexpr int kButtonTagBase = 200000;
  static constexpr double kShowStepSeconds = 0.08;
  static constexpr double kLeaveSeconds = 0.25;
  static constexpr double kSmallestFontSize = 10;
  static constexpr double kLargestFontSize = 40;

  // A slot's state: -1 free, 1 taken; its distance from the cloud's centre point.
  struct RectFlagEnglish {
    int nInUse = -1;
    int nCircleId = 0;
  };

  explicit SearchEnglishHotWord(const platform::Rect& frame);
  ~SearchEnglishHotWord() override;

  // Nil is ignored; otherwise the first fourteen words are laid out anew.
  void setHotWordsArray(const platform::Value& words);
  void resetHotWordsView();
  void hotWordButtonClick(int tag);
  void setDelegate(std::weak_ptr<SearchEnglishHotWordViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // The slots' origins, in the cloud's coordinates.
  static platform::Point slotOrigin(int slot);
  // The nearest free slot, now taken; -1 when every slot is taken.
  int findMostValueablePoint();
  // The word's frame at its slot, moved aside from the earlier words it would cover; when the move
  // still covers one or leaves the cloud, the free place nearest the slot.
  platform::Rect reCalcRectFrame(int slot, const std::string& text, double fontSize) const;
  // "ksi" as a font size, kept between the smallest and the largest.
  static double fontSizeOf(const platform::Value& word);

  const std::vector<std::shared_ptr<platform::Label>>& labels() const { return mArrLabels_; }
  const platform::Array& words() const { return arrHotWordsDataSouce_; }
  // The slot each laid word took, in word order.
  const std::vector<int>& usedSlots() const { return usedSlots_; }
  const std::array<platform::Rect, kSlotCount>& usedRects() const { return arrUsedRect_; }
  const std::array<RectFlagEnglish, kSlotCount>& slotStates() const { return slotStates_; }
  int selectedIndex() const { return iSelectedIndex_; }
  bool isEnable() const { return isEnable_; }

 private:
  void clearData();
  void prepareRect();
  int takeSlotForWord(int index, int wordCount);
  // The part of the cloud words may take: all but its sides.
  platform::Rect wordArea() const;
  // Inside that part and a gap away from every word laid before it.
  bool isFreeFrame(const platform::Rect& frame) const;
  platform::Rect nearestFreeFrame(platform::Size size, platform::Point slot) const;
  void layWord(int index);
  void startShowLabelAnimation();
  void startHiddenAnimation();
  void hiddenSelectedAnimationWithLabel(platform::Label& label);
  void hiddenUnselectedAnimationWithLabel(const std::shared_ptr<platform::Label>& label);
  void handOver(int layout);

  platform::Array arrHotWordsDataSouce_;
  std::vector<std::shared_ptr<platform::Label>> mArrLabels_;
  std::array<platform::Rect, kSlotCount> arrUsedRect_{};
  std::array<RectFlagEnglish, kSlotCount> slotStates_{};
  std::array<int, kSlotCount> arrNeededRect_{};
  std::vector<int> usedSlots_;
  int iSelectedIndex_ = -1;
  std::string strUserSelectedText_;
  bool isEnable_ = false;
  // Counts layouts, so that a leave animation of an earlier layout hands nothing over.
  int layout_ = 0;
  std::weak_ptr<SearchEnglishHotWordViewDelegate> delegate_;
};
