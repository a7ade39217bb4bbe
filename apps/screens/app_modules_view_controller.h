#pragma once
// The page "more": a grid of module buttons, three to a row, one for each visible item of the
// module list, each with its name under it and one corner badge (edition, recommended, new or
// server-recommended). A press opens one of the application's own screens, opens an installed app
// through its URL scheme, or shows the module's preview, from which the user installs or opens it.
// A settings button sits at the right of the navigation bar.
//
// The message center presses module buttons through doClickButtonWithId, which reaches the most
// recently created grid (nothing when there is none). Every appearance clears the "more" tab's red
// badge. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/screens/app_module_preview_view_controller.h"
#include "platform/foundation/observer_list.h"
#include "platform/foundation/shared_work.h"
#include "platform/foundation/value.h"
#include "platform/ui/view_controller.h"
#include "shell/tabs/k_view_controller_protocol.h"

namespace platform {
class Button;
class Image;
class ImageView;
class ScrollView;
}  // namespace platform

class AppModulesViewController : public platform::ViewController,
                                 public KViewControllerProtocol,
                                 public AppModulePreviewViewControllerDelegate {
 public:
  static constexpr const char* kPageName = "more";
  static constexpr const char* kPageClass = "AppModulesViewController";
  static constexpr const char* kClickedFlagPrefix = "more_has_clicked:";
  static constexpr const char* kButtonClickNotification = "onAppModulesViewButtonClick.notification";
  static constexpr int kButtonTagBase = 1000;
  static constexpr int kRecommendBadgeTag = 101;
  static constexpr int kNewBadgeTag = 102;
  static constexpr int kServerBadgeTag = 103;
  static constexpr int kEditionBadgeTag = 104;
  static constexpr double kIconCheckDelay = 10;
  static constexpr double kPressDelay = 0.5;
  static constexpr int kMedalFunction = 4;

  static std::shared_ptr<AppModulesViewController> create();
  ~AppModulesViewController() override;

  std::string name() const override { return kPageName; }
  std::shared_ptr<KTabBarItem> customTabBarItem() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void refreshView();
  void updateUiButtonWithIndex(int index);
  void onButtonClick(platform::Button& button);
  void checkDownloadIcon();
  void AppModulePreviewViewControllerCloseButtonType(AppModulePreviewViewController& preview, int result) override;

  // The message center's press: the button of that id, 0.5 s later, when both values are given.
  static void doClickButtonWithId(std::optional<int> moduleId, std::optional<std::string> fromString);
  static void onButtonClickAnalysis(const std::string& analysis, const std::optional<std::string>& from, int type);
  static void onIntroductionViewButtonClickAnalysis(const std::string& analysis, const std::optional<std::string>& from,
                                                    int type);

  // Badge predicates.
  static bool uiAppModuleItemIsInstalled(const platform::Value& item);
  static bool uiAppModuleItemIsRecommend(const platform::Value& item);
  static bool uiAppModuleItemIsPro(const platform::Value& item);
  static bool uiAppModuleItemIsNew(const platform::Value& item);
  // A picture of the view's bounds, one pixel a point, transparent where the view draws nothing.
  static std::shared_ptr<platform::Image> viewScreenshot(platform::View& view);

  // For tests and pictures.
  const std::vector<platform::Value>& appmodules() const { return appmodules_; }
  platform::ScrollView* panelView() const { return panelView_.get(); }
  platform::Button* buttonForModule(int moduleId) const;
  bool isPreviewOpen() const { return previewOpen_; }
  std::shared_ptr<AppModulePreviewViewController> openPreview() const { return preview_.lock(); }
  bool isNeedCheckDownloadIcon() const { return isNeedCheckDownloadIcon_; }

 private:
  AppModulesViewController() = default;
  void createRightButton();
  void updateWithHasNewVersion();
  void rightButtonPressed();
  void createLineButtons(double y, int count, int startIndex);
  void addModuleButton(double x, double y, int index);
  // Gives the button the module's icon: a built-in one at once, a downloaded one once its file is
  // decoded off the main thread (no picture until then).
  void showAppModuleIcon(const platform::Value& item, const std::shared_ptr<platform::Button>& button);
  void openSystemModule(int moduleId);
  void showPreview(const platform::Value& item, int index, bool isNew, bool installed);
  void clearNewMark(const platform::Value& item, int index);
  void observeModuleUpdates();
  void pressModule(int moduleId);
  void installModuleApp(const platform::Value& item);
  static void recordPress(const char* event, const char* label);
  static std::weak_ptr<AppModulesViewController>& current();

  std::vector<platform::Value> appmodules_;
  std::shared_ptr<platform::ScrollView> panelView_;
  std::map<int, std::shared_ptr<platform::Button>> iconButtonsMap_;
  std::shared_ptr<platform::ImageView> newVersionMark_;
  std::optional<std::string> fromString_;
  bool isNeedCheckDownloadIcon_ = true;
  bool isShowAnimation_ = true;
  bool isRefreshViewOver_ = true;
  bool previewOpen_ = false;
  std::weak_ptr<AppModulePreviewViewController> preview_;
  platform::SharedWork<std::shared_ptr<platform::Image>> iconDecodes_;  // the downloaded icons, a file at a time
  platform::ScopedObservation weChatObservation_;
  platform::ScopedObservation moduleObservation_;
  platform::ScopedObservation versionObservation_;
};
