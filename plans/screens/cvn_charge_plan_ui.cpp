/*
 * Applies one look and one behaviour to tables, rows and pages through static functions that keep
 * no state. Everything they create is handed to the object passed in.
 */
#include "plans/screens/cvn_charge_plan_ui.h"

#include <memory>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/cvn_table_view_cell.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

void CvnChargePlanUI::initTableView(platform::TableView& tableView) {
  tableView.setScrollEnabled(true);
  tableView.setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView.setSeparatorColor(platform::Color::fromRGB255(17, 17, 21));
  auto background = std::make_shared<platform::View>(tableView.bounds());
  background->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  tableView.setBackgroundView(background);
}

// When the skin has no separator image, the row keeps the background it had.
void CvnChargePlanUI::styleRow(CvnTableViewCell& cell) {
  cell.setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  cell.setCanHightBackground(true);
  if (std::shared_ptr<platform::Image> separator = UIImage_Skin::imageForName("state_cell_separator.png")) {
    cell.setBackgroundView(std::make_shared<platform::ImageView>(separator->stretchable(10, 10)));
  }
  // Each handler works on the row it is given and captures nothing, so the row holds no reference
  // to itself. The cancel handler is needed as well: a touch that turns into a scroll never ends
  // with a touch up, and the row would stay highlighted.
  cell.addTouchDownTarget(&cell, [](CvnTableViewCell& row) { row.setHighlighted(true, false); });
  cell.addTouchUpTarget(&cell, [](CvnTableViewCell& row) { row.setHighlighted(false, false); });
  cell.addTouchCancelTarget(&cell, [](CvnTableViewCell& row) { row.setHighlighted(false, false); });
}

// The page must already be owned by a shared_ptr, so this cannot run in its constructor. Button
// and swipe each keep a copy of back, and whatever it captures by reference must outlive both.
void CvnChargePlanUI::addBackNavigation(platform::ViewController& page, std::function<void()> back) {
  page.navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(
      page.shared_from_this(), "cancelButtonClick:", [back](platform::Control&) { back(); }));
  platform::addGestureRecognizer(
      *page.view(),
      UtilityHelper::swipLeft(page.shared_from_this(), "swipeRight", [back](platform::GestureRecognizer&) { back(); }));
}

void CvnChargePlanUI::pauseTouches(platform::ViewController& page) {
  std::shared_ptr<platform::ViewController> holder = page.tabBarController();
  if (!holder) holder = page.navigationController();
  // A page in neither kind of container has nothing to pause.
  if (!holder) return;
  std::shared_ptr<platform::View> view = holder->view();
  view->setUserInteractionEnabled(false);
  // The delayed call holds the view weakly, so it neither keeps a closed screen alive nor touches
  // a destroyed view.
  std::weak_ptr<platform::View> weakView = view;
  platform::performAfterDelay(view.get(), "makeEnable", {}, kTouchPauseDuration, [weakView] {
    if (std::shared_ptr<platform::View> paused = weakView.lock()) paused->setUserInteractionEnabled(true);
  });
}
