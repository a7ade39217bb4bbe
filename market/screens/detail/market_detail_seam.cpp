#include "market/screens/detail/market_detail_seam.h"

#include <string>

#include "market/screens/detail/new_application_detail_view_controller.h"
#include "platform/foundation/log.h"

namespace market_seam {

std::shared_ptr<NewApplicationDetailViewController> openAppDetail(const AppDetailRequest& request) {
  if (!request.record.isDictionary()) return nullptr;
  platform::log("market", "app detail page for app " + request.record["id"].stringValue() + ", list " +
                              std::to_string(request.parentType));
  auto page = NewApplicationDetailViewController::create();
  page->setWeixinShare(request.share);
  page->setBIsRefreshAllInfo(request.refreshAllInfo);
  if (request.reportPos) {
    page->setAppInfoModel(request.record, request.parentType, *request.reportPos);
  } else {
    page->setAppInfoModel(request.record, request.parentType);
  }
  page->updateUIDataRefreshCommend(true);
  page->setStrNotificationKey(std::nullopt);
  page->setParentFullScreen(request.parentFullScreen.value_or(request.parentType == 4 || request.parentType == 5));
  page->showAppDetailViewAnination();
  return page;
}

}  // namespace market_seam
