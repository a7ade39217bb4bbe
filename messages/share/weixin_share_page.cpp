#include "messages/share/weixin_share_page.h"

#include <utility>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/widgets/k_switch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/net/server_hosts.h"
#include "platform/services/chat_app.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "shell/context/cvn_app.h"
#include "shell/outside/cvn_share_callbacks.h"
#include "shell/tabs/k_page_directory.h"

namespace {

const platform::Color kWeixinPageSlate = platform::Color::fromRGB255(48, 50, 58);

// The application's page in the store application: the store's host under the "itms-apps" scheme.
std::string weixinStoreLink() {
  const std::string web = platform::ServerHosts::shared().url(
      "appstore", "/cn/app/id" + std::to_string(CvnApp::currentApp().appId()) + "?mt=8");
  const std::size_t scheme = web.find("://");
  return scheme == std::string::npos ? web : "itms-apps" + web.substr(scheme);
}

}  // namespace

std::shared_ptr<WeixinSharePage> WeixinSharePage::create() { return std::make_shared<WeixinSharePage>(); }

WeixinSharePage::WeixinSharePage()
    : rows_{{platform::localizedString("分享我的充电评分"), "intoShareRank", "weixin_pingfen.png"},
            {platform::localizedString("分享限时免费应用"), "intoShareApp", "weixin_app.png"},
            {platform::localizedString("分享VantrelCorvane"), "intoShareCorvane", "weixin_dianchi.png"}} {}

void WeixinSharePage::viewDidLoad() {
  std::weak_ptr<WeixinSharePage> weak = std::static_pointer_cast<WeixinSharePage>(shared_from_this());
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationDidEnterBackgroundNotification, nullptr, [weak](const platform::Notification&) {
        if (auto page = weak.lock()) page->applicationWillEnterBackground();
      }));
  view()->setBackgroundColor(platform::Color::clearColor());
  tableView_ = std::make_shared<platform::TableView>(platform::Rect(0, 0, 320, common::screenHeight() - 64),
                                                    platform::TableViewStyle::Grouped);
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setSeparatorColor(platform::Color::fromRGB255(17, 17, 21));
  auto background = std::make_shared<platform::View>(tableView_->bounds());
  background->setBackgroundColor(kWeixinPageSlate);
  tableView_->setBackgroundView(background);
  auto self = std::static_pointer_cast<WeixinSharePage>(shared_from_this());
  tableView_->setDataSource(std::shared_ptr<platform::TableViewDataSource>(self, self.get()));
  tableView_->setDelegate(std::shared_ptr<platform::TableViewDelegate>(self, self.get()));
  view()->addSubview(tableView_);
  setTitle(platform::localizedString("分享给微信好友"));
  auto cancel = std::make_shared<platform::Button>(platform::Rect(0, 0, 60, 30));
  cancel->setBackgroundImage(platform::Image::namedOrPlaceholder("kNavigationButton.png")->stretchable(10, 15),
                             platform::ControlState::kNormal);
  cancel->setBackgroundImage(platform::Image::namedOrPlaceholder("kNavigationButton1.png")->stretchable(10, 15),
                             platform::ControlState::kHighlighted);
  cancel->setTitle(platform::localizedString("取消"), platform::ControlState::kNormal);
  cancel->titleLabel().setFont(platform::Font::systemFont(14));
  cancel->setTitleColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
  cancel->setTitleShadowColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
  cancel->titleLabel().setShadowOffset({0, 0.5});
  cancel->addTarget(platform::ActionTarget(self), "cancelButtonClick:", [weak](platform::Control&) {
    if (auto page = weak.lock()) page->cancelButtonClick();
  }, platform::ControlEvent::kTouchUpInside);
  navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(cancel));
}

void WeixinSharePage::viewDidUnload() { observations_.clear(); }

int WeixinSharePage::numberOfRowsInSection(platform::TableView&, int) { return static_cast<int>(rows_.size()); }

