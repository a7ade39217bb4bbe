#pragma once
// The search bar of the newer market tab: a text field whose placeholder advertises the top hot
// word ("大家都在搜：%@", kept under "hotWordPlace" so it survives restarts), a clear button inside the
// field, a cancel button that slides in while the search overlay is open, and an optional back item.
// Every field event becomes a message to the delegate (held weakly), whose defaults answer yes. While
// the keyboard moves, touches are ignored. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "market/screens/search/search_widgets.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

class AppInfoDataCollection;
class kSearchBarView;

class kSearchBarViewDelegate {
 public:
  virtual ~kSearchBarViewDelegate() = default;
  virtual bool kSearchBarShouldBeginEditing(kSearchBarView&) { return true; }
  virtual void kSearchBarDidBeginEditing(kSearchBarView&) {}
  virtual bool kSearchBarShouldEndEditing(kSearchBarView&) { return true; }
  virtual void kSearchBarDidEndEditing(kSearchBarView&) {}
  virtual bool kSearchBarShouldChangeCharacters(kSearchBarView&, platform::TextRange, const std::string&) { return true; }
  virtual bool kSearchBarShouldReturn(kSearchBarView&) { return true; }
  virtual void KsearchBarTextDidChange(const std::string&) {}
  virtual void kSearchBarShouldClear(kSearchBarView&) {}
  virtual void kSearchBarCancelButtonClicked(kSearchBarView&) {}
  virtual void backButtonWasClick() {}
};

class kSearchBarView final : public platform::View, public platform::TextFieldDelegate {
 public:
  static constexpr const char* kHotWordPlaceKey = "hotWordPlace";
  static constexpr double kTextAreaHeight = 22;
  static constexpr double kBackItemTextWidth = 255;

  static std::shared_ptr<kSearchBarView> create(const platform::Rect& frame, bool isShowBackItem,
                                                std::shared_ptr<AppInfoDataCollection> collection);
  kSearchBarView(const platform::Rect& frame, std::shared_ptr<AppInfoDataCollection> collection);
  ~kSearchBarView() override;

  void setShowCancelButton(bool show, bool animated);
  void resetTextField();
  void configBackItem();
  void setIsShowBackItem(bool show) { isShowBackItem_ = show; }
  void resizeAllView();
  void setDelegate(std::weak_ptr<kSearchBarViewDelegate> delegate) { delegate_ = std::move(delegate); }

  CustomTextField& textField() const { return *textField_; }
  platform::Control& textFieldCtrl() const { return *textFieldCtrl_; }
  platform::Button& cancelButton() const { return *cancelButton_; }
  platform::Button& backButton() const { return *backButton_; }
  platform::Button& clearButton() const { return *clearButton_; }
  bool isShowingCancelButton() const { return isShowingCancelButton_; }
  bool isShowBackItem() const { return isShowBackItem_; }

  // The buttons' actions.
  void doClear();
  void cancelButtonClicked();
  void backButtonWasClick();

  // The field's events.
  bool textFieldShouldBeginEditing(platform::TextField&) override;
  void textFieldDidBeginEditing(platform::TextField&) override;
  bool textFieldShouldEndEditing(platform::TextField&) override;
  void textFieldDidEndEditing(platform::TextField&) override;
  bool shouldChangeCharactersInRange(platform::TextField&, platform::TextRange range, const std::string& replacement) override;
  bool textFieldShouldReturn(platform::TextField&) override;

 private:
  void build(bool isShowBackItem);
  void buildTextArea();
  void observeKeyboardAndField();
  void showCancelButtonAnimation(bool animated);
  void hideCancelButtonAnimation(bool animated);
  void setPlaceholder(const std::string& word);
  void keyboardMoves(bool moving);

  std::shared_ptr<AppInfoDataCollection> infoCollection_;
  std::shared_ptr<CustomTextField> textField_;
  std::shared_ptr<platform::Control> textFieldCtrl_;
  std::shared_ptr<platform::ImageView> searchBg_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Button> backButton_;
  std::shared_ptr<platform::Button> clearButton_;
  bool isShowingCancelButton_ = true;
  bool isShowBackItem_ = false;
  bool ignoringTouches_ = false;
  std::weak_ptr<kSearchBarViewDelegate> delegate_;
  std::vector<platform::ScopedObservation> observations_;
};
