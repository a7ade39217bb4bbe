#pragma once
// The medals page: a header with three usage figures over two grids of tiles, the medals the user
// owns (in colour, newest first) and the next medals to earn (in grey). Tapping an owned medal
// shares it (at most once in 2 s across the process); tapping a medal to earn opens its pop-up in
// the window. Opening the page removes the new-medals message of the message center. The page
// rebuilds itself when the store merges medals, when a banner was shown, and on returning to the
// foreground.
//
// Main thread only.

#include <memory>
#include <vector>

#include "medals/screens/medal_ungot_view.h"
#include "messages/share/share_data.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

class MedalHeaderVIew;
namespace platform {
class Window;
}
class MedalItemView;
class MedalUiAbstract;
class NextMedalAbstract;

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class MedalTableListViewController final : public platform::ViewController,
                                           public MedalUngotViewDelegate,
                                           public platform::ScrollViewDelegate {
 public:
  static constexpr const char* kPageClass = "MedalTableListViewController";
  static constexpr double kShareDebounceSeconds = 2;
  static constexpr double kShareFirstMedalDelay = 0.3;

  MedalTableListViewController();
  ~MedalTableListViewController() override;

  // 0.3 s later, shares the newest owned medal with its picture; nothing without medals.
  void shareFirstMedal();
  // The data of the last share handed to the share kit; null before the first.
  const std::shared_ptr<CvnShareData>& shareData() const { return shareData_; }
  void refreshView();

  void medalItemViewPressed(const std::shared_ptr<MedalUiAbstract>& owned);
  void medalItemViewPressed(const std::shared_ptr<NextMedalAbstract>& next);

  // One entry per owned medal; null while its row is not made yet (rows out of sight come on later
  // turns, or as scrolling brings them near).
  const std::vector<std::shared_ptr<MedalItemView>>& gotTiles() const { return gotTiles_; }
  const std::vector<std::shared_ptr<MedalItemView>>& ungotTiles() const { return ungotTiles_; }
  const std::shared_ptr<platform::View>& gotGrid() const { return vGotMedals_; }
  const std::shared_ptr<platform::View>& ungotGrid() const { return vUngotMedals_; }
  const std::shared_ptr<MedalHeaderVIew>& headerView() const { return headerView_; }
  const std::shared_ptr<platform::Label>& gotLabel() const { return lblGotMedals_; }
  const std::shared_ptr<platform::ScrollView>& scrollView() const { return svMain_; }

  void medalUngotViewShowAnimationStart(MedalUngotView&) override;
  void medalUngotViewShowAnimationStop(MedalUngotView&) override;
  void medalUngotViewWillDismiss(MedalUngotView& popUp) override;
  void medalUngotViewActionButtonClick(MedalUngotView& popUp, int medalId) override;
  void scrollViewDidScroll(platform::ScrollView&) override { showPicturesInSight(); }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  void readMedals();
  void buildHeader();
  void buildGrids();
  void placeLabels();
  void makeGotTile(std::size_t index);
  // Makes a few rows of owned tiles not made yet on a later turn, and again until all are made.
  void makeLaterRows();
  // The owned tiles in sight, and a row either side, are made if not yet and take their pictures.
  void showPicturesInSight();
  void decodeServerPicture(const std::shared_ptr<MedalItemView>& tile, std::string url);
  void shareWithPicture(const std::shared_ptr<MedalUiAbstract>& medal);
  void shareMedalCommon(const std::shared_ptr<MedalUiAbstract>& medal, std::shared_ptr<platform::Image> image);
  void setInteraction(bool enabled);

  std::vector<std::shared_ptr<MedalUiAbstract>> allMedalArray_;
  std::vector<std::shared_ptr<NextMedalAbstract>> noHaveMedalArray_;
  std::shared_ptr<platform::ScrollView> svMain_;
  std::shared_ptr<MedalHeaderVIew> headerView_;
  std::shared_ptr<platform::Label> lblGotMedals_;
  std::shared_ptr<platform::Label> lblUngotMedals_;
  std::shared_ptr<platform::View> vGotMedals_;
  std::shared_ptr<platform::View> vUngotMedals_;
  std::shared_ptr<platform::ImageView> ivLine_;
  static constexpr int kRowsPerTurn = 3;
  std::vector<std::shared_ptr<MedalItemView>> gotTiles_;
  // Whether each owned tile has had its picture.
  std::vector<bool> gotPictured_;
  std::vector<std::shared_ptr<MedalItemView>> ungotTiles_;
  std::shared_ptr<CvnShareData> shareData_;
  // The window the page showed its pop-up in, which the page may have left since.
  std::weak_ptr<platform::Window> popUpWindow_;
  platform::ScopedObservation popUpEndedByPush_;
  bool observing_ = false;
  bool observingForeground_ = false;
  bool makingLaterRows_ = false;
  // Set once the program ends.
  bool ending_ = false;
  platform::ScopedObservation programEnds_;
  platform::WeakSelf weakSelf_{this};
};
