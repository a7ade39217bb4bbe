#pragma once
// The share panel, in three variants: the plain grid (three targets a row under a title, with a
// cancel button, rising from the bottom edge over a dimming mask), the rich panel (the content's
// icon or title, headline and description under a slowly turning light, fading in over the whole
// screen) and the weather panel (laid into a weather screen's own view, without mask or animation).
//
// A tap on a target's icon posts "def_showsharemenu_share_notification" {"shareItem": {"opName",
// "title"}}; a tap on its label chooses it without the notice. A panel that was shown posts
// "showChargeShareButton" as it starts to hide. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "messages/share/share_select_ui.h"
#include "platform/foundation/observer_list.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/action_sheet.h"

namespace platform {
class Button;
class Control;
class ImageView;
class View;
}  // namespace platform

inline constexpr const char* kShareMenuNotification = "def_showsharemenu_share_notification";
inline constexpr const char* kShowChargeShareButtonNotification = "showChargeShareButton";

class CvnSharePanelSelectUI : public CvnShareSelectUI, public std::enable_shared_from_this<CvnSharePanelSelectUI> {
 public:
  CvnSharePanelSelectUI() = default;
  ~CvnSharePanelSelectUI() override;

  void select(const std::vector<CvnShareItem>& items, const std::shared_ptr<platform::View>& view,
              CvnShareChooserCallback callback, std::any tag) override;
  void selectEX(const std::vector<CvnShareItem>& items, const std::shared_ptr<platform::View>& view,
                const std::shared_ptr<CvnShareData>& data, CvnShareChooserCallback callback, std::any tag) override;
  void selectEX_Weather(const std::vector<CvnShareItem>& items, const std::shared_ptr<platform::View>& view,
                        const std::shared_ptr<CvnShareData>& data, CvnShareChooserCallback callback,
                        std::any tag) override;

  // The plain grid's height for that many items.
  static double plainPanelHeight(std::size_t items);

  const std::shared_ptr<platform::View>& vPanel() const { return vPanel_; }
  const std::shared_ptr<platform::View>& framePanel() const { return framePanel_; }
  bool isShown() const { return shown_; }
  bool isAnimating() const { return animationExecution_; }
  // The icon buttons and label buttons of the targets, in order.
  const std::vector<std::shared_ptr<platform::Button>>& iconButtons() const { return iconButtons_; }
  const std::vector<std::shared_ptr<platform::Button>>& labelButtons() const { return labelButtons_; }
  const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::Button>& btnCancel() const { return btnCancel_; }

  void onSelect(const CvnShareItem& item);
  void onSelectFromLabel(const CvnShareItem& item);
  void onCancel();
  void weatherPanelWillDismiss();

 private:
  std::shared_ptr<platform::View> createPanel(const platform::Rect& frame);
  std::shared_ptr<platform::View> createItemView(const CvnShareItem& item, const platform::Rect& frame,
                                                 bool halfScreen, double iconTop);
  std::shared_ptr<platform::Button> createCancelButton(const platform::Rect& frame);
  std::shared_ptr<platform::Button> createInvisibleCancelButton();
  void createMask(const std::shared_ptr<platform::View>& view);
  void addRichTexts(const std::shared_ptr<platform::View>& panel, const CvnShareData& data, double width);
  void addRichPictures(const std::shared_ptr<platform::View>& panel, const CvnShareData& data, double width);
  void setPanel(std::shared_ptr<platform::View> panel);
  void showPanel(double height);
  void showPanelEase();
  void hidePanelEase();
  void showAnimationEnded();
  void startLightTurning();
  void hidePanelAndCallback(const std::optional<CvnShareItem>& item);
  void clearViews();

  std::shared_ptr<platform::View> framePanel_;
  std::shared_ptr<platform::Control> framePanelMask_;
  std::shared_ptr<platform::View> vPanel_;
  std::shared_ptr<platform::ImageView> globalIvLight_;
  std::shared_ptr<platform::Button> btnCancel_;
  std::shared_ptr<platform::Button> globalBtnCancel2_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::vector<std::shared_ptr<platform::Button>> iconButtons_;
  std::vector<std::shared_ptr<platform::Button>> labelButtons_;
  bool shown_ = false;
  bool animationExecution_ = false;
  CvnShareChooserCallback callback_;
  std::any tag_;
  std::vector<platform::ScopedObservation> observations_;
};

// The action sheet: one button per target and a cancel button; only the plain selection.
class CvnShareMenuSelectUI : public CvnShareSelectUI,
                             public platform::ActionSheetDelegate,
                             public std::enable_shared_from_this<CvnShareMenuSelectUI> {
 public:
  void select(const std::vector<CvnShareItem>& items, const std::shared_ptr<platform::View>& view,
              CvnShareChooserCallback callback, std::any tag) override;
  // The sheet's answer: the item at the index, nothing past the items (the cancel button).
  void clickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
  const std::shared_ptr<platform::ActionSheet>& sheet() const { return sheet_; }

 private:
  std::vector<CvnShareItem> items_;
  std::shared_ptr<platform::ActionSheet> sheet_;
  CvnShareChooserCallback callback_;
  std::any tag_;
};
