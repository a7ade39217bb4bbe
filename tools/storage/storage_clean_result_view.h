#pragma once
// The panel a finished storage clean shows: a checkmark, then the cleaned figure in MB or GB with
// two share lines, or the texts of a clean without gain, or (when the fill could not make its
// file) that the clean did not run; a tip; and the guide buttons: finish, and either the maker's
// cleaning app or memory boost. It talks back through "finishedStorage" and
// "knotification_share_storageClean". Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/view.h"

namespace platform {
class Label;
}  // namespace platform

class ShareCompleteView;

class StorageCleanResultView : public platform::View {
 public:
  static constexpr const char* kSweeporaScheme = "vantrel-sweepora://";
  // The box of a result without gain: the tip, or the suggestion, stands in it.
  static constexpr int kSuggestionBoxTag = 300;

  explicit StorageCleanResultView(const platform::Rect& frame);

  void showSpaceCleanedInMB(std::int32_t megabytes);
  void showSpaceCleanedInGB(float gigabytes);
  void showNoFileNeedCleanWithSuggestion(bool suggestion);
  // The fill could not make its file: nothing was cleaned, and the panel says so.
  void showCleanFailed();
  const std::string& digitsStr() const { return digitsStr_; }
  // The figure the share reports as cleaned.
  void setDigitsStr(std::string digits) { digitsStr_ = std::move(digits); }
  // A white line of text in the system font of 14, as wide as its text, at that point; nothing
  // places one yet.
  static std::shared_ptr<platform::Label> getBeatLineLabel(const std::string& text, platform::Point origin);
  ShareCompleteView* shareView() const { return shareView_.get(); }

 private:
  // Where a figure's number and its unit and caption start, and the unit's font size.
  struct FigureLayout {
    double numberX;
    double unitX;
    double unitFontSize;
  };
  static platform::Rect noNeedBox();
  void resetContent();
  void addCheckmark();
  void addFigure(const std::string& number, const char* unit, const FigureLayout& layout);
  void addShareLines(std::int32_t megabytes);
  void addNoNeedTexts(const char* firstKey, const char* secondKey);
  void addSuggestionBox(bool suggestion);
  void addGuideButtons();
  void storageFinished();
  void downloadSweepora();
  void jumpToMemClean();

  // Nothing turns the tip off yet.
  bool isShowTip_ = true;
  std::string digitsStr_;
  std::shared_ptr<ShareCompleteView> shareView_;
};
