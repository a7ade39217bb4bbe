/*
 * Shows one grouped list out of a model it shares with the data source. The first load and each
 * pull send the same request; its reply comes back through the base class's observer to onReply,
 * and the section, count and row methods read the groups straight from the model. The table is
 * laid unwired, so it takes nothing from those readers until onReply calls showTable.
 */
#include "market/screens/newer/necessary_app_view_controller.h"

#include "market/data/newer/app_item_data_source.h"
#include "market/screens/widgets/app_free_section_header_view.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/screen.h"

using platform::Rect;

std::shared_ptr<NecessaryAppViewController> NecessaryAppViewController::create() { return createObserving<NecessaryAppViewController>(); }

NecessaryAppViewController::NecessaryAppViewController() : NewMarketAppListViewController(nullptr) {
  setTitle(platform::localizedString("nessary"));
}

void NecessaryAppViewController::buildLists() {
  const platform::Size screen = platform::Screen::main().bounds().size;
  configLoadingView();
  requestPage(0, 1);
  // The height follows the screen: 480 points give a table of 414.
  layList(0, Rect(0, 0, screen.width, screen.height - 66), false);
  addSwipeBack();
}

// The list has no pages: a pull asks for the whole list again.
void NecessaryAppViewController::requestPage(int, int) {
  AppItemDataSource::sharedSingleton().synDownloadNecessaryListToDataInfo(infoCollection_);
}

void NecessaryAppViewController::pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView& header) {
  NewMarketAppListViewController::pleoRefreshTableHeaderDidTriggerRefresh(header);
  configLoadingView();
}

int NecessaryAppViewController::sectionCount(int) const { return infoCollection_->countOfSectionsForNecessary(); }

int NecessaryAppViewController::appCount(int, int section) const { return infoCollection_->countOfNecessaryAppsForIndex(section); }

platform::Value NecessaryAppViewController::appAt(int, int section, int row) const {
  return infoCollection_->appNecessaryDicForSection(section, row);
}

std::shared_ptr<platform::View> NecessaryAppViewController::viewForHeaderInSection(platform::TableView&, int section) {
  const platform::Value name = infoCollection_->titleNecessaryForIndex(section);
  // asText gives null for a name that is not text; the header then gets an empty title but still
  // its app count.
  const std::string* title = name.asText();
  return AppFreeSectionHeaderView::initWithTitleAppCount(title ? *title : std::string(), appCount(0, section));
}

void NecessaryAppViewController::onReply(const AppInfoReply& reply) {
  // A reply of a different type leaves the flag, the table and the loading view untouched.
  if (reply.type != kNecessaryType) return;
  PagedList& list = pagedList(0);
  // Cleared on failure as well, since the pull header reads this flag to learn whether the list is
  // still loading.
  list.refreshing = false;
  showTable(0);
  stopLoading();
  const int status = reply.status;
  if (status == 0) {
    list.table->reloadData();
  } else if (sectionCount(0) == 0) {
    // Groups on screen stay as they were; only an empty screen says why it stays empty.
    showFailureToast(status);
  }
}
