#include "messages/share/share_select_ui.h"

#include <utility>

#include "platform/foundation/log.h"

namespace {

// The design raised an error (domain "vantrel", code -1) for a selection a chooser lacks; the share
// ends as cancelled instead of staying in flight for ever.
void refuseShareSelection(const char* selection, const CvnShareChooserCallback& callback, const std::any& tag) {
  platform::log("share", std::string("vantrel -1: the chooser has no ") + selection + " selection");
  if (callback) callback(std::nullopt, tag);
}

}  // namespace

void CvnShareSelectUI::select(const std::vector<CvnShareItem>&, const std::shared_ptr<platform::View>&,
                              CvnShareChooserCallback callback, std::any tag) {
  refuseShareSelection("plain", callback, tag);
}

void CvnShareSelectUI::selectEX(const std::vector<CvnShareItem>&, const std::shared_ptr<platform::View>&,
                                const std::shared_ptr<CvnShareData>&, CvnShareChooserCallback callback, std::any tag) {
  refuseShareSelection("rich", callback, tag);
}

void CvnShareSelectUI::selectEX_Weather(const std::vector<CvnShareItem>&, const std::shared_ptr<platform::View>&,
                                        const std::shared_ptr<CvnShareData>&, CvnShareChooserCallback callback,
                                        std::any tag) {
  refuseShareSelection("weather", callback, tag);
}

void CvnShareUIManager::addSelectUI(std::shared_ptr<CvnShareSelectUI> ui, int type) {
  if (ui) choosers_[type] = std::move(ui);
}

void CvnShareUIManager::removeUIForType(int type) { choosers_.erase(type); }

void CvnShareUIManager::removeAllUI() {
  // The choosers leave after the map is emptied: their going may release this manager's owner.
  std::map<int, std::shared_ptr<CvnShareSelectUI>> leaving;
  leaving.swap(choosers_);
  leaving.clear();
}

std::shared_ptr<CvnShareSelectUI> CvnShareUIManager::getSelectUIByType(int type) const {
  auto found = choosers_.find(type);
  return found == choosers_.end() ? nullptr : found->second;
}