std::shared_ptr<platform::TableViewCell> WeixinSharePage::cellForRowAtIndexPath(platform::TableView&,
                                                                                const platform::IndexPath& path) {
  const Row& row = rows_.at(static_cast<std::size_t>(path.row));
  if (row.type == kCustomRow && row.viewcellcreate) return row.viewcellcreate();
  auto cell = std::make_shared<KTableViewCell>(platform::TableViewCellStyle::Default, "WeixinSharePage");
  // Clear over the page's slate (a clear view in place of the grouped table's white panel); under
  // the finger a disclosure row's background lights up.
  auto clearPanel = std::make_shared<platform::View>();
  clearPanel->setBackgroundColor(platform::Color::clearColor());
  cell->setBackgroundView(clearPanel);
  cell->setBackgroundColor(platform::Color::clearColor());
  cell->setCanHightBackground(row.type == kDisclosureRow);
  cell->textLabel()->setText(row.title);
  cell->textLabel()->setTextColor(platform::Color::whiteColor());
  cell->textLabel()->setFont(platform::Font::named("Arial", 14));
  cell->textLabel()->setBackgroundColor(platform::Color::clearColor());
  cell->imageView()->setImage(platform::Image::namedOrPlaceholder(row.image));
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  cell->setAccessoryView(rowAccessory(row));
  return cell;
}

std::shared_ptr<platform::View> WeixinSharePage::rowAccessory(const Row& row) {
  if (row.type == kSwitchRow) {
    auto toggle = std::make_shared<ListUI_Switch>(platform::Rect(0, 0, 80, 40));
    toggle->setUserTarget(platform::ActionTarget(shared_from_this()));
    toggle->setUserAction(row.switchAction);
    if (row.switchAction) row.switchAction(*toggle, false);
    return toggle;
  }
  if (row.type == kValueRow) {
    auto value = std::make_shared<platform::Label>(platform::Rect(0, 0, 120, 40));
    value->setText(row.text);
    value->setTextAlignment(platform::TextAlignment::Right);
    value->setFont(platform::Font::named("Arial", 14));
    value->setTextColor(platform::Color::whiteColor());
    value->setBackgroundColor(platform::Color::clearColor());
    return value;
  }
  if (row.type != kDisclosureRow) return nullptr;
  return std::make_shared<platform::ImageView>(platform::Image::namedOrPlaceholder("accessory.png"));
}

std::shared_ptr<platform::View> WeixinSharePage::viewForHeaderInSection(platform::TableView&, int) {
  auto label = std::make_shared<platform::Label>(platform::Rect(0, 0, 320, 36));
  label->setText("   " + platform::localizedString("分享给微信好友"));
  label->setFont(platform::Font::named("Arial", 14));
  label->setTextColor(platform::Color::fromRGB255(150, 156, 170));
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

void WeixinSharePage::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  const std::string action = rows_.at(static_cast<std::size_t>(path.row)).action;
  if (action == "intoShareApp") intoShareApp();
  else if (action == "intoShareCorvane") intoShareCorvane();
  else intoShareRank();
  table.deselectRowAtIndexPath(path, true);
}

void WeixinSharePage::intoShareApp() {
  std::shared_ptr<platform::ViewController> market = KPageDirectory::shared().makePage("AppMarketViewController");
  if (auto navigation = navigationController(); navigation && market) navigation->pushViewController(market, true);
}

void WeixinSharePage::intoShareCorvane() {
  platform::ChatApp& chat = platform::ChatApp::shared();
  if (chat.isAppInstalled() && chat.isAPISupported()) {
    platform::ChatContentResponse response;
    response.message.title = platform::localizedString("weixin_setting_title");
    response.message.description = platform::localizedString("weixin_setting_body");
    if (auto icon = platform::Image::named("icon.png")) response.message.thumbnail = icon->pngData().value_or(platform::Data());
    const std::string link = weixinStoreLink();
    response.message.object = platform::ChatAppExtendObject{link, {}, {}};
    chat.sendResponse(response);
  }
  finishSharing();
}

void WeixinSharePage::cancelButtonClick() {
  platform::ChatApp::shared().openApp();
  finishSharing();
}

void WeixinSharePage::applicationWillEnterBackground() {
  if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(false);
  finishSharing();
}

void WeixinSharePage::finishSharing() { CvnShareCallbacks::shared().finishSharing(); }
